// The checker on an artist's voices: per language, the clips missing, unreadable or stale
// against the words they should say, and the credits a pack gives.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assets/asset_checker.hpp"
#include "assets/voices.hpp"
#include "engine/file_utils.hpp"
#include "harness/harness.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

// An artist's French folder that lacks three clips, holds one damaged and one recorded for
// words that have changed since: the checker lists exactly those, and the credit of the rest.
TEST(VoiceCheck, ListsPerLanguageTheClipsMissingUnreadableAndStale) {
  const std::string fr011 = words::textIn("trainGame/music/011.mp3", "fr");
  harness::EditedPack pack(
      {"trainGame/music/fr/012.mp3", "trainGame/music/fr/vk0.mp3", "trainGame/music/fr/038.mp3"},
      {{"trainGame/music/fr/voices.txt", "011.mp3 " + assets::textHash(fr011),
        "011.mp3 " + assets::textHash("Tape la réponse !")},
       {"trainGame/music/fr/voices.txt",
        "009.mp3 " + assets::textHash(words::textIn("trainGame/music/009.mp3", "fr")),
        "009.mp3 " + assets::textHash(words::textIn("trainGame/music/009.mp3", "fr")) +
            " credit=\"Ana, CC BY 4.0\""}},
      {{"trainGame/music/fr/010.mp3", "trainGame/music/fr/voices.txt"}});
  std::ostringstream out;
  const int status = assets::checkAssets(engine::FileUtils::instance().assetRoot(), out);
  const std::string report = out.str();
  const auto section = report.substr(report.find("[voices fr]"));
  const std::string french = section.substr(0, section.find("\n[", 1));
  EXPECT_NE(french.find("3 missing (heard in English), 1 unreadable, 1 stale"), std::string::npos)
      << french;
  for (const char* clip :
       {"missing, trainGame/music/fr/012.mp3", "missing, trainGame/music/fr/vk0.mp3",
        "missing, trainGame/music/fr/038.mp3", "trainGame/music/fr/010.mp3 is not MP3 audio",
        "stale, trainGame/music/fr/011.mp3", "credit, trainGame/music/fr/009.mp3: Ana, CC BY 4.0"})
    EXPECT_NE(french.find(clip), std::string::npos) << clip << "\n" << french;
  EXPECT_NE(status, 0) << "a clip the game would play broken fails the check";
  // The other languages are whole.
  EXPECT_NE(report.find("[voices es] "), std::string::npos);
  EXPECT_NE(report.find("0 missing (heard in English), 0 unreadable, 0 stale"), std::string::npos);
}

// Art from before the languages has no folder for them: one line each, and nothing fails.
TEST(VoiceCheck, ArtWithoutALanguagesFolderIsHeardInEnglishAndPasses) {
  std::vector<std::string> spanish;
  for (const auto& voice : assets::languageVoices("es", assets::manifest(), words::builtIn()))
    spanish.push_back(voice.path);
  harness::EditedPack older(spanish);
  std::ostringstream olderReport;
  const int status = assets::checkAssets(engine::FileUtils::instance().assetRoot(), olderReport);
  EXPECT_NE(olderReport.str().find("[voices es] none: every line is heard in English\n"),
            std::string::npos);
  EXPECT_EQ(status, 0);
}

} // namespace
