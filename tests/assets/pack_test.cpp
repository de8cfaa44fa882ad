// What the generated placeholder pack holds: sounds the mixer can play, animations that
// move, buttons that change when pressed, particle files the emitter can read.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "assets/asset_checker.hpp"
#include "assets/manifest.hpp"

namespace fs = std::filesystem;

namespace {

// Joins a manifest path, which is relative to the pack, onto the root of the built pack. The tests
// below reach their files through it, so a changed root needs a change only here.
fs::path packFile(const std::string& path) { return fs::path(assets::builtPackRoot()) / path; }

// Reads the whole file as raw bytes; binary mode keeps picture data from being altered by newline
// translation. A file that cannot be opened gives an empty string instead of an error, so two
// missing files compare as equal.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Seconds from each narration clip's start to the next clip's start on the same platform.
const std::map<std::string, double> kNarrationGaps = {
    {"trainGame/music/002_01.mp3", 3.5}, {"trainGame/music/002_02.mp3", 2.0},
    {"trainGame/music/002_03.mp3", 2.0}, {"trainGame/music/003_01.mp3", 3.5},
    {"trainGame/music/003_02.mp3", 3.0}, {"trainGame/music/004_01.mp3", 3.5},
    {"trainGame/music/004_02.mp3", 4.0}, {"trainGame/music/005_01.mp3", 3.0},
    {"trainGame/music/005_02.mp3", 3.0}, {"trainGame/music/006_01.mp3", 3.0},
    {"trainGame/music/006_02.mp3", 3.5}, {"trainGame/music/007_01.mp3", 4.0},
    {"trainGame/music/007_02.mp3", 4.0}, {"trainGame/music/007_03.mp3", 4.0}};

TEST(Pack, EverySoundDecodesWithTheMixerAndLastsAMoment) {
  // The last argument 0 keeps a driver already set in the environment. This has to come before
  // SDL_Init, which picks the audio driver.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card needed to decode
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 1024), 0) << Mix_GetError();
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // The device may open with another rate, format or channel count than was asked for, and
  // Mix_LoadWAV converts each sound to what was opened. Lengths must therefore be worked out from
  // the queried values, not from the arguments above.
  Mix_QuerySpec(&frequency, &format, &channels);
  // SDL_AUDIO_BITSIZE gives the bits of one sample. At 22050 Hz, one channel and 16 bits this is
  // 22050 * 1 * 2 = 44100 bytes a second, so a chunk of 88200 bytes lasts 2 seconds.
  const double bytesPerSecond = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
  int sounds = 0;
  for (const auto& entry : assets::manifest()) {
    if (entry.kind != assets::AssetKind::Sound) continue;
    ++sounds;
    Mix_Chunk* chunk = Mix_LoadWAV(packFile(entry.path).string().c_str());
    ASSERT_NE(chunk, nullptr) << entry.path << ": " << Mix_GetError();
    double seconds = chunk->alen / bytesPerSecond;
    EXPECT_GT(seconds, 0.03) << entry.path;
    // A narration clip ends before the next one of its platform starts.
    auto gap = kNarrationGaps.find(entry.path);
    // Sounds without an entry in the table have only the general limits of 0.03 and 8 seconds to
    // keep.
    if (gap != kNarrationGaps.end()) {
      EXPECT_LT(seconds, gap->second) << entry.path;
    }
    EXPECT_LT(seconds, 8.0) << entry.path;
    Mix_FreeChunk(chunk);
  }
  // Without a lower bound, a manifest that lists no sounds would pass, since the loop would check
  // nothing.
  EXPECT_GT(sounds, 70);
  Mix_CloseAudio();
  SDL_Quit();
}

TEST(Pack, PicturesLoadAtTheirManifestSize) {
  // One picture of every line of the manifest is enough: a line's files are drawn alike.
  std::set<std::string> patterns;
  for (const auto& entry : assets::manifest()) {
    // The kind is tested first, so only pictures enter the set. The insert reports false for a
    // pattern seen before, which skips the later files of the same line.
    if (entry.kind != assets::AssetKind::Picture || !patterns.insert(entry.pattern).second)
      continue;
    SDL_Surface* surface = IMG_Load(packFile(entry.path).string().c_str());
    ASSERT_NE(surface, nullptr) << entry.path << ": " << IMG_GetError();
    EXPECT_EQ(surface->w, entry.width) << entry.path;
    EXPECT_EQ(surface->h, entry.height) << entry.path;
    SDL_FreeSurface(surface);
  }
}

// The hub's progress bar is the bar alone: the train that crosses it shows the leg's time, and
// nothing written under it stands still while the time goes by.
TEST(Pack, TheProgressBarHasNothingUnderItsTrack) {
  for (int frame = 1; frame <= 3; ++frame) {
    const std::string path =
        "trainGame/game_choose/scroll_bar/scroll_bar" + std::to_string(frame) + ".png";
    SDL_Surface* loaded = IMG_Load(packFile(path).string().c_str());
    ASSERT_NE(loaded, nullptr) << path;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, whatever
    // format the PNG was loaded in. The alpha lookup below depends on it.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(surface, nullptr);
    // Below the track (its lower edge at seven tenths of the height, with its outline).
    int drawn = 0;
    // Integer arithmetic: a picture 40 high is scanned from row 30, while its track ends at row
    // 28, which leaves the outline two rows.
    for (int y = surface->h * 3 / 4; y < surface->h; ++y) {
      // Rows are stepped by pitch, the length of a row in bytes, because a surface may pad its
      // rows beyond width * 4.
      const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      for (int x = 0; x < surface->w; ++x) drawn += row[x * 4 + 3] > 0 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 0) << path;
    SDL_FreeSurface(surface);
  }
}

TEST(Pack, EveryAnimationChangesFromFrameToFrame) {
  // Frames are gathered by pattern in manifest order, so the first two entries of each list are
  // the first two the manifest names.
  std::map<std::string, std::vector<std::string>> frames;
  for (const auto& entry : assets::manifest())
    if (entry.frameCount > 1) frames[entry.pattern].push_back(readFile(packFile(entry.path)));
  EXPECT_GT(frames.size(), 60u);
  for (const auto& [pattern, pictures] : frames) {
    // Compares file contents over the whole animation, not only neighbours. More than half must be
    // distinct: 8 frames need 5, as 5 * 2 = 10 reaches 9 while 4 * 2 = 8 does not.
    std::set<std::string> distinct(pictures.begin(), pictures.end());
    // Most frames differ from the one before; a short pause in a loop is fine.
    EXPECT_GE(distinct.size() * 2, pictures.size() + 1) << pattern;
    EXPECT_NE(pictures.front(), pictures[1]) << pattern;
  }
}

TEST(Pack, PressedButtonPicturesDifferFromTheirNormalOnes) {
  const std::pair<const char*, const char*> buttons[] = {
      {"trainGame/start/start_play.png", "trainGame/start/start_play_select.png"},
      {"trainGame/game_choose/game_choose_map.png",
       "trainGame/game_choose/game_choose_map_select.png"},
      {"trainGame/game_choose/map_start/map_start1.png",
       "trainGame/game_choose/map_start/map_start3.png"},
      {"trainGame/dress_up_trains/du_dress.png", "trainGame/dress_up_trains/du_dress_select.png"},
      {"trainGame/dress_up_trains/du_close.png", "trainGame/dress_up_trains/du_close_select.png"},
      {"trainGame/dress_up_trains/du_money.png", "trainGame/dress_up_trains/du_money_sel.png"},
      {"trainGame/dress_up_trains/du_money1.png", "trainGame/dress_up_trains/du_money1_sel.png"},
      {"trainGame/dress_up_trains/not_en_close.png",
       "trainGame/dress_up_trains/not_en_close_sel.png"},
      {"trainGame/puzzle/puzzle_start.png", "trainGame/puzzle/puzzle_start_selet.png"},
      {"trainGame/puzzle/puzzle_close.png", "trainGame/puzzle/puzzle_close_selet.png"},
  };
  // A pair must differ in its file bytes; the pictures are not decoded.
  for (const auto& [normal, selected] : buttons)
    EXPECT_NE(readFile(packFile(normal)), readFile(packFile(selected))) << selected;
  for (int key = 0; key <= 11; ++key)
    EXPECT_NE(readFile(packFile(
                  assets::expandPattern("trainGame/supplementary_energy/energy_num%d.png", key))),
              readFile(packFile(assets::expandPattern(
                  "trainGame/supplementary_energy/energy_select_num%d.png", key))))
        << key;
}

TEST(Pack, DigitPicturesAllDiffer) {
  const char* families[] = {"trainGame/game_choose/map_ui/map_num%d.png",
                            "trainGame/supplementary_energy/energy_number%d.png",
                            "trainGame/find_chair/find_chair_num%d.png",
                            "trainGame/wonderful/congratulations_num%d.png"};
  for (const char* family : families) {
    // Equal files collapse into one entry, so a single repeated digit leaves 9 and fails the
    // family.
    std::set<std::string> pictures;
    for (int digit = 0; digit <= 9; ++digit)
      pictures.insert(readFile(packFile(assets::expandPattern(family, digit))));
    EXPECT_EQ(pictures.size(), 10u) << family;
  }
}

// Finds the number that follows a key, written as real or integer. The key goes into the regex
// unescaped, so it must hold no special characters; the surrounding tags keep "speed" from
// matching "speedVariance".
double plistNumber(const std::string& text, const std::string& key) {
  std::smatch match;
  std::regex pattern("<key>" + key + "</key>\\s*<(real|integer)>([^<]*)</(real|integer)>");
  // NaN marks an absent key. It fails equality and ordering checks alike, so a missing value
  // cannot pass for 0.
  if (!std::regex_search(text, match, pattern)) return std::nan("");
  return std::stod(match[2]);
}

TEST(Pack, ParticleFilesCarryTheEmitterKeysAndBurstsEnd) {
  const char* keys[] = {"maxParticles",
                        "duration",
                        "particleLifespan",
                        "particleLifespanVariance",
                        "angle",
                        "angleVariance",
                        "speed",
                        "speedVariance",
                        "gravityx",
                        "gravityy",
                        "emitterType",
                        "startParticleSize",
                        "finishParticleSize",
                        "startColorRed",
                        "startColorGreen",
                        "startColorBlue",
                        "startColorAlpha",
                        "finishColorRed",
                        "finishColorGreen",
                        "finishColorBlue",
                        "finishColorAlpha",
                        "sourcePositionVariancex",
                        "sourcePositionVariancey",
                        "blendFuncSource",
                        "blendFuncDestination"};
  for (const auto& entry : assets::manifest()) {
    if (entry.kind != assets::AssetKind::Particle) continue;
    std::string text = readFile(packFile(entry.path));
    for (const char* key : keys)
      EXPECT_FALSE(std::isnan(plistNumber(text, key))) << entry.path << " " << key;
    EXPECT_EQ(plistNumber(text, "emitterType"), 0) << entry.path;
    // Matches the exact layout, a newline and one tab between key and string, so a writer that
    // indents differently fails here.
    EXPECT_NE(text.find("<key>textureFileName</key>\n\t<string>" + entry.attribute("texture") +
                        "</string>"),
              std::string::npos)
        << entry.path;
    // The texture name is resolved against the folder of the particle file itself.
    EXPECT_TRUE(
        fs::is_regular_file(packFile(entry.path).parent_path() / entry.attribute("texture")));
    double duration = plistNumber(text, "duration");
    // The longest a particle can live, variance included. One born as emission stops lasts that
    // much longer: a duration of 0.5 with a life of 1.0 + 0.25 ends at 1.75, within the 2 seconds
    // allowed.
    double life =
        plistNumber(text, "particleLifespan") + plistNumber(text, "particleLifespanVariance");
    // A negative duration means emission without end, which only this file may have; the others
    // must stop by themselves.
    if (entry.path == "trainGame/star_cycle.plist") {
      EXPECT_LT(duration, 0) << "the journey screen keeps its sparkle";
    } else {
      EXPECT_GT(duration, 0) << entry.path;
      EXPECT_LE(duration + life, 2.0) << entry.path;
    }
  }
}

} // namespace
