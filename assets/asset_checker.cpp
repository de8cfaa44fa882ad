#include "assets/asset_checker.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace assets {

bool sizeWithinTolerance(int expected, int actual) {
  double allowed = std::max<double>(kSizeTolerancePoints, std::ceil(expected * kSizeTolerance));
  return std::abs(actual - expected) <= allowed;
}

bool readPngSize(const std::string& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (header[i] != signature[i]) return false;
  if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R')
    return false;
  auto bigEndian = [&](int at) {
    return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
           (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]);
  };
  uint32_t w = bigEndian(16), h = bigEndian(20);
  if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
  width = int(w);
  height = int(h);
  return true;
}

namespace {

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

// A particle file must be a property list that the emitter can draw: a dictionary that
// names a texture beside it (or carries its picture inside). Returns an empty text when
// usable, and the texture's path below the root in texturePath.
std::string particleProblem(const fs::path& root, const std::string& path,
                            std::string& texturePath) {
  std::string data;
  if (!readWholeFile(root / path, data) || data.empty()) return "cannot be read";
  if (data.size() > 64u * 1024u * 1024u) return "is too large for a particle file";
  plist_t top = nullptr;
  plist_from_memory(data.data(), uint32_t(data.size()), &top);
  if (!top) return "is not a property list";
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
      }
    } else if (!embedded) {
      problem = "names no texture (textureFileName)";
    }
  }
  plist_free(top);
  return problem;
}

bool looksLikeMp3(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[3] = {};
  if (!in.read(reinterpret_cast<char*>(head), 3)) return false;
  if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
  return head[0] == 0xff && (head[1] & 0xe0) == 0xe0; // an MPEG frame starts right away
}

void checkEntry(const fs::path& root, const ManifestEntry& entry,
                const std::map<std::string, std::pair<int, int>>& firstFrames,
                std::set<std::string>& textures, SceneReport& report) {
  ++report.files;
  fs::path file = root / entry.path;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    if (entry.optional)
      report.notes.push_back("absent (not needed to play): " + entry.path);
    else
      report.failures.push_back("missing: " + entry.path);
    return;
  }
  switch (entry.kind) {
  case AssetKind::Picture: {
    int width = 0, height = 0;
    if (!readPngSize(file.string(), width, height)) {
      report.failures.push_back("not a PNG picture: " + entry.path);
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
    if (fs::file_size(file, error) == 0 || error)
      report.failures.push_back("empty sound: " + entry.path);
    else if (!looksLikeMp3(file))
      report.warnings.push_back("does not look like an MP3: " + entry.path);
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

} // namespace

int checkAssets(const std::string& root, const std::vector<ManifestEntry>& entries,
                std::ostream& out) {
  fs::path rootPath(root);
  std::error_code error;
  if (!fs::is_directory(rootPath / "trainGame", error)) {
    out << "No trainGame folder in " << root << ".";
    if (rootPath.filename() == "trainGame" || rootPath.parent_path().filename() == "trainGame")
      out << " Give the folder that holds trainGame/, not trainGame/ itself.";
    out << "\n";
    return 1;
  }
  out << "Checking " << root << " against the game's " << entries.size() << " files\n";

  // Sizes of the first frames, to compare the later frames of each animation with.
  std::map<std::string, std::pair<int, int>> firstFrames;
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

  // Files the game never asks for are usually misspelt names of files it does ask for.
  std::set<std::string> known(textures);
  for (const auto& entry : entries) known.insert(entry.path);
  std::vector<std::string> unused;
  for (auto it = fs::recursive_directory_iterator(rootPath / "trainGame", error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename().string().rfind('.', 0) == 0) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    std::string relative = fs::relative(it->path(), rootPath).generic_string();
    if (!known.count(relative)) unused.push_back(relative);
  }
  if (!unused.empty()) {
    std::sort(unused.begin(), unused.end());
    out << "[unused] " << unused.size() << " files the game never loads (misspelt names?)\n";
    for (const auto& path : unused) out << "  " << path << "\n";
  }

  if (failures == 0)
    out << "OK: every file the game needs is there";
  else
    out << "FAILED: " << failures << " files missing or unreadable";
  out << "; " << warnings << " size warnings (sizes may differ by "
      << int(kSizeTolerance * 100 + 0.5) << " %, at least " << kSizeTolerancePoints
      << " points; they do not fail the check)\n";
  return failures == 0 ? 0 : 1;
}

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
