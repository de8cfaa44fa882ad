#pragma once
// The game's words and their translations: the list of lines (words/lines.txt, English),
// gettext catalogues (one .po per language) read by our own small reader, and the
// template (.pot) a translator's tool opens. Nothing here draws, plays or logs, so the
// pack's generator uses it as the game does.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace words {

// One line of the game: where it is used, its English and a note for the translator.
struct Line {
  std::string id;
  std::string english;
  std::string note;
  int at = 0; // line in the list, for messages and the template's references
};

// Reads the list of lines. Lines that cannot be read are skipped and described in errors,
// with their line number; so is a second line with an ID already used.
std::vector<Line> parseLines(const std::string& text, std::vector<std::string>* errors = nullptr);

// One entry of a .po file. `context` is the line's ID, `english` the text it translated.
struct PoEntry {
  std::string context;
  std::string english;
  std::string text;
  bool fuzzy = false; // a tool's guess that no translator has confirmed yet
  int at = 0;
};

// Reads a .po file: contexts, single and continued strings with their escapes, the fuzzy
// flag; obsolete entries and plural forms are left out. Anything else that cannot be read
// (an unclosed string, a stray word) skips its entry and is described in errors.
std::vector<PoEntry> parsePo(const std::string& text, std::vector<std::string>* errors = nullptr);

// The template for translators: every line with its note and where it comes from.
std::string makePot(const std::vector<Line>& lines, const std::string& listName);

// The values a line puts in, "{name}", in the order they come.
std::vector<std::string> placeholdersOf(const std::string& text);

// Puts each value in for its {name}; a name without a value stays as it is.
std::string fillIn(const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& values);

// Reads a text back as a line with its values put in: each way `text` can be `pattern` with
// every {name} filled (each value one character or more) is offered to `accept` in turn, and
// the values of the first it takes are returned. So words kept in English (a reason the
// practice wrote down) can be said again in another language.
using Values = std::vector<std::pair<std::string, std::string>>;
std::optional<Values> readBack(const std::string& pattern, const std::string& text,
                               const std::function<bool(const Values&)>& accept);

// Why a line is said in English in a language.
enum class Lack {
  Missing,      // no entry, or an empty one
  Stale,        // translated from an English that has changed since
  Fuzzy,        // a guess nobody has confirmed
  Placeholders, // loses or invents a {name}
};
const char* lackName(Lack lack);

struct Gap {
  std::string id;
  Lack why = Lack::Missing;
};

class Catalogue {
public:
  static constexpr const char* kSourceLanguage = "en";

  explicit Catalogue(std::vector<Line> lines = {});

  // A language's translations; a second call for the same code replaces the first.
  void addLanguage(const std::string& code, const std::vector<PoEntry>& entries);
  void removeLanguage(const std::string& code);

  const std::vector<Line>& lines() const { return lines_; }
  bool knows(const std::string& id) const { return index_.count(id) != 0; }
  bool hasLanguage(const std::string& code) const;
  // English first, then the others in the order they were added.
  std::vector<std::string> languages() const;

  // The line in that language; its English where the language lacks it; "" for an ID the
  // list does not have.
  std::string text(const std::string& code, const std::string& id) const;

  // True when the language says the line in its own words (English says every line).
  bool translates(const std::string& code, const std::string& id) const;

  // Every line the language says in English, in the list's order.
  std::vector<Gap> gaps(const std::string& code) const;

private:
  struct Translated {
    std::string text;
    std::string english; // what the translator saw
    bool fuzzy = false;
  };
  const Translated* usable(const std::string& code, const Line& line, Lack* why) const;

  std::vector<Line> lines_;
  std::map<std::string, size_t> index_;
  std::vector<std::pair<std::string, std::map<std::string, Translated>>> languages_;
};

} // namespace words
