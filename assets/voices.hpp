#pragma once
// The voices of every language: the English clips at the paths the manifest gives, each
// other language's in a folder of its own beside them ("trainGame/music/fr/011.mp3"), and in
// each folder an index, voices.txt, that ties every clip to the words it says by a hash of
// them. A clip whose line has changed since it was made or recorded is found by the hash.

#include <map>
#include <string>
#include <vector>

#include "assets/manifest.hpp"
#include "words/catalogue.hpp"

namespace assets {

inline constexpr const char* kVoiceIndexFile = "voices.txt";

// The clip of a voice in a language; English keeps the manifest's path.
std::string voiceIn(const std::string& clip, const std::string& language);

// One clip a language says.
struct LanguageVoice {
  std::string path;     // in the pack
  std::string language; // the words' language: "zh" for the food game's Chinese requests
  std::string text;     // what it says
  const ManifestEntry* entry = nullptr;
};

// The clips of a language. English has every voice of the manifest (the food game's Chinese
// requests among them); another language has, in its folder, the lines spoken in English that
// its catalogue translates (a line it lacks is heard in English).
std::vector<LanguageVoice> languageVoices(const std::string& language,
                                          const std::vector<ManifestEntry>& manifest,
                                          const words::Catalogue& catalogue);

// The clip a voice is heard as in a language: the language's own when its catalogue says the
// line and the art has the clip, the English one otherwise (and any other sound as it is).
std::string heardClip(const std::string& clip, const std::string& language,
                      const words::Catalogue& catalogue);
// The clip of a spoken line asked for in a language, the child's or not: the line's place in
// that language's folder, English's too ("trainGame/music/en/032.mp3"). heardClip hears it in
// that language where the art has it, in English where it has not.
std::string clipIn(const std::string& clip, const std::string& language);
// The language that clip is heard in, so what is shown with it says the same words.
std::string heardLanguage(const std::string& clip, const std::string& language,
                          const words::Catalogue& catalogue);

// 16 hex digits: FNV-1a over the text's bytes.
std::string textHash(const std::string& text);

// One line of an index: the clip's file name in its folder, the hash of its words, how it
// was made (the generator's recipe, so a cached clip is made again when that changes) and,
// for a recorded clip, who recorded it.
struct VoiceRecord {
  std::string file;
  std::string hash;
  std::string made;
  std::string credit;
};

// Reads an index: "FILE HASH [made=\"...\"] [credit=\"...\"]" a line, # starts a comment.
// Lines that cannot be read are described in errors.
std::map<std::string, VoiceRecord> parseVoiceIndex(const std::string& text,
                                                   std::vector<std::string>* errors = nullptr);
std::string voiceIndexText(const std::vector<VoiceRecord>& records);

} // namespace assets
