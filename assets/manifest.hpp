#pragma once
// The asset manifest: every file of the pack, read from assets/manifest.txt (its format
// is described at the top of that file). The text is built into the program, so the
// checker and the generator work without the source tree.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assets {

enum class AssetKind { Picture, Sound, Particle };

struct ManifestEntry {
  std::string path; // relative to the asset root, "trainGame/..."
  AssetKind kind = AssetKind::Picture;
  int width = 0; // pictures only, in design points
  int height = 0;
  std::string scene;
  bool optional = false; // named by the game but never loaded in play

  // Where the entry came from, for the generator and for messages.
  std::string keyword;                           // picture, anim, particle, voice or tone
  int number = 0;                                // the value put in for %d; 0 for a single file
  int frameCount = 0;                            // anim only: the animation's number of frames
  std::string pattern;                           // the path as written, with its %d
  int line = 0;                                  // line in the manifest text
  std::map<std::string, std::string> attributes; // key=value pairs; flags map to ""

  std::string attribute(const std::string& key, const std::string& fallback = "") const;
  bool hasFlag(const std::string& key) const { return attributes.count(key) != 0; }
};

// Parses a manifest text and expands its numbered patterns. Lines that cannot be read are
// skipped and described in errors (with their line number), if given.
std::vector<ManifestEntry> parseManifest(const std::string& text,
                                         std::vector<std::string>* errors = nullptr);

// The manifest built into the program, parsed once.
const std::string& manifestText();
const std::vector<ManifestEntry>& manifest();

// The scenes in the order they first appear in the manifest.
std::vector<std::string> manifestScenes(const std::vector<ManifestEntry>& entries);

// The entry of one path, for instance to learn a picture's laid-out size.
std::optional<ManifestEntry> findAsset(const std::string& path);

// Which of the parents' volumes a sound follows when played as an effect: "voice" or
// "effect" ("music" for a sound marked mix=music). Pictures and particles give "".
std::string soundMixOf(const ManifestEntry& entry);

// The game's line a voice says (words/lines.txt) and the language it says it in: its own
// path unless it names another with line=, in English unless lang=cmn (Chinese, "zh").
struct SpokenLine {
  std::string id;
  std::string language;
};
SpokenLine spokenLineOf(const ManifestEntry& entry);

// Puts a number in for the one %d of a pattern ("a%d.png", 3 gives "a3.png").
std::string expandPattern(const std::string& pattern, int number);

} // namespace assets
