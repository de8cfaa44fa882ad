/*
 * Reads the list of lines and the .po catalogues, writes the translators' template, fills and
 * reads back {name} patterns, and picks the wording a language has for an ID. Both parsers go line
 * by line, leave out what they cannot read and report it with its line number. The parsed lines
 * build the Catalogue, and each language is added to it as a map keyed by ID. Translations are
 * checked against the English at lookup, in usable(), so one that no longer fits gives way to the
 * English text.
 */
#include "words/catalogue.hpp"

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>

#include "engine/utf8.hpp"

namespace words {

namespace {

// Empty lines are kept: the parsers count lines for their messages, and a blank line ends a note
// or an entry.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline cuts at \n only, and trimmed() strips just spaces and tabs. A \r left here would
    // count as text after the closing quote.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Reads a quoted string starting at `at` (the opening quote) and moves `at` past its end.
// `poEscapes` takes the escapes a .po file may hold; the list of lines takes \" and \\ only.
bool readQuoted(const std::string& text, size_t& at, std::string& out, bool poEscapes,
                std::string& error) {
  if (at >= text.size() || text[at] != '"') {
    error = "a text starts with a double quote";
    return false;
  }
  // `out` is appended to, not cleared, and may hold part of a text when the read fails. On success
  // `at` stands just after the closing quote, so the caller can check what follows.
  for (++at; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      ++at;
      return true;
    }
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A backslash at the very end has nothing to escape, so the text is reported as not closed.
    if (++at == text.size()) break;
    const char e = text[at];
    if (e == '"' || e == '\\')
      out.push_back(e);
    else if (poEscapes && e == 'n')
      out.push_back('\n');
    else if (poEscapes && e == 't')
      out.push_back('\t');
    else if (poEscapes && e == 'r')
      out.push_back('\r');
    else {
      error = std::string("\\") + e + " is not an escape the game reads";
      return false;
    }
  }
  error = "a text is not closed by a double quote";
  return false;
}

// Used for line IDs and for {name} placeholders alike, so "{a b}" or "{}" in a text counts as
// plain words.
bool validId(const std::string& id) {
  if (id.empty()) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '/' || c == '-';
  });
}

// Writes the escapes that readQuoted() takes back with `poEscapes` set. The list of lines may hold
// a raw tab inside its quotes, which leaves here as \t.
std::string quotedForPo(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out + "\"";
}

} // namespace

std::vector<Line> parseLines(const std::string& text, std::vector<std::string>* errors) {
  std::vector<Line> lines;
  std::set<std::string> seen;
  // Gathers the # lines above an entry, joined by spaces: "# Shown" and "# at the start" give
  // "Shown at the start". A blank line or any entry, good or bad, clears it, so a note never
  // reaches a later line.
  std::string note;
  auto fail = [&](int at, const std::string& why) {
    if (errors) errors->push_back("line " + std::to_string(at) + ": " + why);
  };
  int at = 0;
  for (const std::string& raw : splitLines(text)) {
    ++at;
    const std::string line = trimmed(raw);
    if (line.empty()) {
      note.clear();
      continue;
    }
    if (line[0] == '#') {
      std::string said = trimmed(line.substr(1));
      note += note.empty() || said.empty() ? said : " " + said;
      continue;
    }
    Line entry;
    entry.at = at;
    const auto space = line.find_first_of(" \t");
    entry.id = line.substr(0, space);
    if (!validId(entry.id)) {
      fail(at, "an ID is letters, digits and _ . / - only, not '" + entry.id + "'");
      note.clear();
      continue;
    }
    // The line is trimmed, so a space after the ID has something behind it. An ID alone sets
    // `from` to the line's end, and readQuoted() then reports the missing quote.
    size_t from = space == std::string::npos ? line.size() : line.find_first_not_of(" \t", space);
    std::string error;
    if (from == std::string::npos || !readQuoted(line, from, entry.english, false, error)) {
      fail(at, error.empty() ? "the English comes in double quotes" : error);
      note.clear();
      continue;
    }
    if (!trimmed(line.substr(from)).empty()) {
      fail(at, "nothing may follow the closing quote");
    } else if (entry.english.empty()) {
      fail(at, entry.id + " has no words");
    } else if (!engine::utf8::isWellFormed(entry.english)) {
      fail(at, entry.id + " is not UTF-8");
    } else if (!seen.insert(entry.id).second) {
      // This check comes last because it also records the ID. A line refused for another reason
      // leaves its ID free for a good line further down.
      fail(at, entry.id + " is listed twice");
    } else {
      entry.note = note;
      lines.push_back(std::move(entry));
    }
    note.clear();
  }
  return lines;
}

// Keywords and quoted lines fill `building` until something ends the entry: a blank line, a
// comment or a new msgctxt or msgid after its msgstr, or the end of the text. finish() then
// decides whether the entry is kept.
std::vector<PoEntry> parsePo(const std::string& text, std::vector<std::string>* errors) {
  std::vector<PoEntry> entries;
  struct Building {
    PoEntry entry;
    bool hasEnglish = false, hasText = false, obsolete = false, plural = false, broken = false;
  } building;
  std::string* continued = nullptr;

  auto finish = [&] {
    const Building done = building;
    building = Building{};
    // Without this, a stray quoted line after a blank one would be added to the next entry instead
    // of being reported.
    continued = nullptr;
    // These entries are dropped without a message; a broken one was already reported by fail().
    if (done.broken || done.obsolete || done.plural || !done.hasEnglish || !done.hasText) return;
    if (done.entry.english.empty()) return; // the header
    entries.push_back(done.entry);
  };
  auto fail = [&](int at, const std::string& why) {
    if (errors) errors->push_back("line " + std::to_string(at) + ": " + why);
    // The flag makes the loop pass over the entry's remaining lines, so one mistake gives one
    // message, and makes finish() drop the entry.
    building.broken = true;
    continued = nullptr;
  };

  int at = 0;
  for (const std::string& raw : splitLines(text)) {
    ++at;
    const std::string line = trimmed(raw);
    if (line.empty()) {
      finish();
      continue;
    }
    if (line[0] == '#') {
      // A comment after a msgstr belongs to the entry below it. If the current entry stayed open,
      // a "#, fuzzy" meant for the next one would mark this one.
      if (building.hasText) finish();
      if (line.rfind("#~", 0) == 0) building.obsolete = true;
      if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos)
        building.entry.fuzzy = true;
      continue;
    }
    if (building.broken) continue; // the rest of a broken entry, up to its end
    std::string error;
    if (line[0] == '"') {
      size_t from = 0;
      std::string more;
      if (!continued)
        fail(at, "a continued text follows no keyword");
      else if (!readQuoted(line, from, more, true, error) || !trimmed(line.substr(from)).empty())
        fail(at, error.empty() ? "nothing may follow the closing quote" : error);
      else
        *continued += more;
      continue;
    }
    const auto space = line.find_first_of(" \t");
    const std::string keyword = line.substr(0, space);
    // Lets entries follow each other without a blank line. Before any msgstr, a msgid after a
    // msgctxt still belongs to the same entry, so nothing is finished then.
    if ((keyword == "msgctxt" || keyword == "msgid") && building.hasText) finish();
    if (building.broken) continue;
    std::string* into = nullptr;
    std::string ignored;
    if (keyword == "msgctxt") {
      into = &building.entry.context;
    } else if (keyword == "msgid") {
      into = &building.entry.english;
      building.hasEnglish = true;
    } else if (keyword == "msgid_plural") {
      building.plural = true;
      into = &ignored;
    } else if (keyword == "msgstr" || keyword.rfind("msgstr[", 0) == 0) {
      into = keyword == "msgstr" ? &building.entry.text : &ignored;
      building.hasText = true;
    } else {
      fail(at, "'" + keyword + "' is not a keyword of a .po file");
      continue;
    }
    // readQuoted() appends, so without this a keyword given twice in one entry would join both
    // texts; as it is, the last one counts.
    into->clear();
    size_t from = space == std::string::npos ? line.size() : line.find_first_not_of(" \t", space);
    if (from == std::string::npos || !readQuoted(line, from, *into, true, error) ||
        !trimmed(line.substr(from)).empty()) {
      fail(at, error.empty() ? "nothing may follow the closing quote" : error);
      continue;
    }
    continued = into;
    building.entry.at = building.entry.at ? building.entry.at : at;
  }
  // The last entry may have no blank line after it.
  finish();

  // What the game draws must be UTF-8; an entry that is not is left out, as unreadable.
  std::vector<PoEntry> readable;
  // These messages are added after those of the parsing loop, so the errors are not sorted by line
  // number.
  for (auto& entry : entries) {
    if (engine::utf8::isWellFormed(entry.text) && engine::utf8::isWellFormed(entry.english) &&
        engine::utf8::isWellFormed(entry.context))
      readable.push_back(std::move(entry));
    else if (errors)
      errors->push_back("line " + std::to_string(entry.at) + ": not UTF-8");
  }
  return readable;
}

// The block with the empty msgid is the gettext header, which parsePo() drops when the file comes
// back as a .po.
std::string makePot(const std::vector<Line>& lines, const std::string& listName) {
  std::string out = "# The game's words for translators, made from " + listName +
                    " by the build.\n"
                    "msgid \"\"\n"
                    "msgstr \"\"\n"
                    "\"Project-Id-Version: train-game\\n\"\n"
                    "\"MIME-Version: 1.0\\n\"\n"
                    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                    "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const Line& line : lines) {
    out += "\n";
    if (!line.note.empty()) out += "#. " + line.note + "\n";
    out += "#: " + listName + ":" + std::to_string(line.at) + "\n";
    // Translators' tools check that a translation keeps every {name}.
    if (!placeholdersOf(line.english).empty()) out += "#, python-brace-format\n";
    // The ID goes out as the context, which addLanguage() uses as its key. It also keeps two lines
    // with the same English apart as separate entries.
    out += "msgctxt " + quotedForPo(line.id) + "\n";
    out += "msgid " + quotedForPo(line.english) + "\n";
    // Left empty for the translator; usable() counts an entry still empty as Missing.
    out += "msgstr \"\"\n";
  }
  return out;
}

// Repeats are kept, so "{n} of {n}" gives n twice, which matters when usable() compares two texts.
// A brace pairs with the next closing one: "{a {b}" holds the name "a {b", which is not valid, and
// gives nothing.
std::vector<std::string> placeholdersOf(const std::string& text) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = text.find('{', at)) != std::string::npos) {
    const auto end = text.find('}', at);
    if (end == std::string::npos) break;
    const std::string name = text.substr(at + 1, end - at - 1);
    if (!name.empty() && validId(name)) names.push_back(name);
    at = end + 1;
  }
  return names;
}

// Copies the text across from left to right, replacing each {name} found: "{n} coins" with n as 3
// gives "3 coins". If `values` holds a name twice, the first is used.
std::string fillIn(const std::string& text,
                   const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const auto open = text.find('{', at);
    if (open == std::string::npos) break;
    const auto close = text.find('}', open);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    const auto value = std::find_if(values.begin(), values.end(),
                                    [&](const auto& pair) { return pair.first == name; });
    out += text.substr(at, open - at);
    // A value is put in once: braces inside a child's name are never read as a name.
    out += value != values.end() ? value->second : text.substr(open, close - open + 1);
    at = close + 1;
  }
  // Adds what follows the last closed brace pair. After an unclosed "{", `at` still stands before
  // the words leading up to it, so they and the brace are kept.
  return out + text.substr(std::min(at, text.size()));
}

namespace {

// A pattern as its pieces: the words between the values, and the values' names.
struct Piece {
  // The words themselves, or the bare name without braces when `value` is true.
  std::string text;
  bool value = false;
};

// "Hi {name}!" becomes the words "Hi ", the value name and the words "!".
std::vector<Piece> piecesOf(const std::string& pattern) {
  std::vector<Piece> pieces;
  size_t at = 0;
  while (at < pattern.size()) {
    const size_t open = pattern.find('{', at);
    const size_t close = open == std::string::npos ? open : pattern.find('}', open);
    if (close == std::string::npos) break;
    const std::string name = pattern.substr(open + 1, close - open - 1);
    if (name.empty() || !validId(name)) {
      // Braces without a valid name stay in the words, together with what stands before them, so
      // the text must hold them exactly as the pattern does.
      pieces.push_back({pattern.substr(at, close + 1 - at), false});
    } else {
      if (open > at) pieces.push_back({pattern.substr(at, open - at), false});
      pieces.push_back({name, true});
    }
    at = close + 1;
  }
  if (at < pattern.size()) pieces.push_back({pattern.substr(at), false});
  return pieces;
}

// Matches the pieces from `piece` on against the text from `at` on, trying shorter values first
// and stepping back when the rest does not fit. "{a}-{b}" against "x-y-z" offers a as "x" with b
// as "y-z", and if `accept` refuses, a as "x-y" with b as "z". A name used twice gives two pairs
// that may differ; comparing them is left to `accept`.
bool readPieces(const std::vector<Piece>& pieces, size_t piece, const std::string& text, size_t at,
                Values& values, const std::function<bool(const Values&)>& accept) {
  // `accept` is asked only once the whole text is used up, never about a match with characters
  // left over.
  if (piece == pieces.size()) return at == text.size() && accept(values);
  const Piece& next = pieces[piece];
  if (!next.value) {
    // `at` never passes the text's end, since it moves on only over matched characters; compare()
    // would throw beyond it. A text too short for the words just compares unequal.
    if (text.compare(at, next.text.size(), next.text) != 0) return false;
    return readPieces(pieces, piece + 1, text, at + next.text.size(), values, accept);
  }
  // Starting one past `at` keeps a value from being empty. At the end of the text the loop does
  // not run, and the match fails.
  for (size_t end = at + 1; end <= text.size(); ++end) {
    // A value ends where a UTF-8 character does.
    if (end < text.size() && engine::utf8::continues(text[end])) continue;
    values.emplace_back(next.text, text.substr(at, end - at));
    if (readPieces(pieces, piece + 1, text, end, values, accept)) return true;
    // Takes the refused value out so the next, longer try starts from the same list. On success
    // the values stay in place for readBack() to return.
    values.pop_back();
  }
  return false;
}

} // namespace

// A pattern without values that equals the text, and that `accept` takes, returns an empty list,
// which is not the same as nullopt.
std::optional<Values> readBack(const std::string& pattern, const std::string& text,
                               const std::function<bool(const Values&)>& accept) {
  Values values;
  if (readPieces(piecesOf(pattern), 0, text, 0, values, accept)) return values;
  return std::nullopt;
}

const char* lackName(Lack lack) {
  switch (lack) {
  case Lack::Missing:
    return "missing";
  case Lack::Stale:
    return "stale";
  case Lack::Fuzzy:
    return "fuzzy";
  case Lack::Placeholders:
    return "placeholders";
  }
  // Reached only by a number outside the enum. With no default case above, a compiler can warn
  // when a new Lack has no name here.
  return "missing";
}

Catalogue::Catalogue(std::vector<Line> lines) : lines_(std::move(lines)) {
  // The index holds positions in `lines_`, so that list must not be reordered or cut afterwards.
  // For a repeated ID emplace() keeps the first line.
  for (size_t i = 0; i < lines_.size(); ++i) index_.emplace(lines_[i].id, i);
}

void Catalogue::addLanguage(const std::string& code, const std::vector<PoEntry>& entries) {
  std::map<std::string, Translated> byId;
  for (const PoEntry& entry : entries)
    byId[entry.context] = Translated{entry.text, entry.english, entry.fuzzy};
  for (auto& language : languages_) {
    if (language.first == code) {
      // The old map is replaced whole, not merged, while the language keeps its place in the
      // order.
      language.second = std::move(byId);
      return;
    }
  }
  languages_.emplace_back(code, std::move(byId));
}

void Catalogue::removeLanguage(const std::string& code) {
  std::erase_if(languages_, [&code](const auto& language) { return language.first == code; });
}

bool Catalogue::hasLanguage(const std::string& code) const {
  // English comes from the lines themselves, so it is there even when no language was added.
  if (code == kSourceLanguage) return true;
  return std::any_of(languages_.begin(), languages_.end(),
                     [&](const auto& language) { return language.first == code; });
}

std::vector<std::string> Catalogue::languages() const {
  std::vector<std::string> codes = {kSourceLanguage};
  for (const auto& language : languages_)
    if (language.first != kSourceLanguage) codes.push_back(language.first);
  return codes;
}

// Finds the translation if it may be shown, or null with the reason in `why`. The pointer leads
// into `languages_`, so use it before a language is added or removed.
const Catalogue::Translated* Catalogue::usable(const std::string& code, const Line& line,
                                               Lack* why) const {
  const auto language =
      std::find_if(languages_.begin(), languages_.end(),
                   [&](const auto& candidate) { return candidate.first == code; });
  // Stays Missing for an unknown language, for an absent or empty entry, and also when a
  // translation is found, so `why` means something only with a null result.
  Lack lack = Lack::Missing;
  const Translated* found = nullptr;
  if (language != languages_.end()) {
    const auto entry = language->second.find(line.id);
    if (entry != language->second.end() && !entry->second.text.empty()) {
      // Sorting lets a translation change the word order: "{b}: {a}" fits "{a} of {b}". Repeats
      // still count, so using {n} once where the English has it twice does not fit.
      auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
      };
      // The changed English is checked first, as it explains the rest. If "{n} coins" became
      // "{count} coins", the old translation is Stale, not a Placeholders mistake.
      if (entry->second.english != line.english)
        lack = Lack::Stale;
      else if (entry->second.fuzzy)
        lack = Lack::Fuzzy;
      else if (sorted(placeholdersOf(entry->second.text)) != sorted(placeholdersOf(line.english)))
        lack = Lack::Placeholders;
      else
        found = &entry->second;
    }
  }
  if (why) *why = lack;
  return found;
}

std::string Catalogue::text(const std::string& code, const std::string& id) const {
  const auto at = index_.find(id);
  if (at == index_.end()) return {};
  const Line& line = lines_[at->second];
  if (code == kSourceLanguage) return line.english;
  const Translated* translated = usable(code, line, nullptr);
  // An unknown language code ends up here too and gets the English.
  return translated ? translated->text : line.english;
}

bool Catalogue::translates(const std::string& code, const std::string& id) const {
  const auto at = index_.find(id);
  // An ID outside the list is translated by no language, not even English.
  if (at == index_.end()) return false;
  return code == kSourceLanguage || usable(code, lines_[at->second], nullptr) != nullptr;
}

std::vector<Gap> Catalogue::gaps(const std::string& code) const {
  std::vector<Gap> out;
  if (code == kSourceLanguage) return out;
  for (const Line& line : lines_) {
    Lack why = Lack::Missing;
    // A code that was never added gives every line as Missing.
    if (!usable(code, line, &why)) out.push_back({line.id, why});
  }
  return out;
}

} // namespace words
