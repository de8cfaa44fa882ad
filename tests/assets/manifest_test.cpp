// The manifest's line format, and what the game's own manifest promises about its files.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "assets/manifest.hpp"

namespace {

using assets::AssetKind;
using assets::ManifestEntry;

// Keeps the order and any repeats of the entries, so one comparison with an expected list checks
// which files were listed, how often and in what order.
std::vector<std::string> pathsOf(const std::vector<ManifestEntry>& entries) {
  std::vector<std::string> paths;
  for (const auto& entry : entries) paths.push_back(entry.path);
  return paths;
}

// One row: manifest lines without their scene line, which the test puts in front, and the paths
// they must yield, in the order the parser returns them.
struct ExpandCase {
  std::string text;
  std::vector<std::string> paths;
};

// How the row reads in the test's name.
void PrintTo(const ExpandCase& row, std::ostream* out) { *out << '"' << row.text << '"'; }

// The fixture holds nothing of its own. It exists so that each row below runs, passes or fails as
// a separate test.
class ManifestExpands : public testing::TestWithParam<ExpandCase> {};

TEST_P(ManifestExpands, NumberedPatternsNameEveryFile) {
  std::vector<std::string> errors;
  // The scene line has to come first, because an asset listed before any scene is itself an error
  // and would spoil the row.
  auto entries = assets::parseManifest("scene test\n" + GetParam().text, &errors);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Compares the whole list, so a missing file, an extra one or a wrong order all fail the row.
  EXPECT_EQ(pathsOf(entries), GetParam().paths);
}

// The rows cover both ends of a range being included, 9..11 growing to two digits without padding,
// and a literal 0 before %d, so that 14 gives 014. They also cover a digit elsewhere in the name
// staying as it is, and comments, blank lines, indentation and a carriage return being ignored.
// The particle row shows that its texture is not listed as a file of its own.
INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestExpands,
    testing::Values(
        ExpandCase{"picture trainGame/a/bg.png size=1024x768", {"trainGame/a/bg.png"}},
        ExpandCase{"anim trainGame/a/run%d.png 1..3 size=10x20",
                   {"trainGame/a/run1.png", "trainGame/a/run2.png", "trainGame/a/run3.png"}},
        ExpandCase{"picture trainGame/a/bag%d.png 9..11 size=10x10",
                   {"trainGame/a/bag9.png", "trainGame/a/bag10.png", "trainGame/a/bag11.png"}},
        ExpandCase{"anim trainGame/m/map_trains1_%d.png 1..2 size=5x5",
                   {"trainGame/m/map_trains1_1.png", "trainGame/m/map_trains1_2.png"}},
        ExpandCase{"voice trainGame/music/0%d.mp3 14..15 lang=en",
                   {"trainGame/music/014.mp3", "trainGame/music/015.mp3"}},
        ExpandCase{"# a comment\n\n  tone trainGame/music/click.mp3 notes=C5/0.1\r\n",
                   {"trainGame/music/click.mp3"}},
        ExpandCase{"particle trainGame/star.plist texture=star.png", {"trainGame/star.plist"}}));

// One row: a faulty line, and a fragment that its error message must contain. Rewording a message
// in the parser can therefore require a change here.
struct RejectCase {
  std::string text;
  std::string problem;
};

// How the row reads in the test's name.
void PrintTo(const RejectCase& row, std::ostream* out) {
  *out << row.problem << ": \"" << row.text << '"';
}

// Separate from the fixture above because a row here carries an expected message instead of
// expected paths.
class ManifestRejects : public testing::TestWithParam<RejectCase> {};

// Shows that a fault is reported and does not stop the parser from keeping the good entry before
// it.
TEST_P(ManifestRejects, ABadLineIsReportedWithItsNumberAndSkipped) {
  std::vector<std::string> errors;
  auto entries = assets::parseManifest(
      "scene test\npicture trainGame/ok.png size=1x1\n" + GetParam().text, &errors);
  // Must be an ASSERT, since errors[0] is read next. Exactly one error is allowed, so a row should
  // break a single rule, and one fault must not set off a second message.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("line 3: "), std::string::npos) << errors[0];
  // The fragment may stand anywhere in the message, which leaves the wording around it free to
  // change.
  EXPECT_NE(errors[0].find(GetParam().problem), std::string::npos) << errors[0];
  // The valid picture survives and the bad line adds nothing. In the row that repeats
  // trainGame/ok.png, this also shows that the path is kept once, not twice.
  EXPECT_EQ(pathsOf(entries), std::vector<std::string>{"trainGame/ok.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestRejects,
    testing::Values(RejectCase{"picture other/bg.png size=1x1", "must start with trainGame/"},
                    RejectCase{"picture trainGame/../../etc/x.png size=1x1", "stay inside it"},
                    RejectCase{"picture trainGame/bg.png", "size=WxH"},
                    RejectCase{"picture trainGame/bg.png size=0x5", "size=WxH"},
                    RejectCase{"picture trainGame/bg.mp3 size=5x5", "must end in .png"},
                    RejectCase{"picture trainGame/a%d.png size=5x5", "needs a range"},
                    RejectCase{"picture trainGame/a.png 1..3 size=5x5", "exactly one %d"},
                    RejectCase{"picture trainGame/a%d.png 3..1 size=5x5", "not usable"},
                    RejectCase{"anim trainGame/a%d.png 0..3 size=5x5", "start at 1"},
                    RejectCase{"picture trainGame/ok.png size=1x1", "listed twice"},
                    RejectCase{"sprite trainGame/a.png size=1x1", "unknown kind"},
                    RejectCase{"voice trainGame/a.mp3 lang=fr", "lang=en or lang=cmn"},
                    RejectCase{"voice trainGame/a.mp3 lang=en say=hi", "words/lines.txt"},
                    RejectCase{"voice trainGame/a.mp3 lang=en line=", "line= names a line"},
                    RejectCase{"voice trainGame/a.mp3 lang=en speed=fast", "speed= is 80 to 300"},
                    RejectCase{"voice trainGame/a.mp3 lang=en pitch=100", "pitch= is 0 to 99"},
                    RejectCase{"tone trainGame/a.mp3", "notes="},
                    RejectCase{"particle trainGame/a.plist", "texture="},
                    RejectCase{"picture trainGame/a.png size=1x1 label=\"open", "quote"},
                    RejectCase{"scene", "one name"}));

// The one rejection that cannot be a row above, because that test always supplies a scene line
// first.
TEST(ManifestFormat, AnAssetBeforeAnySceneIsRejected) {
  std::vector<std::string> errors;
  // With no scene to belong to, the picture is dropped as well as reported, so the result is
  // empty.
  auto entries = assets::parseManifest("picture trainGame/a.png size=1x1\n", &errors);
  EXPECT_TRUE(entries.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("before the first scene"), std::string::npos);
}

// One small manifest with two scenes serves for every check here. The anim line becomes entries 0
// to 3, the picture is entry 4 and the voice is entry 5.
TEST(ManifestFormat, EntriesCarryKindSizeSceneFramesAndNumberedLabels) {
  auto entries =
      assets::parseManifest("scene hub\n"
                            "anim trainGame/a/wave%d.png 1..4 size=30x40 label=\"Frame %d\"\n"
                            "scene shop\n"
                            "picture trainGame/b.png size=7x9 selected optional\n"
                            "voice trainGame/c.mp3 lang=cmn line=trainGame/d.mp3\n");
  // Four frames, one picture and one voice make six. The ASSERT guards the fixed indexes up to 5
  // used below.
  ASSERT_EQ(entries.size(), 6u);
  // An anim line has no kind of its own in the result: its frames are pictures, told apart by
  // their frame count.
  EXPECT_EQ(entries[2].kind, AssetKind::Picture);
  EXPECT_EQ(entries[2].scene, "hub");
  EXPECT_EQ(entries[2].width, 30);
  EXPECT_EQ(entries[2].height, 40);
  // Index 2 is the third file of 1..4, so its number is 3. Numbers come from the range, not from
  // the zero-based position.
  EXPECT_EQ(entries[2].number, 3);
  // Every frame is meant to carry the length of its whole run, so a caller holding one frame can
  // tell where the animation ends.
  EXPECT_EQ(entries[2].frameCount, 4);
  // The %d in a label is filled with the same number as the one in the path, so "Frame %d" becomes
  // "Frame 3" here.
  EXPECT_EQ(entries[2].attribute("label"), "Frame 3");
  // The pattern stays unexpanded, which lets frames be traced back to the line that listed them.
  EXPECT_EQ(entries[2].pattern, "trainGame/a/wave%d.png");
  EXPECT_EQ(entries[4].scene, "shop");
  // The word "optional" sets a field, while "selected" beside it is looked up by name as a flag.
  EXPECT_TRUE(entries[4].optional);
  EXPECT_TRUE(entries[4].hasFlag("selected"));
  // Zero marks a picture that is not part of an animation.
  EXPECT_EQ(entries[4].frameCount, 0);
  EXPECT_EQ(entries[5].kind, AssetKind::Sound);
  EXPECT_EQ(entries[5].attribute("line"), "trainGame/d.mp3");
  // Scenes come once each, in order of first appearance, although hub has four entries and shop
  // has two.
  EXPECT_EQ(assets::manifestScenes(entries), (std::vector<std::string>{"hub", "shop"}));
}

// ---- The game's manifest ----------------------------------------------------------------

TEST(GameManifest, ReadsWithoutErrorsAndEveryPathIsBelowTrainGame) {
  // The text is parsed afresh here to get at the error list, which assets::manifest() does not
  // hand back.
  std::vector<std::string> errors;
  auto entries = assets::parseManifest(assets::manifestText(), &errors);
  // ADD_FAILURE does not end the test, so one run shows every faulty line of the manifest.
  for (const auto& error : errors) ADD_FAILURE() << error;
  // The list the game uses must be as long as the fresh parse, so no entry is lost or added
  // between the two.
  EXPECT_EQ(entries.size(), assets::manifest().size());
  // A floor, not an exact count, so files can be added freely. Without it, an empty manifest would
  // pass the path loop below without checking anything.
  EXPECT_GT(entries.size(), 900u);
  // rfind with position 0 can match only at the very start, so this is a "starts with" test.
  for (const auto& entry : entries) EXPECT_EQ(entry.path.rfind("trainGame/", 0), 0u) << entry.path;
}

// The order is compared too, so adding, renaming or moving a scene in the manifest means changing
// this list.
TEST(GameManifest, GroupsTheFilesByScene) {
  EXPECT_EQ(assets::manifestScenes(assets::manifest()),
            (std::vector<std::string>{"shared", "title", "hub", "shop", "energy", "luggage", "seat",
                                      "food", "puzzle", "results", "parents"}));
}

// Which of the parents' volumes each sound follows: spoken lines the voices', tones the
// effects', unless the line says otherwise.
TEST(GameManifest, SoundsAreVoicesOrEffectsUnlessMarked) {
  // In order: a voice and a tone with their defaults, a tone and a voice with the mix overridden,
  // a tone with a mix that does not exist, and a picture.
  const auto entries = assets::parseManifest("scene s\n"
                                             "voice trainGame/a.mp3 lang=en\n"
                                             "tone trainGame/b.mp3 notes=\"C5/0.1\"\n"
                                             "tone trainGame/c.mp3 notes=\"C5/0.1\" mix=voice\n"
                                             "voice trainGame/d.mp3 lang=en mix=music\n"
                                             "tone trainGame/e.mp3 notes=\"C5/0.1\" mix=loud\n"
                                             "picture trainGame/f.png size=1x1\n");
  // The expected array has six items and the loop runs over the entries, so a different count must
  // stop the test before the array is indexed.
  ASSERT_EQ(entries.size(), 6u);
  // The fifth value shows the fallback: mix=loud is not a known mix, so the tone goes back to
  // "effect" as if nothing had been written.
  const char* const expected[] = {"voice", "effect", "voice", "music", "effect", ""};
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(assets::soundMixOf(entries[i]), expected[i]) << entries[i].path;
  // In the game's own manifest, a request is a voice and a click an effect.
  EXPECT_EQ(assets::soundMixOf(*assets::findAsset("trainGame/music/014.mp3")), "voice");
  EXPECT_EQ(assets::soundMixOf(*assets::findAsset("trainGame/music/button.mp3")), "effect");
}

// One file with the kind and size that the manifest must state for it.
struct NamedFile {
  std::string path;
  AssetKind kind;
  int width, height; // 0 for files that are not pictures
};

// How the row reads in the test's name.
void PrintTo(const NamedFile& row, std::ostream* out) { *out << row.path; }

// Each row is a separate test, named after its path, so a failure points straight at the file.
class GameManifestNames : public testing::TestWithParam<NamedFile> {};

// Checks what the manifest says about a file, not the picture itself. Changing a size there means
// changing its row here.
TEST_P(GameManifestNames, TheFileIsListedWithItsSize) {
  auto entry = assets::findAsset(GetParam().path);
  // Has to stop the test, because the lines below dereference the entry.
  ASSERT_TRUE(entry.has_value()) << GetParam().path;
  EXPECT_EQ(entry->kind, GetParam().kind);
  EXPECT_EQ(entry->width, GetParam().width);
  EXPECT_EQ(entry->height, GetParam().height);
  // Every file named in the rows is one the game requires, so an optional file cannot be added to
  // them.
  EXPECT_FALSE(entry->optional);
}

// A sample across the scenes, often the last file of a numbered run, such as qnt_standby9 or
// find_bag_bag11, so that a range cut short shows up here. Sounds and the particle file have no
// size and expect 0 by 0.
INSTANTIATE_TEST_SUITE_P(
    Files, GameManifestNames,
    testing::Values(
        NamedFile{"trainGame/start/start_bg.png", AssetKind::Picture, 1024, 768},
        NamedFile{"trainGame/start/start_play_select.png", AssetKind::Picture, 300, 300},
        NamedFile{"trainGame/game_choose/qnt1/qnt_standby/qnt_standby9.png", AssetKind::Picture,
                  110, 150},
        NamedFile{"trainGame/game_choose/dobo7/dobo_dynamic/dobo_dynamic15.png", AssetKind::Picture,
                  110, 150},
        NamedFile{"trainGame/game_choose/window_left4_state2/left4_pic5.png", AssetKind::Picture,
                  56, 96},
        NamedFile{"trainGame/game_choose/map_trains2/map_trains2_9.png", AssetKind::Picture, 90,
                  56},
        NamedFile{"trainGame/game_choose/m_vk/map_vk_dynamic2/map_vk_dynamic2_15.png",
                  AssetKind::Picture, 150, 170},
        NamedFile{"trainGame/game_choose/map_ui/map_num9.png", AssetKind::Picture, 26, 36},
        NamedFile{"trainGame/game_choose/map_start/map_start3.png", AssetKind::Picture, 160, 110},
        NamedFile{"trainGame/find_chair/find_chair_shouzhi1.png", AssetKind::Picture, 80, 100},
        NamedFile{"trainGame/find_chair/find_chair_10.png", AssetKind::Picture, 80, 80},
        NamedFile{"trainGame/dress_up_trains/du_senlin_buyed.png", AssetKind::Picture, 340, 100},
        NamedFile{"trainGame/dress_up_trains/du_money1_sel.png", AssetKind::Picture, 200, 60},
        NamedFile{"trainGame/supplementary_energy/energy_select_num11.png", AssetKind::Picture, 128,
                  84},
        NamedFile{"trainGame/supplementary_energy/state_power3/state_power3_pic10.png",
                  AssetKind::Picture, 150, 320},
        NamedFile{"trainGame/find_bag/find_bag_bag11.png", AssetKind::Picture, 200, 180},
        NamedFile{"trainGame/find_food/find_food_ch_food6.png", AssetKind::Picture, 380, 120},
        NamedFile{"trainGame/puzzle/plaza/puzzle_plaza_pic9.png", AssetKind::Picture, 310, 230},
        NamedFile{"trainGame/puzzle/sea/puzzle_sea_finish.png", AssetKind::Picture, 930, 690},
        NamedFile{"trainGame/wonderful/congratulations_num0.png", AssetKind::Picture, 42, 60},
        NamedFile{"trainGame/wonderful/dress_up_trains_cycle/dress_up_trains_cycle5.png",
                  AssetKind::Picture, 220, 110},
        NamedFile{"trainGame/music/007_04.mp3", AssetKind::Sound, 0, 0},
        NamedFile{"trainGame/music/024.mp3", AssetKind::Sound, 0, 0},
        NamedFile{"trainGame/music/037.mp3", AssetKind::Sound, 0, 0},
        NamedFile{"trainGame/music/check_dbk.mp3", AssetKind::Sound, 0, 0},
        NamedFile{"trainGame/music/bgm1.mp3", AssetKind::Sound, 0, 0},
        NamedFile{"trainGame/star_cycle.plist", AssetKind::Particle, 0, 0}));

// Guards the upper end of the ranges, for example standby 10 where the run is 1 to 9. The last
// path checks the lower end instead: frames start at 1, so there is no frame 0.
TEST(GameManifest, FrameCountsEndWhereTheAnimationsEnd) {
  // One past the last frame is not a file of the game.
  for (const char* path : {"trainGame/game_choose/qnt1/qnt_standby/qnt_standby10.png",
                           "trainGame/game_choose/gantanhao/gantanhao11.png",
                           "trainGame/find_bag/find_bag_lumiro/lumiro_error/lumiro_error13.png",
                           "trainGame/find_chair/find_chair_mirel/chair_mirel_standby/"
                           "chair_mirel_standby12.png",
                           "trainGame/wonderful/btn_ok/btn_ok12.png",
                           "trainGame/game_choose/scroll_bar/scroll_bar4.png",
                           "trainGame/game_choose/qnt1/qnt_standby/qnt_standby0.png"})
    EXPECT_FALSE(assets::findAsset(path).has_value()) << path;
}

// Families named with a format and a range: every member is listed.
TEST(GameManifest, EveryMemberOfANumberedFamilyIsListed) {
  // A path with one %d and the range of numbers put in its place, both ends included.
  struct Family {
    std::string pattern;
    int first, last;
  };
  // Some families start at 0 and others at 1, so the first number is spelled out for each.
  const Family families[] = {
      {"trainGame/music/002_0%d.mp3", 1, 4},
      {"trainGame/music/007_0%d.mp3", 1, 4},
      {"trainGame/music/vk%d.mp3", 0, 3},
      {"trainGame/music/0%d.mp3", 14, 38},
      {"trainGame/find_bag/find_bag_bag%d.png", 0, 11},
      {"trainGame/find_bag/find_bag_color%d.png", 0, 10},
      {"trainGame/find_chair/find_chair_%d.png", 1, 10},
      {"trainGame/find_chair/find_chair_num%d.png", 0, 9},
      {"trainGame/find_food/find_food_food%d.png", 1, 6},
      {"trainGame/find_food/find_food_en_food%d.png", 1, 6},
      {"trainGame/supplementary_energy/energy_num%d.png", 0, 11},
      {"trainGame/supplementary_energy/energy_select_num%d.png", 0, 11},
      {"trainGame/supplementary_energy/energy_number%d.png", 0, 9},
      {"trainGame/game_choose/map_ui/map_num%d.png", 0, 9},
      {"trainGame/wonderful/congratulations_num%d.png", 0, 9},
      {"trainGame/dress_up_trains/du_car%d_buyed.png", 1, 3},
  };
  for (const auto& family : families)
    for (int number = family.first; number <= family.last; ++number) {
      // The clips run from 14 to 38 with a gap at 25. The pattern is compared as well, so that a
      // 25 in another family would still be checked.
      if (family.pattern == "trainGame/music/0%d.mp3" && number == 25) continue; // no such clip
      // The zero before %d is plain text, so number 14 gives trainGame/music/014.mp3.
      std::string path = assets::expandPattern(family.pattern, number);
      // A missing file is noted and the loop goes on, so one run lists all the gaps.
      EXPECT_TRUE(assets::findAsset(path).has_value()) << path;
    }
  // The loop variable is a std::string, not a const char*, so that the + below joins text.
  for (const std::string name : {"sea", "rain", "flower", "valley", "plaza"}) {
    // The name appears in both the folder and the file: "sea" gives
    // trainGame/puzzle/sea/puzzle_sea, to which _pic1.png or _finish.png is added.
    std::string folder = "trainGame/puzzle/" + name + "/puzzle_" + name;
    for (int piece = 1; piece <= 9; ++piece)
      EXPECT_TRUE(assets::findAsset(folder + "_pic" + std::to_string(piece) + ".png").has_value())
          << name << " piece " << piece;
    // Besides its nine pieces, each puzzle needs two finished pictures.
    EXPECT_TRUE(assets::findAsset(folder + "_finish.png").has_value()) << name;
    EXPECT_TRUE(assets::findAsset(folder + "_finish1.png").has_value()) << name;
  }
}

// Builds the list of animations first, then checks them in a single loop, so every character is
// held to the same rules.
TEST(GameManifest, EveryCharacterHasEachOfItsAnimations) {
  // The path up to the frame number, and the number of the last frame. Frames count from 1.
  struct Animation {
    std::string prefix;
    int frames;
  };
  std::vector<Animation> animations;
  // The order matters: the position plus one becomes the folder's number, so qnt is in qnt1 and
  // dobo, the seventh, is in dobo7.
  const char* passengers[] = {"qnt", "zuna", "lmr", "mirel", "pello", "rinka", "dobo"};
  for (int id = 0; id < 7; ++id) {
    std::string key = passengers[id];
    std::string folder = "trainGame/game_choose/" + key + std::to_string(id + 1) + "/";
    // For the first passenger this gives trainGame/game_choose/qnt1/qnt_standby/qnt_standby, and
    // frames 1 to 9 follow.
    animations.push_back({folder + key + "_standby/" + key + "_standby", 9});
    animations.push_back({folder + key + "_dynamic/" + key + "_dynamic", 15});
  }
  for (const std::string name : {"lumiro", "quennet", "dobo"}) {
    // No slash at the end on purpose: the name begins the next folder, so "lumiro" plus "_error/"
    // becomes lumiro_error/.
    std::string folder = "trainGame/find_bag/find_bag_" + name + "/" + name;
    animations.push_back({folder + "_error/" + name + "_error", 12});
    animations.push_back({folder + "_right/" + name + "_right", 15});
  }
  // The standby length differs between these characters, so it is stored beside the name, while
  // the cheering run is 15 for all three.
  const std::pair<const char*, int> seated[] = {{"lumiro", 9}, {"mirel", 11}, {"quennet", 10}};
  for (const auto& [name, standby] : seated) {
    std::string folder = std::string("trainGame/find_chair/find_chair_") + name + "/chair_" + name;
    animations.push_back({folder + "_standby/chair_" + name + "_standby", standby});
    animations.push_back({folder + "_right/chair_" + name + "_right", 15});
  }
  // The same character can have another standby length in another game: mirel has 9 frames here
  // and 11 in the seat game.
  const std::pair<const char*, int> eaters[] = {{"zuna", 9}, {"mirel", 9}, {"quennet", 10}};
  for (const auto& [name, standby] : eaters) {
    std::string folder = std::string("trainGame/find_food/food_") + name + "/food_" + name;
    animations.push_back({folder + "_standby/food_" + name + "_standby", standby});
    animations.push_back({folder + "_right/food_" + name + "_right", 15});
    animations.push_back({folder + "_error/food_" + name + "_error", 15});
  }
  // Each run must be complete, know its own length and end where expected.
  for (const auto& animation : animations) {
    for (int frame = 1; frame <= animation.frames; ++frame) {
      auto entry = assets::findAsset(animation.prefix + std::to_string(frame) + ".png");
      // An ASSERT, since the entry is dereferenced next. The first missing frame therefore ends
      // the whole test, and later animations go unchecked until it is there.
      ASSERT_TRUE(entry.has_value()) << animation.prefix << frame;
      // Finding the files is not enough: a run listed with a wrong length would still contain
      // these frames, but its frame count would differ.
      EXPECT_EQ(entry->frameCount, animation.frames) << animation.prefix;
    }
    // The frame after the last must be absent. With mirel's 11 standby frames in the seat game,
    // frame 12 must not be found.
    EXPECT_FALSE(assets::findAsset(animation.prefix + std::to_string(animation.frames + 1) + ".png")
                     .has_value())
        << animation.prefix;
  }
}

TEST(GameManifest, VoicesSpeakInTheirLanguage) {
  for (int food = 1; food <= 6; ++food) {
    // Food 1 to 6 maps to clips 026 to 031 in Chinese and, six higher, 032 to 037 in English.
    auto chinese = assets::findAsset(assets::expandPattern("trainGame/music/0%d.mp3", food + 25));
    auto english = assets::findAsset(assets::expandPattern("trainGame/music/0%d.mp3", food + 31));
    // Both must exist before either is read. A failure here also leaves the test before the second
    // loop, which dereferences the Chinese clips without checking again.
    ASSERT_TRUE(chinese && english);
    EXPECT_EQ(chinese->attribute("lang"), "cmn") << chinese->path;
    EXPECT_EQ(english->attribute("lang"), "en") << english->path;
  }
  // The Chinese requests say the English ones' lines, in Chinese.
  for (int food = 1; food <= 6; ++food) {
    // The line attribute holds the path of the English clip, so 026.mp3 must point to
    // trainGame/music/032.mp3. Renumbering the English clips means updating these references.
    auto chinese = assets::findAsset(assets::expandPattern("trainGame/music/0%d.mp3", food + 25));
    EXPECT_EQ(chinese->attribute("line"),
              assets::expandPattern("trainGame/music/0%d.mp3", food + 31));
  }
}

// Colour c is asked with colour picture c and matched by bag c: the two share one colour,
// and the eleven colours all differ.
TEST(GameManifest, BagsMatchTheirColourPicturesAndTheColoursDiffer) {
  // A set drops repeats, so its final size is the number of different colours.
  std::set<std::string> colours;
  // Stops at 10 although bags go up to 11: the last bag has no colour picture of its own to be
  // compared with.
  for (int colour = 0; colour <= 10; ++colour) {
    auto bag =
        assets::findAsset(assets::expandPattern("trainGame/find_bag/find_bag_bag%d.png", colour));
    auto swatch =
        assets::findAsset(assets::expandPattern("trainGame/find_bag/find_bag_color%d.png", colour));
    // Both entries are dereferenced below, so a missing one has to end the test.
    ASSERT_TRUE(bag && swatch);
    // The attributes are compared as text, so the same colour written in two ways would count as a
    // mismatch.
    EXPECT_EQ(bag->attribute("color"), swatch->attribute("color")) << colour;
    EXPECT_EQ(bag->attribute("label"), swatch->attribute("label")) << colour;
    colours.insert(bag->attribute("color"));
  }
  // Two bags sharing a colour would leave fewer than eleven in the set.
  EXPECT_EQ(colours.size(), 11u);
}

// Optional are the files the play can never load, and the few it plays on without: the seat
// game's puzzled passengers, the title's drifting cloud, the depot's night life and the energy
// game's friend.
TEST(GameManifest, OnlyFilesThePlayCanNeverLoadOrDoesWithoutAreOptional) {
  // The paths the manifest marks as optional, to be matched against a list built independently
  // below.
  std::set<std::string> optional;
  for (const auto& entry : assets::manifest())
    if (entry.optional) optional.insert(entry.path);
  // Single files first. The numbered families are added by the loops that follow.
  std::set<std::string> expected = {
      "trainGame/music/vk4.mp3", "trainGame/dress_up_trains/du_basic.png",
      "trainGame/dress_up_trains/du_free_sel.png", "trainGame/start/start_cloud.png"};
  for (const char* name : {"lumiro", "mirel", "quennet"})
    for (int frame = 1; frame <= 12; ++frame)
      expected.insert(std::string("trainGame/find_chair/find_chair_") + name + "/chair_" + name +
                      "_error/chair_" + name + "_error" + std::to_string(frame) + ".png");
  // These two depot animations have different lengths, 10 frames here and 12 for the next, so each
  // needs its own loop.
  for (int frame = 1; frame <= 10; ++frame)
    expected.insert("trainGame/parents/depot_twinkle/depot_twinkle" + std::to_string(frame) +
                    ".png");
  for (int frame = 1; frame <= 12; ++frame)
    expected.insert("trainGame/parents/depot_snore/depot_snore" + std::to_string(frame) + ".png");
  // The energy game's friend: standing, puzzled, cheering.
  for (const auto& [look, frames] : {std::pair{"standby", 6}, {"error", 8}, {"right", 10}})
    for (int frame = 1; frame <= frames; ++frame)
      expected.insert(std::string("trainGame/supplementary_energy/energy_pello/pello_") + look +
                      "/pello_" + look + std::to_string(frame) + ".png");
  // The patterns on the bags: without them the bags are plain.
  for (int bag = 0; bag <= 11; ++bag)
    expected.insert("trainGame/find_bag/find_bag_pattern" + std::to_string(bag) + ".png");
  // One fewer than the bag patterns above, since colours end at 10 and bags at 11.
  for (int colour = 0; colour <= 10; ++colour)
    expected.insert("trainGame/find_bag/find_bag_color_pattern" + std::to_string(colour) + ".png");
  // Equality works both ways: a required file marked optional fails, and so does an expected one
  // that is missing or has lost its mark. A new optional file must be added to the list above.
  EXPECT_EQ(optional, expected);
}

} // namespace
