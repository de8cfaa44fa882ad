#pragma once
// The words the game says and shows, in the language it speaks now. Every scene asks here
// for a line by its ID (a spoken line's ID is its clip); a line the language lacks comes in
// English, and the language's gaps are logged once, so nothing is ever left blank.

#include <string>
#include <utility>
#include <vector>

#include "words/catalogue.hpp"

namespace words {

// The game's languages: English first, then one for each catalogue.
std::vector<std::string> languages();

// A language brought at run time beside the built-in ones (a translator's catalogue tried out
// before it is built in, a pseudo-language to lay the pages out in); a second call for the
// same code replaces the first. removeLanguage takes it away again, never a built-in one.
void addLanguage(const std::string& code, const std::vector<PoEntry>& entries);
void removeLanguage(const std::string& code);

// The language the child hears and reads: "en" until another is chosen.
const std::string& language();

// Chooses a language of the built-in catalogues; an unknown code keeps the one in use and
// is logged. The first time a language is chosen, the lines it says in English are logged.
bool setLanguage(const std::string& code);

// The device's language, which the parents' corner speaks and a child's language follows
// until a parent chooses another; it is the language in use too from then on.
void setDeviceLanguage(const std::string& code);
const std::string& deviceLanguage();

// A language code of up to three small letters as a number and back ("fr" is 6 * 27 + 18),
// so a child's store keeps it as a number; 0 (and a number that is no code) is "".
int languageNumber(const std::string& code);
std::string languageOfNumber(int number);

// The game's language for a device's locale names, most wanted first ("fr_FR.UTF-8",
// "zh-Hans-CN", "ar"): the first one the game has a catalogue for, English when none.
std::string languageFor(const std::vector<std::string>& locales);

// The device's locale names as gettext reads them: LC_ALL, LC_MESSAGES or LANG, and before
// it the list in LANGUAGE unless the locale is plain C. In a page the browser's first
// language comes as LANG.
std::vector<std::string> deviceLocales();

// The line in the language in use. An ID the game's list does not have gives "" and a log
// line (once).
std::string text(const std::string& id);
std::string text(const std::string& id,
                 const std::vector<std::pair<std::string, std::string>>& values);

// The line in a given language (the one a clip speaks, the one a page is drawn in), with
// its values put in; "" for an ID the list does not have, such as a sound that says nothing.
std::string textIn(const std::string& id, const std::string& language,
                   const std::vector<std::pair<std::string, std::string>>& values = {});

} // namespace words
