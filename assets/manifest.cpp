/*
 * Turns the embedded manifest text into a flat list with one entry per file and answers lookups on
 * it. Each line is split into tokens, its range and attributes are read, lineProblem decides
 * whether it is usable, and a numbered pattern then becomes one entry per number. A scene line
 * applies to the assets after it, so the order of lines matters. The parsed list and the path
 * index over it are built on first use and kept.
 */
#include "assets/manifest.hpp"

#include <cctype>
#include <charconv>
#include <set>
#include <sstream>
#include <unordered_map>

// The manifest text, built from assets/manifest.txt at build time.
extern const unsigned char trainAssetsManifestData[];
extern const unsigned long trainAssetsManifestSize;

namespace assets {

std::string soundMixOf(const ManifestEntry& entry) {
  if (entry.kind != AssetKind::Sound) return {};
  const std::string marked = entry.attribute("mix");
  if (marked == "voice" || marked == "effect" || marked == "music") return marked;
  // A mix= value outside the three names is ignored rather than reported, and the keyword decides:
  // a voice gives "voice", a tone "effect".
  return entry.keyword == "voice" ? "voice" : "effect";
}

// The fallback stands in only for an absent key; a bare flag is stored with an empty value, so it
// gives "" even when a fallback is passed.
std::string ManifestEntry::attribute(const std::string& key, const std::string& fallback) const {
  auto found = attributes.find(key);
  return found == attributes.end() ? fallback : found->second;
}

// Attributes are already expanded with the entry's number, so a numbered voice whose line= holds
// %d names a different line for each clip.
SpokenLine spokenLineOf(const ManifestEntry& entry) {
  return {entry.attribute("line", entry.path), entry.attribute("lang") == "cmn" ? "zh" : "en"};
}

std::string expandPattern(const std::string& pattern, int number) {
  std::string result = pattern;
  auto at = result.find("%d");
  if (at != std::string::npos) result.replace(at, 2, std::to_string(number));
  return result;
}

namespace {

// Splits a line at white space; a double-quoted stretch stays in one token, without quotes.
bool splitTokens(const std::string& line, std::vector<std::string>& tokens, std::string& error) {
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    if (at >= line.size()) break;
    std::string token;
    // Quoted and plain stretches join until white space outside quotes, so notes="a b" becomes the
    // single token notes=a b.
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) {
      if (line[at] == '"') {
        auto close = line.find('"', at + 1);
        if (close == std::string::npos) {
          error = "a quote is not closed";
          return false;
        }
        token += line.substr(at + 1, close - at - 1);
        at = close + 1;
      } else {
        token += line[at++];
      }
    }
    tokens.push_back(token);
  }
  return true;
}

// The whole text must be a number: from_chars stops at the first character that does not fit, so
// "12a" fails the end check, and a value too large for int fails by its status. A minus sign is
// accepted, so callers check the range themselves.
bool parseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size();
}

// A failure can leave first already changed, as "4..x" does, so the numbers count only when this
// returns true.
bool parseRange(const std::string& token, int& first, int& last) {
  auto dots = token.find("..");
  if (dots == std::string::npos) return false;
  return parseInt(token.substr(0, dots), first) && parseInt(token.substr(dots + 2), last);
}

bool parseSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  // With "640x480x2" the second part is "480x2", which parseInt refuses, so only two plain numbers
  // from 1 to 4096 pass.
  return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width > 0 &&
         height > 0 && width <= 4096 && height <= 4096;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A path must stay inside trainGame/: an artist's folder is all the checker may look at.
bool safePath(const std::string& path) {
  // This test comes first because it also refuses an empty path, on which back() below must not be
  // called.
  if (path.rfind("trainGame/", 0) != 0) return false;
  if (path.find("..") != std::string::npos || path.find("//") != std::string::npos) return false;
  if (path.find('\\') != std::string::npos || path.back() == '/') return false;
  return true;
}

struct KindRule {
  AssetKind kind;
  const char* extension;
};

const std::unordered_map<std::string, KindRule>& kindRules() {
  static const std::unordered_map<std::string, KindRule> rules = {
      {"picture", {AssetKind::Picture, ".png"}},
      {"anim", {AssetKind::Picture, ".png"}},
      {"particle", {AssetKind::Particle, ".plist"}},
      {"voice", {AssetKind::Sound, ".mp3"}},
      {"tone", {AssetKind::Sound, ".mp3"}}};
  return rules;
}

// Checks one asset line; returns an empty text when it is usable.
std::string lineProblem(const std::string& keyword, const std::string& path, bool hasRange,
                        int first, int last, const std::map<std::string, std::string>& attrs) {
  auto rule = kindRules().find(keyword);
  if (rule == kindRules().end()) return "unknown kind '" + keyword + "'";
  if (!safePath(path)) return "the path must start with trainGame/ and stay inside it";
  if (!endsWith(path, rule->second.extension))
    return std::string("a ") + keyword + " path must end in " + rule->second.extension;
  size_t percents = countOf(path, "%");
  if (hasRange) {
    // Percent signs are counted apart from %d, so "a%d%s.png" is refused: its second sign would
    // survive the expansion.
    if (countOf(path, "%d") != 1 || percents != 1) return "a range needs exactly one %d";
    // At most 1000 numbers: 0..999 passes, 0..1000 does not. The tests before the subtraction
    // leave both ends non-negative, so it cannot overflow.
    if (first < 0 || last < first || last - first >= 1000) return "the range is not usable";
  } else if (percents != 0) {
    return "a path with %d needs a range FIRST..LAST";
  }
  // Starting at 1 lets parseManifest take the range's last number as the frame count.
  if (keyword == "anim" && (!hasRange || first != 1)) return "an anim's frames start at 1";
  if (rule->second.kind == AssetKind::Picture) {
    int width = 0, height = 0;
    auto size = attrs.find("size");
    if (size == attrs.end() || !parseSize(size->second, width, height))
      return "a picture needs size=WxH";
  }
  if (keyword == "particle" && attrs.count("texture") == 0) return "a particle needs texture=";
  if (keyword == "voice") {
    auto lang = attrs.find("lang");
    if (lang == attrs.end() || (lang->second != "en" && lang->second != "cmn"))
      return "a voice needs lang=en or lang=cmn";
    // One place for the words, so a translation and its clip follow the same line.
    if (attrs.count("say")) return "a voice's words are in words/lines.txt, not in say=";
    if (attrs.count("line") && attrs.at("line").empty()) return "a voice's line= names a line";
    int number = 0;
    if (attrs.count("speed") &&
        (!parseInt(attrs.at("speed"), number) || number < 80 || number > 300))
      return "a voice's speed= is 80 to 300 words a minute";
    if (attrs.count("pitch") && (!parseInt(attrs.at("pitch"), number) || number < 0 || number > 99))
      return "a voice's pitch= is 0 to 99";
  }
  if (keyword == "tone" && attrs.count("notes") == 0) return "a tone needs notes=";
  return "";
}

} // namespace

std::vector<ManifestEntry> parseManifest(const std::string& text,
                                         std::vector<std::string>* errors) {
  std::vector<ManifestEntry> entries;
  std::set<std::string> seen;
  std::string scene;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  auto complain = [&](const std::string& message) {
    if (errors) errors->push_back("line " + std::to_string(lineNumber) + ": " + message);
  };

  while (std::getline(lines, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> tokens;
    std::string splitError;
    if (!splitTokens(line, tokens, splitError)) {
      complain(splitError);
      continue;
    }
    // Only a # that opens the first token makes a comment; further along the line it is ordinary
    // text.
    if (tokens.empty() || tokens[0][0] == '#') continue;

    if (tokens[0] == "scene") {
      if (tokens.size() != 2) {
        complain("a scene line holds one name");
        continue;
      }
      scene = tokens[1];
      continue;
    }
    if (scene.empty()) {
      complain("an asset before the first scene line");
      continue;
    }
    if (tokens.size() < 2) {
      complain("an asset line needs a kind and a path");
      continue;
    }

    const std::string& keyword = tokens[0];
    const std::string& path = tokens[1];
    size_t next = 2;
    int first = 0, last = 0;
    // A third token that is not a range stays in place and is read as an attribute below, so size=
    // may follow the path directly.
    bool hasRange = tokens.size() > 2 && parseRange(tokens[2], first, last);
    if (hasRange) ++next;
    std::map<std::string, std::string> attrs;
    for (; next < tokens.size(); ++next) {
      // Splitting at the first equals sign lets a value hold more of them. A key given twice keeps
      // its last value.
      auto equals = tokens[next].find('=');
      if (equals == std::string::npos)
        attrs[tokens[next]] = "";
      else
        attrs[tokens[next].substr(0, equals)] = tokens[next].substr(equals + 1);
    }
    std::string problem = lineProblem(keyword, path, hasRange, first, last, attrs);
    if (!problem.empty()) {
      complain(problem);
      continue;
    }

    ManifestEntry base;
    base.kind = kindRules().at(keyword).kind;
    base.scene = scene;
    base.keyword = keyword;
    base.pattern = path;
    base.line = lineNumber;
    base.optional = attrs.count("optional") != 0;
    // The result needs no check here: lineProblem has refused any picture whose size does not
    // parse.
    if (base.kind == AssetKind::Picture) parseSize(attrs.at("size"), base.width, base.height);
    if (keyword == "anim") base.frameCount = last;

    // A single file makes one pass through the loop, with number 0. The reset also clears what a
    // failed parseRange may have stored.
    if (!hasRange) first = last = 0;
    for (int number = first; number <= last; ++number) {
      ManifestEntry entry = base;
      entry.number = number;
      entry.path = hasRange ? expandPattern(path, number) : path;
      for (auto& [key, value] : attrs) {
        std::string expanded = value;
        // Unlike a path, a value may hold %d several times or not at all. Each replacement removes
        // a percent sign and adds only digits, so the loop ends.
        for (auto at = expanded.find("%d"); at != std::string::npos; at = expanded.find("%d"))
          expanded.replace(at, 2, std::to_string(number));
        entry.attributes[key] = expanded;
      }
      // The first entry of a path wins, across all scenes, and a repeat drops only its own number:
      // with a1.png already listed, a range 1..3 of a%d.png still adds 2 and 3. The index in
      // findAsset relies on paths being unique.
      if (!seen.insert(entry.path).second) {
        complain("'" + entry.path + "' is listed twice");
        continue;
      }
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

const std::string& manifestText() {
  static const std::string text(reinterpret_cast<const char*>(trainAssetsManifestData),
                                trainAssetsManifestSize);
  return text;
}

const std::vector<ManifestEntry>& manifest() {
  // No error list is passed, so unusable lines are left out silently here; call parseManifest on
  // manifestText() with a list to see the messages. The list is never changed afterwards, so
  // pointers into it stay valid.
  static const std::vector<ManifestEntry> entries = parseManifest(manifestText());
  return entries;
}

std::vector<std::string> manifestScenes(const std::vector<ManifestEntry>& entries) {
  std::vector<std::string> scenes;
  for (const auto& entry : entries)
    if (scenes.empty() || scenes.back() != entry.scene) {
      // The last scene did not match, so the whole list is searched; this keeps a scene that is
      // taken up again later from being listed twice.
      bool known = false;
      for (const auto& scene : scenes) known = known || scene == entry.scene;
      if (!known) scenes.push_back(entry.scene);
    }
  return scenes;
}

std::optional<ManifestEntry> findAsset(const std::string& path) {
  // Holds positions in manifest() rather than copies, which works because that list stays as
  // built. The caller gets a copy of the entry.
  static const std::unordered_map<std::string, size_t> index = [] {
    std::unordered_map<std::string, size_t> byPath;
    for (size_t i = 0; i < manifest().size(); ++i) byPath[manifest()[i].path] = i;
    return byPath;
  }();
  auto found = index.find(path);
  if (found == index.end()) return std::nullopt;
  return manifest()[found->second];
}

} // namespace assets
