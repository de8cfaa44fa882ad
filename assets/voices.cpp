/*
 * Works out which voice clips a language has, where they lie and what they say, and reads and
 * writes the index that records each clip's hash. languageVoices joins the manifest's voice
 * entries with the catalogue's words, and textHash gives the 16-digit form that parseVoiceIndex
 * demands of a hash. voiceIndexText writes the lines that parseVoiceIndex reads, so a change to
 * the format must be made in both.
 */
#include "assets/voices.hpp"

#include <cstdint>
#include <cstdio>
#include <sstream>

namespace assets {

// The language becomes a folder just before the file name: "trainGame/music/032.mp3" in "fr" gives
// "trainGame/music/fr/032.mp3".
std::string voiceIn(const std::string& clip, const std::string& language) {
  if (language == words::Catalogue::kSourceLanguage) return clip;
  const auto slash = clip.rfind('/');
  if (slash == std::string::npos) return language + "/" + clip;
  return clip.substr(0, slash + 1) + language + clip.substr(slash);
}

// Each result points at its entry in the given manifest, so that vector must outlive the results
// and stay unchanged.
std::vector<LanguageVoice> languageVoices(const std::string& language,
                                          const std::vector<ManifestEntry>& manifest,
                                          const words::Catalogue& catalogue) {
  std::vector<LanguageVoice> voices;
  const bool english = language == words::Catalogue::kSourceLanguage;
  for (const ManifestEntry& entry : manifest) {
    if (entry.keyword != "voice") continue;
    const SpokenLine line = spokenLineOf(entry);
    if (!catalogue.knows(line.id)) continue;
    if (english) {
      // The source language's run also takes the clips spoken in another language, each with its
      // own words; the other runs skip those below.
      voices.push_back({entry.path, line.language, catalogue.text(line.language, line.id), &entry});
      continue;
    }
    if (line.language != words::Catalogue::kSourceLanguage) continue;
    if (!catalogue.translates(language, line.id)) continue;
    voices.push_back(
        {voiceIn(entry.path, language), language, catalogue.text(language, line.id), &entry});
  }
  return voices;
}

// This is 64-bit FNV-1a, whose multiplication is meant to wrap. Bytes are taken as unsigned, since
// a negative char would alter the upper bits and make the hash differ between platforms. Leading
// zeros are kept so the text is always 16 digits, as isHash requires.
std::string textHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

namespace {

// A value after key=, in double quotes; false when the line does not hold one there.
bool quotedValue(const std::string& line, size_t& at, std::string& value) {
  // There is no escape for a quote inside a value. On failure the position and value stay as they
  // were.
  if (at >= line.size() || line[at] != '"') return false;
  const auto end = line.find('"', at + 1);
  if (end == std::string::npos) return false;
  value = line.substr(at + 1, end - at - 1);
  at = end + 1;
  return true;
}

bool isHash(const std::string& text) {
  return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::map<std::string, VoiceRecord> parseVoiceIndex(const std::string& text,
                                                   std::vector<std::string>* errors) {
  std::map<std::string, VoiceRecord> records;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    VoiceRecord record;
    words >> record.file >> record.hash;
    bool readable =
        !record.file.empty() && isHash(record.hash) && record.file.find('/') == std::string::npos;
    const auto read = words.tellg();
    // When the hash ends the line, the stream has reached its end and tellg gives -1; the position
    // then becomes the line's end and the loop finds no pairs.
    size_t at = read < 0 ? line.size() : static_cast<size_t>(read);
    while (readable) {
      at = line.find_first_not_of(" \t", at);
      if (at == std::string::npos) break;
      const auto equals = line.find('=', at);
      const std::string key = equals == std::string::npos ? "" : line.substr(at, equals - at);
      at = equals == std::string::npos ? line.size() : equals + 1;
      std::string value;
      // A word without an equals sign has an empty key, so it is refused here like an unknown key,
      // and the whole line is dropped.
      if ((key != "made" && key != "credit") || !quotedValue(line, at, value))
        readable = false;
      else
        (key == "made" ? record.made : record.credit) = value;
    }
    if (!readable) {
      if (errors)
        errors->push_back("line " + std::to_string(number) +
                          ": an index line is FILE HASH [made=\"...\"] [credit=\"...\"]");
      continue;
    }
    // A later line for the same file replaces the earlier one.
    records[record.file] = record;
  }
  return records;
}

std::string voiceIndexText(const std::vector<VoiceRecord>& records) {
  std::string out = "# The words each clip of this folder says, as a hash of them (the game's\n"
                    "# words/lines.txt and its catalogues): FILE HASH [made=\"...\"] "
                    "[credit=\"...\"]\n";
  // Values are written without escaping, so file names must hold no white space, and made and
  // credit no double quote or line break, to be read back.
  for (const VoiceRecord& record : records) {
    out += record.file + " " + record.hash;
    if (!record.made.empty()) out += " made=\"" + record.made + "\"";
    if (!record.credit.empty()) out += " credit=\"" + record.credit + "\"";
    out += "\n";
  }
  return out;
}

} // namespace assets
