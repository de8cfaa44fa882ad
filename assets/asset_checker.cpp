/*
 * Checks an asset folder against the manifest, prints what it finds and returns 0 when no file
 * failed, 1 otherwise. checkAssets measures the first frame of each animation, then passes each
 * scene's entries to checkEntry, which fills a SceneReport for printScene. checkVoices follows
 * with each language's clips, and a last walk of trainGame/ lists files that were not asked for.
 * That walk must come after the scenes, because checkEntry gathers the textures that particle
 * files name. Failures decide the result; size warnings, stale clips and unused files are only
 * printed.
 */
#include "assets/asset_checker.hpp"

#include <SDL_image.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "assets/voices.hpp"
#include "engine/picture_limits.hpp"
#include "words/built_in.hpp"

namespace fs = std::filesystem;

namespace assets {

// The allowance is the larger of a flat number of points and a share of the expected size, rounded
// up. Where the share of 10.2 is the larger, a difference of 11 still passes.
bool sizeWithinTolerance(int expected, int actual) {
  double allowed = std::max<double>(kSizeTolerancePoints, std::ceil(expected * kSizeTolerance));
  return std::abs(actual - expected) <= allowed;
}

// Reads just the first 24 bytes: the signature, then the start of the IHDR chunk, which comes
// first in a PNG. When it returns false, width and height are untouched.
bool readPngSize(const std::string& file, int& width, int& height) {
  // A FIFO would never end the read.
  if (!engine::notARegularFile(file).empty()) return false;
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (header[i] != signature[i]) return false;
  if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R')
    return false;
  // PNG numbers are stored high byte first: 00 00 02 80 at offset 16 is a width of 640.
  auto bigEndian = [&](int at) {
    return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
           (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
  };
  uint32_t w = bigEndian(16), h = bigEndian(20);
  // The upper bound also keeps the casts to int below lossless.
  if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
  width = int(w);
  height = int(h);
  return true;
}

namespace {

// One scene's findings, filled by checkEntry and written by printScene. Notes leave the scene ok,
// warnings take the ok away, and failures also count towards the exit status.
struct SceneReport {
  std::vector<std::string> failures; // missing or unreadable: the check fails
  std::vector<std::string> warnings; // sizes
  std::vector<std::string> notes;    // optional files that are absent
  int files = 0;
};

std::string sizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

bool readWholeFile(const fs::path& file, std::string& data) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Decodes the whole picture, as the game will: empty with its size when it can be used.
std::string pictureDecodeProblem(const fs::path& file, int& width, int& height) {
  // The limits are tested before IMG_Load, so a picture that pictureProblem turns down is not
  // decoded at all.
  if (std::string problem = engine::pictureProblem(file.string()); !problem.empty()) return problem;
  SDL_Surface* picture = IMG_Load(file.string().c_str());
  if (!picture) return std::string("cannot be decoded: ") + IMG_GetError();
  width = picture->w;
  height = picture->h;
  SDL_FreeSurface(picture);
  return {};
}

// A particle file must be a property list that the emitter can draw: a dictionary that
// names a texture beside it (or carries its picture inside). Returns an empty text when
// usable, and the texture's path below the root in texturePath.
std::string particleProblem(const fs::path& root, const std::string& path,
                            std::string& texturePath) {
  std::string data;
  if (!readWholeFile(root / path, data) || data.empty()) return "cannot be read";
  // The bound also keeps the size within the uint32_t that plist_from_memory is given.
  if (data.size() > 64u * 1024u * 1024u) return "is too large for a particle file";
  plist_t top = nullptr;
  plist_from_memory(data.data(), uint32_t(data.size()), &top);
  if (!top) return "is not a property list";
  // From here on what is wrong is stored in problem, not returned, so that every path reaches
  // plist_free.
  std::string problem;
  if (plist_get_node_type(top) != PLIST_DICT) {
    problem = "is not a property-list dictionary";
  } else {
    plist_t name = plist_dict_get_item(top, "textureFileName");
    std::string textureName;
    if (name && plist_get_node_type(name) == PLIST_STRING) {
      char* value = nullptr;
      plist_get_string_val(name, &value);
      if (value) textureName = value;
      free(value);
    }
    bool embedded = plist_dict_get_item(top, "textureImageData") != nullptr;
    if (!textureName.empty()) {
      // The name is taken from the particle file's folder and normalised as text:
      // trainGame/fx/a.plist naming ../b.png gives trainGame/b.png, while ../../b.png gives b.png
      // and fails the prefix test.
      fs::path texture = fs::path(path).parent_path() / textureName;
      texturePath = texture.lexically_normal().generic_string();
      if (texturePath.rfind("trainGame/", 0) != 0)
        problem = "names a texture outside trainGame/: " + textureName;
      else if (!fs::is_regular_file(root / texturePath))
        problem = "names the texture " + texturePath + ", which is missing";
      else {
        int width = 0, height = 0;
        if (!readPngSize((root / texturePath).string(), width, height))
          problem = "names the texture " + texturePath + ", which is not a PNG picture";
        else if (std::string unusable = pictureDecodeProblem(root / texturePath, width, height);
                 !unusable.empty())
          problem = "names the texture " + texturePath + ", which " + unusable;
      }
    } else if (!embedded) {
      problem = "names no texture (textureFileName)";
    }
  }
  plist_free(top);
  return problem;
}

// The length in bytes of the MPEG audio frame whose header starts at `at`, or 0 when no
// frame header is there.
size_t mpegFrameLength(const std::string& data, size_t at) {
  if (at + 4 > data.size()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(data[at + i]); };
  if (byte(0) != 0xff || (byte(1) & 0xe0) != 0xe0) return 0;
  const int version = (byte(1) >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
  const int layer = 4 - ((byte(1) >> 1) & 3);
  const int bitrateIndex = byte(2) >> 4;
  const int rateIndex = (byte(2) >> 2) & 3;
  // Reserved values and bitrate index 0, which states no bitrate, give no length to step by.
  // Turning them down here also keeps the lookups below in range: layer - 1 and rateIndex are then
  // 0 to 2.
  if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
    return 0;
  static const int kBitrates[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static const int kRates[3] = {44100, 48000, 32000};
  const bool first = version == 3;
  // The table holds the rates of version 1; version 2 halves them and 2.5 quarters them, so 44100
  // becomes 22050 or 11025.
  const int rate = kRates[rateIndex] >> (first ? 0 : version == 2 ? 1 : 2);
  const int bitrate = kBitrates[first ? 0 : 1][layer - 1][bitrateIndex] * 1000;
  const int padding = (byte(2) >> 1) & 1;
  if (layer == 1) return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
  // Layer III of versions 2 and 2.5 has half as many samples in a frame, hence 72. In version 1,
  // 128000 bits a second at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes after the integer
  // division, or 418 with padding.
  const int perFrame = layer == 3 && !first ? 72 : 144;
  return static_cast<size_t>(perFrame * bitrate / rate + padding);
}

// Walks the MP3's frames from end to end, as a player would: empty when every byte after
// the tag is a whole frame (a tag or zeros may close the file), otherwise what is wrong.
std::string soundProblem(const fs::path& file) {
  std::string data;
  if (!readWholeFile(file, data)) return "cannot be read";
  if (data.empty()) return "is empty";
  size_t at = 0;
  if (data.compare(0, 3, "ID3") == 0 && data.size() >= 10) {
    size_t tag = 0;
    // The tag's length has seven bits to a byte and leaves out the ten-byte header: 00 00 02 01 is
    // 2 * 128 + 1 = 257, so the sound starts at byte 267, or at 277 when the footer flag is set.
    for (int i = 6; i < 10; ++i) tag = (tag << 7) | (static_cast<unsigned char>(data[i]) & 0x7f);
    at = 10 + tag + ((static_cast<unsigned char>(data[5]) & 0x10) ? 10 : 0);
  }
  size_t frames = 0;
  while (at < data.size()) {
    const size_t length = mpegFrameLength(data, at);
    if (length == 0) {
      // The walk may still end well here: at an ID3v1 or APE tag, or when zeros fill the rest.
      // That holds only after at least one frame, so a file of zeros alone is not taken for sound.
      // What follows the start of such a tag is not examined.
      const bool closingTag = data.compare(at, 3, "TAG") == 0 ||
                              data.compare(at, 8, "APETAGEX") == 0 ||
                              data.find_first_not_of('\0', at) == std::string::npos;
      if (frames > 0 && closingTag) break;
      return frames == 0
                 ? "is not MP3 audio (no MPEG audio frame where the sound should start)"
                 : "is damaged: what follows byte " + std::to_string(at) + " is not MPEG audio";
    }
    if (at + length > data.size())
      return "is cut short: its last frame needs " + std::to_string(length) + " bytes, " +
             std::to_string(data.size() - at) + " are there";
    at += length;
    ++frames;
  }
  // Reached when the opening tag's stated length runs to the end of the file or past it, which
  // leaves the loop nothing to walk.
  if (frames == 0) return "holds no MPEG audio frames";
  return {};
}

// Adds at most one failure for an entry, so the total in checkAssets is a count of files. A
// texture's path goes into textures even when the texture is unusable, which keeps it off the
// unused list.
void checkEntry(const fs::path& root, const ManifestEntry& entry,
                const std::map<std::string, std::pair<int, int>>& firstFrames,
                std::set<std::string>& textures, SceneReport& report) {
  ++report.files;
  fs::path file = root / entry.path;
  std::error_code error;
  const std::string notAFile = engine::notARegularFile(file.string());
  // The exact text matters: only an absent file may be excused as optional. checkVoices makes the
  // same comparison, so a change of wording in notARegularFile must be followed in both.
  if (notAFile == "does not exist") {
    if (entry.optional)
      report.notes.push_back("absent (not needed to play): " + entry.path);
    else
      report.failures.push_back("missing: " + entry.path);
    return;
  }
  if (!notAFile.empty()) {
    // The game opens only regular files: a FIFO or a looping link is as good as missing.
    report.failures.push_back("unreadable, it " + notAFile + ": " + entry.path);
    return;
  }
  switch (entry.kind) {
  case AssetKind::Picture: {
    int width = 0, height = 0;
    if (!readPngSize(file.string(), width, height)) {
      report.failures.push_back("not a PNG picture: " + entry.path);
      return;
    }
    if (std::string problem = pictureDecodeProblem(file, width, height); !problem.empty()) {
      report.failures.push_back("unusable picture, " + problem + ": " + entry.path);
      return;
    }
    if (!sizeWithinTolerance(entry.width, width) || !sizeWithinTolerance(entry.height, height))
      report.warnings.push_back("size " + sizeText(width, height) + ", laid out for " +
                                sizeText(entry.width, entry.height) + ": " + entry.path);
    if (entry.frameCount > 0 && entry.number > 1) {
      auto first = firstFrames.find(entry.pattern);
      if (first != firstFrames.end() &&
          (first->second.first != width || first->second.second != height))
        report.warnings.push_back("size " + sizeText(width, height) + ", but its first frame is " +
                                  sizeText(first->second.first, first->second.second) +
                                  " (frames are cut to the first): " + entry.path);
    }
    break;
  }
  case AssetKind::Sound:
    // file_size runs first and sets error for the test on its right. A failed call returns a huge
    // number, not 0, so the size alone would not show it.
    if (fs::file_size(file, error) == 0 || error)
      report.failures.push_back("empty sound: " + entry.path);
    else if (std::string problem = soundProblem(file); !problem.empty())
      report.failures.push_back("unusable sound, it " + problem + ": " + entry.path);
    break;
  case AssetKind::Particle: {
    std::string texturePath;
    std::string problem = particleProblem(root, entry.path, texturePath);
    if (!texturePath.empty()) textures.insert(texturePath);
    if (!problem.empty()) report.failures.push_back("particle file " + problem + ": " + entry.path);
    break;
  }
  }
}

void printScene(const std::string& scene, const SceneReport& report, std::ostream& out) {
  out << "[" << scene << "] ";
  if (report.failures.empty() && report.warnings.empty()) {
    out << "ok, " << report.files << " files";
    if (!report.notes.empty()) out << " (" << report.notes.size() << " optional absent)";
    out << "\n";
  } else {
    out << report.failures.size() << " missing or unreadable, " << report.warnings.size()
        << " size warnings, of " << report.files << " files\n";
  }
  for (const auto& line : report.failures) out << "  " << line << "\n";
  for (const auto& line : report.warnings) out << "  warning, " << line << "\n";
  for (const auto& line : report.notes) out << "  note, " << line << "\n";
}

// Each language's voices: which clips are missing (heard in English), unreadable, or stale
// against the words they should say, and who recorded them where a pack says so. English's
// missing and unreadable clips are its scenes' own failures, listed above.
size_t checkVoices(const fs::path& root, const std::vector<ManifestEntry>& entries,
                   std::ostream& out) {
  size_t failures = 0;
  const auto& catalogue = words::builtIn();
  for (const std::string& language : catalogue.languages()) {
    const bool english = language == words::Catalogue::kSourceLanguage;
    // One parsed index for each folder, read when the folder's first clip comes up. An empty
    // optional remembers that none could be read, so its clips are listed as unindexed, not stale.
    std::map<fs::path, std::optional<std::map<std::string, VoiceRecord>>> indexes;
    std::vector<std::string> missing, unreadable, stale, credits, unindexed;
    const auto voices = languageVoices(language, entries, catalogue);
    for (const LanguageVoice& voice : voices) {
      const fs::path file = root / voice.path;
      const fs::path folder = file.parent_path();
      if (!indexes.count(folder)) {
        std::string text;
        indexes[folder] = readWholeFile(folder / kVoiceIndexFile, text)
                              ? std::optional(parseVoiceIndex(text))
                              : std::nullopt;
      }
      const auto& index = indexes[folder];
      const std::string notAFile = engine::notARegularFile(file.string());
      if (notAFile == "does not exist") {
        if (!english) missing.push_back(voice.path);
        continue;
      }
      const std::string problem = notAFile.empty() ? soundProblem(file) : notAFile;
      if (!problem.empty()) {
        if (!english) unreadable.push_back(voice.path + " " + problem);
        continue;
      }
      if (!index) {
        unindexed.push_back(voice.path);
        continue;
      }
      // A clip is stale when the index has no record of it or the recorded hash is not that of its
      // present words, so editing a line's text brings its old recording up here.
      const auto record = index->find(file.filename().string());
      if (record == index->end() || record->second.hash != textHash(voice.text))
        stale.push_back(voice.path + " (should say \"" + voice.text + "\")");
      else if (!record->second.credit.empty())
        credits.push_back(voice.path + ": " + record->second.credit);
    }
    failures += unreadable.size();
    // One line stands for a list of nothing but missing clips. With no voices at all 0 == 0 would
    // hold too, so that case is kept out and prints zero counts.
    if (!english && !voices.empty() && missing.size() == voices.size()) {
      out << "[voices " << language << "] none: every line is heard in English\n";
      continue;
    }
    out << "[voices " << language << "] " << voices.size() << " clips: " << missing.size()
        << " missing (heard in English), " << unreadable.size() << " unreadable, " << stale.size()
        << " stale\n";
    for (const auto& line : missing) out << "  missing, " << line << "\n";
    for (const auto& line : unreadable) out << "  " << line << "\n";
    for (const auto& line : stale) out << "  stale, " << line << "\n";
    if (!unindexed.empty())
      out << "  note, " << unindexed.size() << " clips without an index (" << kVoiceIndexFile
          << "), so what they say cannot be checked\n";
    for (const auto& line : credits) out << "  credit, " << line << "\n";
  }
  return failures;
}

} // namespace

int checkAssets(const std::string& root, const std::vector<ManifestEntry>& entries,
                std::ostream& out) {
  fs::path rootPath(root);
  std::error_code error;
  if (!fs::is_directory(rootPath / "trainGame", error)) {
    out << "No trainGame folder in " << root << ".";
    // The second test is for a trailing slash: the path x/trainGame/ has an empty filename, and
    // its parent path ends in trainGame.
    if (rootPath.filename() == "trainGame" || rootPath.parent_path().filename() == "trainGame")
      out << " Give the folder that holds trainGame/, not trainGame/ itself.";
    out << "\n";
    return 1;
  }
  out << "Checking " << root << " against the game's " << entries.size() << " files\n";

  // Sizes of the first frames, to compare the later frames of each animation with.
  std::map<std::string, std::pair<int, int>> firstFrames;
  // A pass of its own, so that a first frame's size is known wherever it stands in the manifest.
  // One that cannot be measured gets no entry, and checkEntry then skips the comparison.
  for (const auto& entry : entries) {
    int width = 0, height = 0;
    if (entry.frameCount > 0 && entry.number == 1 &&
        readPngSize((rootPath / entry.path).string(), width, height))
      firstFrames[entry.pattern] = {width, height};
  }

  std::set<std::string> textures;
  size_t failures = 0, warnings = 0;
  for (const auto& scene : manifestScenes(entries)) {
    SceneReport report;
    for (const auto& entry : entries)
      if (entry.scene == scene) checkEntry(rootPath, entry, firstFrames, textures, report);
    printScene(scene, report, out);
    failures += report.failures.size();
    warnings += report.warnings.size();
  }

  failures += checkVoices(rootPath, entries, out);

  // Files the game never asks for are usually misspelt names of files it does ask for.
  std::set<std::string> known(textures);
  for (const auto& entry : entries) known.insert(entry.path);
  // Every language's voices, and the index of what each folder's clips say.
  for (const auto& language : words::builtIn().languages()) {
    for (const auto& voice : languageVoices(language, entries, words::builtIn())) {
      known.insert(voice.path);
      known.insert((fs::path(voice.path).parent_path() / kVoiceIndexFile).generic_string());
    }
  }
  std::vector<std::string> unused;
  for (auto it = fs::recursive_directory_iterator(rootPath / "trainGame", error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Asked with an error code throughout: a link that loops must not end the check.
    std::error_code kind;
    // Names that start with a dot are passed over, and such a folder is not entered either, or its
    // contents would be listed as unused.
    if (it->path().filename().string().rfind('.', 0) == 0) {
      if (it->is_directory(kind)) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(kind)) continue;
    // Relative to the root and with forward slashes, so that the text can be compared with the
    // paths in known.
    std::string relative = it->path().lexically_relative(rootPath).generic_string();
    if (!known.count(relative)) unused.push_back(relative);
  }
  if (!unused.empty()) {
    // The walk comes in no fixed order; sorting makes the list the same from run to run.
    std::sort(unused.begin(), unused.end());
    out << "[unused] " << unused.size() << " files the game never loads (misspelt names?)\n";
    for (const auto& path : unused) out << "  " << path << "\n";
  }

  if (failures == 0)
    out << "OK: every file the game needs is there";
  else
    out << "FAILED: " << failures << " files missing or unreadable";
  // Adding 0.5 rounds to the nearest whole per cent, because int() cuts off: 0.29 * 100 comes out
  // just under 29 and would print as 28.
  out << "; " << warnings << " size warnings (sizes may differ by "
      << int(kSizeTolerance * 100 + 0.5) << " %, at least " << kSizeTolerancePoints
      << " points; they do not fail the check)\n";
  return failures == 0 ? 0 : 1;
}

// The path is fixed at build time when the build defines one; otherwise it is relative, and so
// depends on the folder the program runs in.
std::string builtPackRoot() {
#ifdef TRAIN_GAME_BUILT_PACK_ROOT
  return TRAIN_GAME_BUILT_PACK_ROOT;
#else
  return "assets";
#endif
}

int checkAssets(const std::string& root, std::ostream& out) {
  return checkAssets(root, manifest(), out);
}

} // namespace assets
