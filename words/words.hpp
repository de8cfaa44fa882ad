#pragma once
// The words the game says and shows, in the language it speaks now. Every scene asks here
// for a line by its ID (a spoken line's ID is its clip); a line the language lacks comes in
// English, and the language's gaps are logged once, so nothing is ever left blank.

#include <string>
#include <utility>
#include <vector>

namespace words {

// The language in use: "en" until another is chosen.
const std::string& language();

// Chooses a language of the built-in catalogues; an unknown code keeps the one in use and
// is logged. The first time a language is chosen, the lines it says in English are logged.
bool setLanguage(const std::string& code);

// The line in the language in use. An ID the game's list does not have gives "" and a log
// line (once).
std::string text(const std::string& id);
std::string text(const std::string& id,
                 const std::vector<std::pair<std::string, std::string>>& values);

// The words of a spoken line in a given language (the one a clip speaks), "" for an ID the
// list does not have: a sound that says nothing.
std::string spoken(const std::string& id, const std::string& language);

} // namespace words
