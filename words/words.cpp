#include "words/words.hpp"

#include <set>

#include "engine/log.hpp"
#include "words/built_in.hpp"

namespace words {

namespace {

std::string& current() {
  static std::string code = Catalogue::kSourceLanguage;
  return code;
}

// What is wrong with the built-in words is said once, the first time they are used.
const Catalogue& catalogue() {
  static const bool told = [] {
    for (const auto& error : builtInErrors()) engine::log("words: %s", error.c_str());
    return true;
  }();
  (void)told;
  return builtIn();
}

void logGaps(const std::string& code) {
  static std::set<std::string> logged;
  if (!logged.insert(code).second) return;
  const auto gaps = catalogue().gaps(code);
  if (gaps.empty()) return;
  std::string list;
  for (const auto& gap : gaps)
    list += (list.empty() ? "" : ", ") + gap.id + " (" + lackName(gap.why) + ")";
  engine::log("words: %s says %zu lines in English: %s", code.c_str(), gaps.size(), list.c_str());
}

} // namespace

const std::string& language() { return current(); }

bool setLanguage(const std::string& code) {
  if (!catalogue().hasLanguage(code)) {
    engine::log("words: no language '%s'; the game stays in %s", code.c_str(), current().c_str());
    return false;
  }
  current() = code;
  logGaps(code);
  return true;
}

std::string text(const std::string& id) {
  const Catalogue& words = catalogue();
  if (!words.knows(id)) {
    static std::set<std::string> told;
    if (told.insert(id).second) engine::log("words: no line '%s' in the game's list", id.c_str());
    return {};
  }
  return words.text(current(), id);
}

std::string text(const std::string& id,
                 const std::vector<std::pair<std::string, std::string>>& values) {
  return fillIn(text(id), values);
}

std::string spoken(const std::string& id, const std::string& code) {
  return catalogue().text(code, id);
}

} // namespace words
