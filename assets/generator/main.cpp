// Writes the placeholder asset pack: asset_generator OUTPUT_ROOT [--jobs N]
// The pack is built in a folder beside trainGame/ and moved in when it is complete, so a
// failed or interrupted run never leaves half a pack behind.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assets/manifest.hpp"
#include "assets/voices.hpp"
#include "draw.hpp"
#include "particles.hpp"
#include "sound.hpp"
#include "web_icons.hpp"
#include "words/built_in.hpp"

namespace fs = std::filesystem;

namespace {

// Returns 2, so a wrong command line can be told apart from a failed run, which exits with 1.
int usage() {
  std::cerr << "usage: asset_generator OUTPUT_ROOT [--jobs N]\n"
               "       asset_generator --web-icons FOLDER\n"
               "Writes the placeholder pack to OUTPUT_ROOT/trainGame/, or the web page's icons.\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  // The web page's app icons, for the browser build.
  if (argc == 3 && std::string(argv[1]) == "--web-icons") {
    std::string error;
    if (generator::drawWebIcons(argv[2], error)) return 0;
    std::cerr << "web icons: " << error << "\n";
    return 1;
  }
  fs::path root = argv[1];
  // hardware_concurrency gives 0 when the machine's count is unknown, and the clamp turns that
  // into 1. A 16-thread machine gets 8, while --jobs may ask for up to 64.
  int parallel = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    // A closing --jobs with no number after it fails this test and ends in usage(). A value that
    // is not a number is read as 0 by atoi and becomes 1.
    if (option == "--jobs" && i + 1 < argc)
      parallel = std::clamp(std::atoi(argv[++i]), 1, 64);
    else
      return usage();
  }
  auto started = std::chrono::steady_clock::now();

  // Filled first by the manifest parser and later, through fail(), by the threads. It must be
  // empty when the work starts, because a single entry at the end throws the whole new pack away.
  std::vector<std::string> errors;
  std::vector<assets::ManifestEntry> entries =
      assets::parseManifest(assets::manifestText(), &errors);
  // A faulty manifest stops the run before anything on the disk is touched.
  if (!errors.empty()) {
    for (const auto& error : errors) std::cerr << "manifest " << error << "\n";
    return 1;
  }

  // Kept under root, like the final pack, so the move at the end is a rename and not a copy of
  // every file.
  fs::path partial = root / ".asset_pack.partial"; // holds the new trainGame/ until it is whole
  fs::path work = root / ".asset_pack.work";
  std::error_code fsError;
  // Clears what an interrupted run left behind; old files in the partial folder would otherwise be
  // moved into the new pack.
  fs::remove_all(partial, fsError);
  fs::remove_all(work, fsError);
  fs::create_directories(work, fsError);
  // A set, so a folder shared by many entries is made once.
  std::set<fs::path> folders;
  for (const auto& entry : entries) folders.insert((partial / entry.path).parent_path());
  for (const auto& folder : folders) fs::create_directories(folder, fsError);
  if (fsError) {
    std::cerr << "cannot make the pack's folders in " << root << ": " << fsError.message() << "\n";
    return 1;
  }

  // The painters and the encoder thread can fail at the same moment, so from here until they are
  // joined errors is changed only through fail().
  std::mutex errorLock;
  auto fail = [&](const std::string& error) {
    std::lock_guard<std::mutex> hold(errorLock);
    errors.push_back(error);
  };

  // Sounds: the encoders run as child processes while the pictures are drawn.
  std::vector<generator::ProcessJob> soundJobs;
  // Points into entries, which must not grow or be reordered while the painters run.
  std::vector<const assets::ManifestEntry*> pictures;
  // Textures already asked for. Several effects may name the same one, and it is drawn only for
  // the first.
  std::set<std::string> textures;
  size_t particleCount = 0;
  for (const auto& entry : entries) {
    std::string error;
    // Tested before the kind, so a voice entry never reaches the code that reads notes.
    if (entry.keyword == "voice") {
      continue; // below, in every language
    } else if (entry.kind == assets::AssetKind::Sound) {
      generator::ProcessJob job;
      // The number of jobs so far names the work file: 0.wav, 1.wav and so on. The voices below go
      // on with the same count, so no two jobs share a file.
      std::string wav = (work / (std::to_string(soundJobs.size()) + ".wav")).string();
      if (generator::soundJob(entry, (partial / entry.path).string(), wav, job, error))
        soundJobs.push_back(std::move(job));
      else
        fail(entry.path + ": " + error);
    } else if (entry.kind == assets::AssetKind::Picture) {
      pictures.push_back(&entry);
    } else {
      ++particleCount;
      if (!generator::writeParticleFile(entry, (partial / entry.path).string(), error)) fail(error);
      // An effect's texture is placed in the same folder as the effect's own file.
      fs::path texture = (partial / entry.path).parent_path() / entry.attribute("texture");
      if (textures.insert(texture.string()).second &&
          !generator::drawParticleTexture(entry.attribute("texture"), texture.string(), error))
        fail(error);
    }
  }
  // Voices: every language's, each in its folder with the index of what it says. A clip of
  // the last pack whose words and recipe are the same is kept rather than spoken again.
  std::map<fs::path, std::vector<assets::VoiceRecord>> indexes;
  // The last pack's indexes, by folder, each read and parsed when the first voice of its folder
  // comes up.
  std::map<fs::path, std::map<std::string, assets::VoiceRecord>> lastIndexes;
  size_t voicesKept = 0;
  const words::Catalogue& catalogue = words::builtIn();
  for (const std::string& language : catalogue.languages()) {
    for (const auto& voice : assets::languageVoices(language, entries, catalogue)) {
      const fs::path out = partial / voice.path, last = root / voice.path;
      fs::create_directories(out.parent_path(), fsError);
      const assets::VoiceRecord record{out.filename().string(), assets::textHash(voice.text),
                                       generator::voiceRecipe(voice), ""};
      // Noted whether the clip is then kept or spoken, since the new index has to cover both.
      indexes[out.parent_path()].push_back(record);
      if (!lastIndexes.count(last.parent_path())) {
        std::ifstream in(last.parent_path() / assets::kVoiceIndexFile, std::ios::binary);
        std::stringstream text;
        // With no earlier pack the file does not open, and the text to parse is simply empty.
        text << in.rdbuf();
        lastIndexes[last.parent_path()] = assets::parseVoiceIndex(text.str());
      }
      const auto& lastIndex = lastIndexes[last.parent_path()];
      const auto before = lastIndex.find(record.file);
      std::error_code copyError;
      // The copy comes last because it is the only test that writes. If it fails, the clip is
      // spoken again. Copying rather than moving leaves the last pack whole should this run fail
      // later.
      if (before != lastIndex.end() && before->second.hash == record.hash &&
          before->second.made == record.made && fs::is_regular_file(last, copyError) &&
          fs::copy_file(last, out, copyError)) {
        ++voicesKept;
        continue;
      }
      std::string wav = (work / (std::to_string(soundJobs.size()) + ".wav")).string();
      soundJobs.push_back(generator::voiceJob(voice, out.string(), wav));
    }
  }
  if (fsError) fail("cannot make the voices' folders: " + fsError.message());

  // Started only once soundJobs is complete: the thread reads the list by reference without a
  // lock, so nothing may be added after this.
  std::thread encoders([&] {
    for (const auto& failure : generator::runJobs(soundJobs, parallel)) fail(failure);
  });

  // Sized beforehand so that each painter writes only to its picture's own slot. That needs no
  // lock and keeps the label list in manifest order, whichever thread finishes first.
  std::vector<std::vector<generator::LabelBox>> labels(pictures.size());
  std::atomic<size_t> nextPicture{0};
  std::vector<std::thread> painters;
  for (int i = 0; i < parallel; ++i)
    painters.emplace_back([&] {
      // The atomic counter hands out each index once. With 3 pictures and 2 painters the indexes
      // 0, 1 and 2 are drawn, and 3 and 4 end the two loops.
      for (size_t at = nextPicture++; at < pictures.size(); at = nextPicture++) {
        std::string error;
        const auto& entry = *pictures[at];
        if (!generator::drawPicture(entry, (partial / entry.path).string(), labels[at], error))
          fail(error);
      }
    });
  for (auto& painter : painters) painter.join();
  // After both joins no other thread touches errors or labels, so they are read below without the
  // lock. The work folder may go only now, as the encoders read from it.
  encoders.join();
  fs::remove_all(work, fsError);

  if (!errors.empty()) {
    for (const auto& error : errors) std::cerr << "asset_generator: " << error << "\n";
    // Only the partial folder is dropped; the pack of the last good run has not been touched yet.
    fs::remove_all(partial, fsError);
    return 1;
  }
  for (const auto& [folder, records] : indexes) {
    std::ofstream index(folder / assets::kVoiceIndexFile, std::ios::binary);
    index << assets::voiceIndexText(records);
    if (!index) {
      std::cerr << "cannot write the index of the voices in " << folder << "\n";
      fs::remove_all(partial, fsError);
      return 1;
    }
  }
  {
    std::ofstream list(partial / generator::kLabelListFile);
    char box[64];
    for (size_t i = 0; i < pictures.size(); ++i)
      for (const auto& label : labels[i]) {
        // Rounds the box to whole numbers, so 12.6 is listed as 13. Tabs separate the path, the
        // box and the text.
        std::snprintf(box, sizeof box, "%.0f %.0f %.0f %.0f", label.x, label.y, label.w, label.h);
        list << pictures[i]->path << '\t' << box << '\t' << label.text << '\n';
      }
    if (!list) {
      std::cerr << "cannot write the list of labels in " << partial << "\n";
      fs::remove_all(partial, fsError);
      return 1;
    }
  }
  fs::path pack = root / "trainGame";
  // A rename cannot replace a folder that still has files in it, so the old pack has to go first.
  fs::remove_all(pack, fsError);
  fs::rename(partial / "trainGame", pack, fsError);
  if (!fsError)
    fs::rename(partial / generator::kLabelListFile, root / generator::kLabelListFile, fsError);
  // A separate code, so that a clean-up that succeeds does not wipe out a failed move before it is
  // reported.
  std::error_code cleanupError;
  fs::remove_all(partial, cleanupError);
  if (fsError) {
    std::cerr << "cannot move the pack into " << pack << ": " << fsError.message() << "\n";
    return 1;
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The sounds made include the newly spoken voices, because both kinds of job sit in soundJobs.
  std::printf("Placeholder pack in %s: %zu pictures, %zu sounds made and %zu voices kept from the "
              "last pack, %zu particle effects, %.1f s\n",
              pack.string().c_str(), pictures.size(), soundJobs.size(), voicesKept, particleCount,
              seconds);
  return 0;
}
