/*
 * Parses the files embedded in the program into one catalogue on the first call of either
 * accessor, and keeps it with the errors met. Both accessors read the same static, so the parsing
 * happens once.
 */
#include "words/built_in.hpp"

namespace words {

namespace {

struct Loaded {
  Catalogue catalogue;
  std::vector<std::string> errors;
};

const Loaded& loaded() {
  static const Loaded words = [] {
    Loaded out;
    std::vector<Line> lines;
    // The languages wait here because the catalogue is built from the lines, and the embedded
    // order may put a .po file before lines.txt.
    std::vector<std::pair<std::string, std::vector<PoEntry>>> languages;
    for (unsigned long i = 0; i < kEmbeddedFileCount; ++i) {
      const std::string name = kEmbeddedFiles[i].name;
      const std::string text(reinterpret_cast<const char*>(kEmbeddedFiles[i].data),
                             kEmbeddedFiles[i].size);
      std::vector<std::string> errors;
      if (name == "lines.txt") {
        // "fr.po" adds the language "fr"; a file named just ".po" has no code and is passed over.
        lines = parseLines(text, &errors);
      } else if (name.size() > 3 && name.compare(name.size() - 3, 3, ".po") == 0) {
        languages.emplace_back(name.substr(0, name.size() - 3), parsePo(text, &errors));
      }
      for (const auto& error : errors) out.errors.push_back(name + ": " + error);
    }
    out.catalogue = Catalogue(std::move(lines));
    for (const auto& [code, entries] : languages) out.catalogue.addLanguage(code, entries);
    return out;
  }();
  return words;
}

} // namespace

const Catalogue& builtIn() { return loaded().catalogue; }
const std::vector<std::string>& builtInErrors() { return loaded().errors; }

} // namespace words
