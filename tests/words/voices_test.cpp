// The voices of every language: each clip's folder, the index that ties a clip to its words,
// the clips a language has, and the game hearing a line in its language where the art has
// the clip (English otherwise), at the voices' volume, with a caption that matches.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/asset_checker.hpp"
#include "assets/voices.hpp"
#include "engine/audio.hpp"
#include "engine/file_utils.hpp"
#include "engine/text.hpp"
#include "harness/harness.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/settings.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

// Tests the voices from the bottom up: paths and index text alone, then a catalogue of three
// lines, then the clips on disk, and last what a running game asks to play. One key links them,
// the English clip's path: voiceIn() turns it into a language's path, the catalogue gives the
// words said there, and the index holds the hash of those words. The device language is shared
// between tests, so this struct checks that the change took effect and returns to "en" at scope
// end.
struct InLanguage {
  explicit InLanguage(const std::string& code) {
    words::setDeviceLanguage(code);
    EXPECT_EQ(words::language(), code);
  }
  ~InLanguage() { words::setDeviceLanguage("en"); }
};

// The language's folder goes between the directory and the file name, and the name itself stays
// the same, so one name finds a clip in any language.
TEST(VoiceFolders, EnglishKeepsItsPathsAndEveryOtherLanguageHasAFolderBesideThem) {
  EXPECT_EQ(assets::voiceIn("trainGame/music/011.mp3", "en"), "trainGame/music/011.mp3");
  EXPECT_EQ(assets::voiceIn("trainGame/music/011.mp3", "fr"), "trainGame/music/fr/011.mp3");
  EXPECT_EQ(assets::voiceIn("trainGame/music/parents_bedtime.mp3", "zh"),
            "trainGame/music/zh/parents_bedtime.mp3");
}

TEST(VoiceIndex, ReadsEachClipsHashRecipeAndCreditAndSkipsWhatItCannotRead) {
  std::vector<std::string> errors;
  const auto records = assets::parseVoiceIndex(
      "# a comment\n"
      "\n"
      "011.mp3 0123456789abcdef made=\"-v fr -s 150\" credit=\"Recorded by Ana, CC BY 4.0\"\r\n"
      "012.mp3 fedcba9876543210\n"
      "bad.mp3 12345\n"                           // not a hash
      "../up.mp3 0123456789abcdef\n"              // not in the folder
      "odd.mp3 0123456789abcdef voice=\"x\"\n"    // an unknown key
      "open.mp3 0123456789abcdef credit=\"Ana\n", // unclosed
      &errors);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.at("011.mp3").hash, "0123456789abcdef");
  EXPECT_EQ(records.at("011.mp3").made, "-v fr -s 150");
  EXPECT_EQ(records.at("011.mp3").credit, "Recorded by Ana, CC BY 4.0");
  EXPECT_EQ(records.at("012.mp3").credit, "");
  // One error for each of the four bad lines; none of them stops the good entries from being read.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].rfind("line 5: ", 0), 0u) << errors[0];
  // What the generator writes reads back as it was.
  const std::vector<assets::VoiceRecord> written = {{"a.mp3", assets::textHash("Bonjour"), "", ""},
                                                    {"b.mp3", assets::textHash(""), "m", "c"}};
  // The first record has neither recipe nor credit and the second has the hash of an empty text,
  // so the round trip covers entries with parts left out.
  const auto read = assets::parseVoiceIndex(assets::voiceIndexText(written));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at("a.mp3").hash, written[0].hash);
  EXPECT_EQ(read.at("b.mp3").made, "m");
  // Punctuation counts: adding only " !" to a line gives another hash, so a clip made from the old
  // words no longer matches.
  EXPECT_NE(assets::textHash("Bonjour"), assets::textHash("Bonjour !"));
}

TEST(LanguageVoices, EachLanguageHasAClipForEveryLineItTranslates) {
  const auto& manifest = assets::manifest();
  // French leaves out 012 and Chinese has only 032, so a clip listed for a line without a
  // translation would show up in the French list.
  words::Catalogue catalogue({{"trainGame/music/011.mp3", "Type the answer!", "", 1},
                              {"trainGame/music/012.mp3", "Swap the pieces!", "", 2},
                              {"trainGame/music/032.mp3", "An apple, please.", "", 3}});
  catalogue.addLanguage("fr",
                        {{"trainGame/music/011.mp3", "Type the answer!", "Tape !", false, 1},
                         {"trainGame/music/032.mp3", "An apple, please.", "Une pomme.", false, 3}});
  catalogue.addLanguage(
      "zh", {{"trainGame/music/032.mp3", "An apple, please.", "我想吃苹果。", false, 3}});
  // Puts path, language and words into one string per clip, so a single comparison checks all
  // three and the order as well.
  auto paths = [&](const std::string& code) {
    std::vector<std::string> out;
    for (const auto& voice : assets::languageVoices(code, manifest, catalogue))
      out.push_back(voice.path + " " + voice.language + " " + voice.text);
    return out;
  };
  EXPECT_EQ(paths("fr"), (std::vector<std::string>{"trainGame/music/fr/011.mp3 fr Tape !",
                                                   "trainGame/music/fr/032.mp3 fr Une pomme."}));
  // English has the manifest's own, the Chinese request among them.
  EXPECT_EQ(paths("en"), (std::vector<std::string>{"trainGame/music/011.mp3 en Type the answer!",
                                                   "trainGame/music/026.mp3 zh 我想吃苹果。",
                                                   "trainGame/music/032.mp3 en An apple, please.",
                                                   "trainGame/music/012.mp3 en Swap the pieces!"}));
}

// The pack the build drew: every language's clips, each with its words' hash in the index.
TEST(LanguageVoices, ThePlaceholderPackSpeaksEveryLanguageAndIndexesWhatEachClipSays) {
  const std::filesystem::path pack = assets::builtPackRoot();
  const auto& catalogue = words::builtIn();
  for (const auto& code : catalogue.languages()) {
    SCOPED_TRACE(code);
    const auto voices = assets::languageVoices(code, assets::manifest(), catalogue);
    // A lower bound, so that a list cut short cannot pass just because the loop has little to
    // check.
    EXPECT_GE(voices.size(), 58u);
    // Keyed by folder because one language's list can reach into more than one, and filled on
    // first use so that each index is read once, not once per clip.
    std::map<std::filesystem::path, std::map<std::string, assets::VoiceRecord>> indexes;
    for (const auto& voice : voices) {
      const auto clip = pack / voice.path;
      // For a missing clip file_size throws, which fails the test too.
      EXPECT_GT(std::filesystem::file_size(clip), 1000u) << voice.path;
      auto& index = indexes[clip.parent_path()];
      // An index that could not be read stays empty, and the check below then fails on the first
      // clip of that folder.
      if (index.empty()) {
        std::ifstream in(clip.parent_path() / assets::kVoiceIndexFile);
        std::stringstream text;
        text << in.rdbuf();
        index = assets::parseVoiceIndex(text.str());
      }
      // Must stop the test here, since at() on the next line throws for a clip that is not in the
      // index.
      ASSERT_TRUE(index.count(clip.filename().string())) << voice.path;
      // A different hash means the words changed after the clip was made.
      EXPECT_EQ(index.at(clip.filename().string()).hash, assets::textHash(voice.text))
          << voice.path;
    }
  }
}

TEST(HeardVoices, ALineIsHeardInTheLanguageWhereTheArtHasItsClipAndInEnglishOtherwise) {
  // A pack whose French folder lacks one clip.
  harness::EditedPack pack({"trainGame/music/fr/011.mp3"});
  const auto& catalogue = words::builtIn();
  struct Case {
    const char *clip, *language, *heard;
  };
  // Only the first case gets a French path. The others keep the path they were given, each for a
  // reason of its own, so a change to the fallback shows which rule it broke.
  const Case cases[] = {
      {"trainGame/music/038.mp3", "fr", "trainGame/music/fr/038.mp3"},
      {"trainGame/music/011.mp3", "fr", "trainGame/music/011.mp3"}, // not in the art
      {"trainGame/music/038.mp3", "en", "trainGame/music/038.mp3"},
      {"trainGame/music/026.mp3", "fr", "trainGame/music/026.mp3"},   // Chinese in any language
      {"trainGame/music/star.mp3", "fr", "trainGame/music/star.mp3"}, // says nothing
      {"trainGame/music/038.mp3", "xx", "trainGame/music/038.mp3"},   // no such language
  };
  for (const Case& c : cases)
    EXPECT_EQ(assets::heardClip(c.clip, c.language, catalogue), c.heard)
        << c.clip << " " << c.language;
}

TEST(HeardVoices, TheHubsNarrationIsHeardInTheGamesLanguageAtTheVoicesVolume) {
  for (const std::string code : {"en", "fr", "hi", "zh"}) {
    SCOPED_TRACE(code);
    InLanguage language(code);
    harness::Game game;
    ASSERT_TRUE(settings::save({.voiceVolume = 40, .showWhatIsSaid = true}));
    // Loads the settings again instead of reusing the values, so what is applied is what was
    // really stored.
    applySettings(settings::load());
    // Requests made before the scene starts are left out of the search below.
    const size_t before = game.audio().size();
    game.start(KemoChooseScene::createScene(false));
    game.advance(1);
    const std::string heard = assets::voiceIn("trainGame/music/002_01.mp3", code);
    bool played = false;
    for (size_t i = before; i < game.audio().size(); ++i) {
      const auto& request = game.audio()[i];
      if (request.kind != engine::AudioRequest::Kind::PlayEffect || request.path != heard) continue;
      played = true;
      // 40 of 100 is a mix volume of 0.4. The loop does not stop at the first match, so a repeat
      // of the clip at another volume fails as well.
      EXPECT_FLOAT_EQ(request.mixVolume, 0.4f);
    }
    EXPECT_TRUE(played) << heard;
    const std::string sentence = words::textIn("trainGame/music/002_01.mp3", code);
    // Asked by the English path, yet answers with the sentence in the language now set.
    EXPECT_EQ(said::sentenceOf("trainGame/music/002_01.mp3"), sentence);
    // The caption shows it in its own letters, on the screen.
    auto caption = game.child(said::kCaptionTag);
    ASSERT_TRUE(caption);
    bool shown = false;
    // A std::function, because the lambda has to call itself: the line may lie at any depth below
    // the caption.
    std::function<void(const engine::Node&)> look = [&](const engine::Node& node) {
      for (const auto& child : node.children()) {
        if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child))
          shown = shown || line->text() == sentence;
        look(*child);
      }
    };
    look(*caption);
    EXPECT_TRUE(shown) << sentence;
    // The screen is 1024 design points wide; a long sentence must not push the caption past either
    // side.
    const engine::Rect box = caption->boundingBox();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxX(), 1024);
  }
}

} // namespace
