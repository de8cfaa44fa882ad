// The checker on the generated pack, on a damaged copy of it, and on small made-up folders.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "assets/asset_checker.hpp"
#include "assets/manifest.hpp"

namespace fs = std::filesystem;

namespace {

fs::path packRoot() { return fs::path(assets::builtPackRoot()); }

// A fresh folder for one test, removed again when the test ends.
class Folder {
public:
  // Both removal and creation use the throwing overloads, so a folder that cannot be prepared
  // stops the test before it checks anything.
  Folder() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps apart two builds' runs of the same test on one machine. A table's
    // test is named "Rows/Suite" and "Test/3": one folder all the same, not one in another.
    std::string name = std::string("assets_") + test->test_suite_name() + "_" + test->name() + "_" +
                       std::to_string(getpid());
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = fs::path(testing::TempDir()) / name;
    // Process ids are reused, so a run that ended before its destructor may have left files under
    // this very name; they would show up in the report of the new run.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    // The overload with an error code is the one that doesn't report a failed removal by throwing;
    // an exception leaving a destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

// Creates the parent folders as needed and replaces what the file held. The text goes out by its
// length and in binary mode, so zero bytes inside a made-up PNG or MP3 arrive unchanged.
void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The first lines of the report that belong to one scene, from its header to the next.
std::string sceneSection(const std::string& report, const std::string& scene) {
  // An unknown scene gives an empty string, in which no expected text is found, so the caller's
  // check fails instead of matching a line of another scene. The last section has no header after
  // it and runs to the end of the report, closing summary included.
  auto start = report.find("[" + scene + "]");
  if (start == std::string::npos) return "";
  auto end = report.find("\n[", start + 1);
  return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A zero result alone would not show size warnings or unused files, since neither makes the check
// fail; the report's text is searched for them as well.
TEST(Checker, TheGeneratedPackPasses) {
  std::ostringstream report;
  EXPECT_EQ(assets::checkAssets(packRoot().string(), report), 0) << report.str();
  EXPECT_NE(report.str().find("OK: every file the game needs is there"), std::string::npos)
      << report.str();
  // The leading semicolon matters: "10 size warnings" contains "0 size warnings", but not "; 0
  // size warnings".
  EXPECT_NE(report.str().find("; 0 size warnings"), std::string::npos) << report.str();
  EXPECT_EQ(report.str().find("[unused]"), std::string::npos) << report.str();
  for (const auto& scene : assets::manifestScenes(assets::manifest()))
    EXPECT_NE(report.str().find("[" + scene + "] ok"), std::string::npos) << scene;
}

TEST(Checker, ArtWithoutTheBagPatternsPassesAndListsThem) {
  Folder copy;
  // Works on a copy, because the other tests read the same generated pack.
  fs::copy(packRoot() / "trainGame", copy.path() / "trainGame", fs::copy_options::recursive);
  const fs::path bags = copy.path() / "trainGame/find_bag";
  int removed = 0;
  for (const auto& file : fs::directory_iterator(bags)) {
    const std::string name = file.path().filename().string();
    // The two prefixes leave the plain colour pictures, such as find_bag_color3.png, where they
    // are.
    if (name.starts_with("find_bag_pattern") || name.starts_with("find_bag_color_pattern"))
      removed += fs::remove(file.path()) ? 1 : 0;
  }
  // Ties the files really deleted to the 23 the report must count below. If the pack gains or
  // loses a pattern, the test stops here rather than at a puzzling mismatch in the text.
  ASSERT_EQ(removed, 23);

  std::ostringstream out;
  EXPECT_EQ(assets::checkAssets(copy.path().string(), out), 0) << out.str();
  const std::string luggage = sceneSection(out.str(), "luggage");
  EXPECT_NE(luggage.find("(23 optional absent)"), std::string::npos) << luggage;
  EXPECT_NE(luggage.find("trainGame/find_bag/find_bag_pattern11.png"), std::string::npos)
      << luggage;
  EXPECT_NE(luggage.find("trainGame/find_bag/find_bag_color_pattern0.png"), std::string::npos)
      << luggage;
}

// The damages add up to the summary line: three deleted files plus the particle texture make 4
// missing, and the swapped bag picture makes 1 size warning. The misspelt file is listed as unused
// and counts in neither number.
TEST(Checker, ADamagedCopyFailsAndNamesEveryProblemUnderItsScene) {
  Folder copy;
  fs::copy(packRoot() / "trainGame", copy.path() / "trainGame", fs::copy_options::recursive);
  const fs::path game = copy.path() / "trainGame";
  fs::remove(game / "game_choose/qnt1/qnt_standby/qnt_standby4.png");
  fs::remove(game / "music/024.mp3");
  fs::remove(game / "puzzle/rain/puzzle_rain_pic7.png");
  fs::remove(game / "particle_dot.png");               // the texture star_cycle.plist names
  // The copy already holds find_bag_bag3.png, and copy_file reports an error for an existing
  // target unless told to overwrite it.
  fs::copy_file(game / "find_bag/find_bag_color3.png", // a 90x90 picture where a bag belongs
                game / "find_bag/find_bag_bag3.png", fs::copy_options::overwrite_existing);
  // The content is no PNG, yet the file adds nothing to the unreadable count: no manifest entry
  // names it, so it appears under "unused".
  writeFile(game / "find_bag/find_bag_bag01.png", "misspelt");

  std::ostringstream out;
  EXPECT_EQ(assets::checkAssets(copy.path().string(), out), 1);
  std::string report = out.str();
  EXPECT_NE(sceneSection(report, "hub")
                .find("missing: trainGame/game_choose/qnt1/qnt_standby/qnt_standby4.png"),
            std::string::npos)
      << report;
  EXPECT_NE(sceneSection(report, "luggage").find("missing: trainGame/music/024.mp3"),
            std::string::npos)
      << report;
  EXPECT_NE(
      sceneSection(report, "puzzle").find("missing: trainGame/puzzle/rain/puzzle_rain_pic7.png"),
      std::string::npos)
      << report;
  EXPECT_NE(sceneSection(report, "results").find("trainGame/particle_dot.png, which is missing"),
            std::string::npos)
      << report;
  EXPECT_NE(sceneSection(report, "luggage")
                .find("size 90x90, laid out for 200x180: trainGame/find_bag/find_bag_bag3.png"),
            std::string::npos)
      << report;
  EXPECT_NE(sceneSection(report, "unused").find("trainGame/find_bag/find_bag_bag01.png"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("FAILED: 4 files missing or unreadable; 1 size warnings"),
            std::string::npos)
      << report;
  // A scene that was not touched must still read ok, so problems may not spill over from one
  // section into another.
  EXPECT_NE(sceneSection(report, "energy").find("[energy] ok"), std::string::npos) << report;
}

// ---- Small folders ----------------------------------------------------------------------

const char* const kSmallManifest = "scene town\n"
                                   "picture trainGame/town/bg.png size=100x50\n"
                                   "anim trainGame/town/walk%d.png 1..2 size=20x20\n"
                                   "tone trainGame/town/ding.mp3 notes=C5/0.1\n"
                                   "tone trainGame/town/extra.mp3 notes=C5/0.1 optional\n"
                                   "particle trainGame/town/spark.plist texture=spark.png\n";

// Only a PNG's header: what a picture declares before any pixel.
std::string pngHeader(uint32_t width, uint32_t height) {
  // Builds 29 bytes: 8 of signature, 8 for the chunk's length and name, 8 for width and height, 5
  // for the format. No checksum or pixel data follows, so the size can be read but the picture
  // cannot be decoded.
  std::string data = "\x89PNG\r\n\x1a\n";
  // The explicit length is needed because the text starts with zero bytes; without it the string
  // would be empty. The chunk length 0x0d is 13: two sizes of 4 bytes and the 5 format bytes.
  data += std::string("\0\0\0\x0dIHDR", 8);
  // PNG stores numbers with the highest byte first: 310 is 0x136 and becomes 00 00 01 36.
  for (uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(char((value >> shift) & 0xff));
  data += std::string("\x08\x06\0\0\0", 5);
  return data;
}

// A whole PNG of that size, as a drawing program writes it.
std::string pngOfSize(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
  // The name holds just the process id, so each call in a process uses the same file. That works
  // while calls follow one another, since the file is read back and removed before returning.
  const fs::path file = fs::path(testing::TempDir()) / ("png_" + std::to_string(getpid()) + ".png");
  EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  fs::remove(file);
  return bytes.str();
}

// `frames` frames of MPEG-1 layer III at 128 kbit/s and 44.1 kHz: 417 bytes each, silent.
std::string mp3Frames(int frames) {
  // The length follows from the header: 144 * 128000 / 44100 is 417.96, cut to 417 because the
  // padding bit is off. The rows on damaged sounds count on this number, so header and length have
  // to change together.
  std::string frame("\xff\xfb\x90\x44", 4);
  frame.resize(417, '\0');
  std::string data;
  for (int i = 0; i < frames; ++i) data += frame;
  return data;
}

const char* const kSparkPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "<key>maxParticles</key><integer>10</integer>\n"
    "<key>textureFileName</key><string>spark.png</string>\n</dict>\n</plist>\n";

// Writes what kSmallManifest asks for except the optional extra.mp3. Six files result: the
// background, two frames, the sound, the particle file and the texture it names, which lies beside
// it.
void writeSmallPack(const fs::path& root) {
  writeFile(root / "trainGame/town/bg.png", pngOfSize(100, 50));
  writeFile(root / "trainGame/town/walk1.png", pngOfSize(20, 20));
  writeFile(root / "trainGame/town/walk2.png", pngOfSize(20, 20));
  writeFile(root / "trainGame/town/ding.mp3", mp3Frames(3));
  writeFile(root / "trainGame/town/spark.plist", kSparkPlist);
  writeFile(root / "trainGame/town/spark.png", pngOfSize(8, 8));
}

// Runs the checker against kSmallManifest instead of the game's own manifest. The report is
// replaced, not added to, so a test sees just its latest run.
int check(const fs::path& root, std::string& report) {
  std::ostringstream out;
  int result = assets::checkAssets(root.string(), assets::parseManifest(kSmallManifest), out);
  report = out.str();
  return result;
}

TEST(Checker, ACompleteFolderPassesAndAnAbsentOptionalFileIsOnlyNoted) {
  Folder folder;
  writeSmallPack(folder.path());
  std::string report;
  EXPECT_EQ(check(folder.path(), report), 0) << report;
  EXPECT_NE(report.find("[town] ok, 6 files (1 optional absent)"), std::string::npos) << report;
  EXPECT_NE(report.find("note, absent (not needed to play): trainGame/town/extra.mp3"),
            std::string::npos)
      << report;
}

// One way to spoil the small pack. The function gets the town folder, not the pack's root; result
// is the checker's expected return value, and line is text that must occur somewhere in the
// report.
struct Damage {
  std::string name;
  std::function<void(const fs::path&)> apply;
  int result;
  std::string line;
};

// How the row reads in the test's name.
void PrintTo(const Damage& row, std::ostream* out) { *out << row.name; }

class CheckerFinds : public testing::TestWithParam<Damage> {};

TEST_P(CheckerFinds, TheProblemAndWhetherItFails) {
  Folder folder;
  // Each row starts from a complete pack that would pass, so a failure comes from that row's
  // damage alone.
  writeSmallPack(folder.path());
  GetParam().apply(folder.path() / "trainGame/town");
  std::string report;
  EXPECT_EQ(check(folder.path(), report), GetParam().result) << report;
  EXPECT_NE(report.find(GetParam().line), std::string::npos) << report;
}

// Rows expecting 1 spoil something the manifest needs; rows expecting 0 are notes, warnings or
// entries it doesn't list. FrameUnlikeTheFirst is 21 wide against 20, within the size tolerance,
// but still reported because frames are cut to the first. The row names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Damages, CheckerFinds,
    testing::Values(
        Damage{"MissingFrame", [](const fs::path& town) { fs::remove(town / "walk2.png"); }, 1,
               "missing: trainGame/town/walk2.png"},
        Damage{"NotAPicture",
               [](const fs::path& town) { writeFile(town / "bg.png", "GIF89a...."); }, 1,
               "not a PNG picture: trainGame/town/bg.png"},
        Damage{"EmptySound", [](const fs::path& town) { writeFile(town / "ding.mp3", ""); }, 1,
               "empty sound: trainGame/town/ding.mp3"},
        Damage{"NotAnMp3",
               [](const fs::path& town) { writeFile(town / "ding.mp3", "RIFF....WAVE"); }, 1,
               "unusable sound, it is not MP3 audio"},
        Damage{"GarbageAfterAnId3Tag",
               [](const fs::path& town) {
                 // A well-formed tag of 12 bytes: a 10-byte header announcing 2 bytes of content,
                 // then those two. The tag alone must not pass for a sound; what follows it has to
                 // be MPEG audio.
                 writeFile(town / "ding.mp3",
                           std::string("ID3\x04\0\0\0\0\0\x02..", 12) + std::string(500, 'g'));
               },
               1, "unusable sound, it is not MP3 audio"},
        Damage{"Mp3CutShort",
               [](const fs::path& town) {
                 // Keeps 934 bytes: two whole frames and 100 bytes of the third, the numbers the
                 // message quotes.
                 writeFile(town / "ding.mp3", mp3Frames(3).substr(0, 417 * 2 + 100));
               },
               1, "unusable sound, it is cut short: its last frame needs 417 bytes, 100 are there"},
        Damage{"Mp3WithGarbageInside",
               [](const fs::path& town) {
                 // The garbage starts after two frames, at 2 * 417 = 834. The good frame behind it
                 // must not rescue the file.
                 writeFile(town / "ding.mp3", mp3Frames(2) + std::string(300, 'g') + mp3Frames(1));
               },
               1, "unusable sound, it is damaged: what follows byte 834 is not MPEG audio"},
        Damage{"Mp3WithClosingTag",
               [](const fs::path& town) {
                 // An ID3v1 tag is 128 bytes, "TAG" and 125 more, and may follow the last frame
                 // without counting as garbage.
                 writeFile(town / "ding.mp3", mp3Frames(2) + "TAG" + std::string(125, ' '));
               },
               0, "[town] ok"},
        Damage{"PngCutInHalf",
               [](const fs::path& town) {
                 const std::string png = pngOfSize(100, 50);
                 // The header survives with the right size, so the damage shows only when the
                 // pixels are decoded.
                 writeFile(town / "bg.png", png.substr(0, png.size() / 2));
               },
               1, "unusable picture, cannot be decoded"},
        Damage{"PngHeaderThenGarbage",
               [](const fs::path& town) {
                 // The declared 100x50 matches the manifest, so a check of the size alone would
                 // pass this file.
                 writeFile(town / "bg.png", pngHeader(100, 50) + std::string(4000, 'g'));
               },
               1, "unusable picture, cannot be decoded"},
        Damage{"DecompressionBomb",
               [](const fs::path& town) {
                 // At 4 bytes a pixel, 30000x30000 would need 3.6 GB. The expected message quotes
                 // the declared size, not a decoding error.
                 writeFile(town / "bg.png", pngHeader(30000, 30000) + std::string(2600, '\0'));
               },
               1,
               "unusable picture, the picture declares 30000x30000 pixels, more than the 4096 a "
               "side the game decodes: trainGame/town/bg.png"},
        Damage{"PictureIsAFifo",
               [](const fs::path& town) {
                 // mkfifo fails when the name exists, so the picture goes first. Opening a pipe
                 // for reading waits for a writer, and none ever comes here: a checker that simply
                 // opened it would hang.
                 fs::remove(town / "bg.png");
                 ASSERT_EQ(mkfifo((town / "bg.png").c_str(), 0644), 0);
               },
               1, "unreadable, it is a named pipe (FIFO), not a file: trainGame/town/bg.png"},
        Damage{"FirstFrameIsAFifo",
               [](const fs::path& town) {
                 // The first frame is also the measure for the later ones, so it gets a row of its
                 // own.
                 fs::remove(town / "walk1.png");
                 ASSERT_EQ(mkfifo((town / "walk1.png").c_str(), 0644), 0);
               },
               1, "unreadable, it is a named pipe (FIFO), not a file: trainGame/town/walk1.png"},
        Damage{"SoundIsALinkThatLoops",
               [](const fs::path& town) {
                 fs::remove(town / "ding.mp3");
                 // The link names itself, so following it never reaches a file.
                 fs::create_symlink("ding.mp3", town / "ding.mp3");
               },
               1, "unreadable, it is a symbolic link that loops: trainGame/town/ding.mp3"},
        Damage{"UnlistedLinkThatLoops",
               [](const fs::path& town) { fs::create_symlink("loop", town / "loop"); }, 0,
               "[town] ok"},
        Damage{"UnlistedFolderLinkThatLoops",
               [](const fs::path& town) {
                 fs::create_directories(town / "deep");
                 // A link's target is resolved from the link's own folder, so "../deep" leads back
                 // to deep itself, and a walk that followed it would never end. The next two links
                 // point at each other.
                 fs::create_symlink("../deep", town / "deep" / "again");
                 fs::create_symlink("a", town / "deep" / "b");
                 fs::create_symlink("b", town / "deep" / "a");
               },
               0, "[town] ok"},
        Damage{"UnlistedFifo",
               [](const fs::path& town) { ASSERT_EQ(mkfifo((town / "pipe").c_str(), 0644), 0); }, 0,
               "[town] ok"},
        Damage{"BrokenParticleFile",
               [](const fs::path& town) { writeFile(town / "spark.plist", "<plist><dict>"); }, 1,
               "particle file is not a property list: trainGame/town/spark.plist"},
        Damage{"ParticleWithoutTexture",
               [](const fs::path& town) {
                 writeFile(town / "spark.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\">"
                                                 "<dict><key>duration</key><real>1</real></dict>"
                                                 "</plist>");
               },
               1, "particle file names no texture (textureFileName)"},
        Damage{"ParticleTextureOutside",
               [](const fs::path& town) {
                 std::string text = kSparkPlist;
                 // The 9 is the length of "spark.png". From trainGame/town, three steps up end one
                 // folder above the pack's root.
                 text.replace(text.find("spark.png"), 9, "../../../x.png");
                 writeFile(town / "spark.plist", text);
               },
               1, "names a texture outside trainGame/"},
        Damage{"SlightlyOffSize",
               [](const fs::path& town) { writeFile(town / "bg.png", pngOfSize(109, 46)); }, 0,
               "[town] ok"},
        Damage{"FarOffSize",
               [](const fs::path& town) { writeFile(town / "bg.png", pngOfSize(200, 100)); }, 0,
               "warning, size 200x100, laid out for 100x50: trainGame/town/bg.png"},
        Damage{"FrameUnlikeTheFirst",
               [](const fs::path& town) { writeFile(town / "walk2.png", pngOfSize(21, 20)); }, 0,
               "but its first frame is 20x20 (frames are cut to the first)"}),
    [](const testing::TestParamInfo<Damage>& damage) { return damage.param.name; });

TEST(Checker, AFolderWithoutTrainGameFailsWithAHint) {
  Folder folder;
  fs::create_directories(folder.path() / "trainGame/town");
  std::ostringstream out;
  // Passing trainGame itself instead of its parent is answered with a hint; a folder that doesn't
  // exist, below, gets the plain message.
  EXPECT_EQ(assets::checkAssets((folder.path() / "trainGame").string(), out), 1);
  EXPECT_NE(out.str().find("Give the folder that holds trainGame/"), std::string::npos)
      << out.str();
  std::ostringstream none;
  EXPECT_EQ(assets::checkAssets((folder.path() / "nothing").string(), none), 1);
  EXPECT_NE(none.str().find("No trainGame folder in"), std::string::npos) << none.str();
}

struct Tolerance {
  int expected, actual;
  bool within;
};

// How the row reads in the test's name.
void PrintTo(const Tolerance& row, std::ostream* out) {
  *out << row.actual << " where " << row.expected << " is laid out";
}

class SizeTolerance : public testing::TestWithParam<Tolerance> {};

TEST_P(SizeTolerance, TenPercentAndAtLeastTwoPoints) {
  EXPECT_EQ(assets::sizeWithinTolerance(GetParam().expected, GetParam().actual), GetParam().within);
}

// The rows fix the limit on both sides. A tenth of 1024 is 102.4, and a difference of 103 (1127 or
// 921) still passes while 104 doesn't. A tenth of 10 is just 1, so the minimum of two applies: 12
// passes, 13 and 7 don't.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeTolerance,
                         testing::Values(Tolerance{1024, 1024, true}, Tolerance{1024, 1127, true},
                                         Tolerance{1024, 1128, false}, Tolerance{1024, 921, true},
                                         Tolerance{1024, 920, false}, Tolerance{10, 12, true},
                                         Tolerance{10, 13, false}, Tolerance{10, 7, false},
                                         Tolerance{310, 2 * 310, false}));

TEST(Checker, ReadsPictureSizesFromThePngHeader) {
  Folder folder;
  writeFile(folder.path() / "a.png", pngHeader(310, 230));
  // Twenty bytes end right after the width, before the height.
  writeFile(folder.path() / "short.png", pngHeader(310, 230).substr(0, 20));
  // Complete in form, but a width of zero is refused like an unreadable file.
  writeFile(folder.path() / "zero.png", pngHeader(0, 230));
  int width = 0, height = 0;
  EXPECT_TRUE(assets::readPngSize((folder.path() / "a.png").string(), width, height));
  EXPECT_EQ(width, 310);
  EXPECT_EQ(height, 230);
  EXPECT_FALSE(assets::readPngSize((folder.path() / "short.png").string(), width, height));
  EXPECT_FALSE(assets::readPngSize((folder.path() / "zero.png").string(), width, height));
  EXPECT_FALSE(assets::readPngSize((folder.path() / "absent.png").string(), width, height));
}

} // namespace
