/*
 * Keeps one catalogue, the language in use and the device's language as shared state for the whole
 * program, each created on first use. The setters check a code against the catalogue before
 * storing it, and the lookups then read the catalogue in the stored language. At start-up the
 * pieces fit in a chain: deviceLocales lists names, languageFor picks a code from them, and
 * setDeviceLanguage stores it.
 */
#include "words/words.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/log.hpp"
#include "words/built_in.hpp"

namespace words {

namespace {

std::string& current() {
  static std::string code = Catalogue::kSourceLanguage;
  return code;
}

// The built-in words and any language brought at run time. What is wrong with the built-in
// words is said once, the first time they are used.
Catalogue& catalogue() {
  // This is a copy of the built-in catalogue, so languages added at run time never show up in
  // builtIn(), which removeLanguage relies on.
  static Catalogue words = [] {
    for (const auto& error : builtInErrors()) engine::log("words: %s", error.c_str());
    return builtIn();
  }();
  return words;
}

std::string& device() {
  static std::string code = Catalogue::kSourceLanguage;
  return code;
}

void logGaps(const std::string& code) {
  static std::set<std::string> logged;
  // The insert fails for a code already seen, so the gaps are worked out and logged once per code,
  // even if its entries are replaced later.
  if (!logged.insert(code).second) return;
  const auto gaps = catalogue().gaps(code);
  if (gaps.empty()) return;
  std::string list;
  for (const auto& gap : gaps)
    list += (list.empty() ? "" : ", ") + gap.id + " (" + lackName(gap.why) + ")";
  engine::log("words: %s says %zu lines in English: %s", code.c_str(), gaps.size(), list.c_str());
}

} // namespace

void addLanguage(const std::string& code, const std::vector<PoEntry>& entries) {
  catalogue().addLanguage(code, entries);
}

void removeLanguage(const std::string& code) {
  // Asks builtIn() and not catalogue(), which also holds the run-time languages and would refuse
  // every removal.
  if (builtIn().hasLanguage(code)) return;
  catalogue().removeLanguage(code);
  // Neither stored code may go on naming a language the catalogue has just lost.
  if (current() == code) current() = Catalogue::kSourceLanguage;
  if (device() == code) device() = Catalogue::kSourceLanguage;
}

const std::string& language() { return current(); }

std::vector<std::string> languages() { return catalogue().languages(); }

void setDeviceLanguage(const std::string& code) {
  if (!catalogue().hasLanguage(code)) return;
  device() = code;
  setLanguage(code);
}

const std::string& deviceLanguage() { return device(); }

// Reads the code in base 27 with a as 1 and z as 26. No letter counts as 0, so "a" (1) and "aa"
// (28) stay distinct; "zzz" gives 19682.
int languageNumber(const std::string& code) {
  if (code.empty() || code.size() > 3) return 0;
  int number = 0;
  for (char letter : code) {
    if (letter < 'a' || letter > 'z') return 0;
    number = number * 27 + (letter - 'a' + 1);
  }
  return number;
}

// Takes letters off the end first: 180 leaves 18, "r", then 6, "f", making "fr". A remainder of 0
// is no letter, so 27 gives "".
std::string languageOfNumber(int number) {
  std::string code;
  while (number > 0 && code.size() <= 3) {
    const int letter = number % 27;
    if (letter == 0) return {};
    code.insert(code.begin(), static_cast<char>('a' + letter - 1));
    number /= 27;
  }
  // A negative number skips the loop and one too large outlasts it; both give "".
  return number == 0 ? code : std::string();
}

bool setLanguage(const std::string& code) {
  if (!catalogue().hasLanguage(code)) {
    engine::log("words: no language '%s'; the game stays in %s", code.c_str(), current().c_str());
    return false;
  }
  current() = code;
  logGaps(code);
  return true;
}

namespace {

// "fr_CA:fr:en" as its names; empty names are left out.
std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> names;
  size_t from = 0;
  while (from <= list.size()) {
    // With no colon left, find gives npos and min makes it the list's end, so the last name is
    // still taken and the loop then stops.
    const size_t colon = std::min(list.find(':', from), list.size());
    if (colon > from) names.push_back(list.substr(from, colon - from));
    from = colon + 1;
  }
  return names;
}

} // namespace

std::string languageFor(const std::vector<std::string>& locales) {
  for (const std::string& locale : locales) {
    // The language alone: "zh" of "zh_CN.UTF-8" or "zh-Hans-CN".
    std::string code;
    for (char c : locale) {
      // The cast matters because tolower is undefined for negative char values.
      if (c == '_' || c == '-' || c == '.' || c == '@') break;
      code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (!code.empty() && catalogue().hasLanguage(code)) return code;
  }
  return Catalogue::kSourceLanguage;
}

#ifdef __EMSCRIPTEN__
// The browser's languages, most wanted first, joined by colons as LANGUAGE lists them (the
// page's LANG holds only the first).
EM_JS(int, browserLanguages, (char* out, int size), {
  const list = (typeof navigator == "object" && navigator.languages) || [];
  return stringToUTF8(Array.from(list).join(":"), out, size);
});
#endif

std::vector<std::string> deviceLocales() {
  auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
#ifdef __EMSCRIPTEN__
  char listed[512] = {};
  browserLanguages(listed, sizeof listed);
  // An empty browser list falls through to the environment variables.
  if (std::vector<std::string> browser = splitList(listed); !browser.empty()) return browser;
#endif
  std::string locale = variable("LC_ALL");
  if (locale.empty()) locale = variable("LC_MESSAGES");
  if (locale.empty()) locale = variable("LANG");
  std::vector<std::string> locales;
  // The rfind from 0 is a prefix test, catching "C.UTF-8". The empty result makes languageFor
  // choose English.
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
    return locales;
  locales = splitList(variable("LANGUAGE"));
  // LANGUAGE outranks the locale: "fr:en" with LANG "de_DE.UTF-8" gives fr, en, de_DE.UTF-8.
  locales.push_back(locale);
  return locales;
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

// Skips the check and log line of text(), and leaves the language in use alone.
std::string textIn(const std::string& id, const std::string& code,
                   const std::vector<std::pair<std::string, std::string>>& values) {
  return fillIn(catalogue().text(code, id), values);
}

} // namespace words
