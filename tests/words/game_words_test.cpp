// The game's own words: six languages, each whole, each voice of the pack with its line,
// and the language in use chosen at run time.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assets/manifest.hpp"
#include "engine/log.hpp"
#include "scenes/common/said_bubble.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

TEST(GameWords, TheListAndEveryCatalogueReadWithoutErrors) {
  // Each error is its own failure, so one run reports them all.
  for (const auto& error : words::builtInErrors()) ADD_FAILURE() << error;
  // Order counts here: English comes first, then the other codes alphabetically.
  EXPECT_EQ(words::builtIn().languages(),
            (std::vector<std::string>{"en", "ar", "es", "fr", "hi", "zh"}));
}

// Gaps are looked for in every language, but only Chinese, Arabic and Hindi are also compared line
// by line with the English.
TEST(GameWords, EveryLanguageSaysEveryLineInItsOwnWords) {
  const auto& catalogue = words::builtIn();
  for (const auto& code : catalogue.languages()) {
    for (const auto& gap : catalogue.gaps(code))
      ADD_FAILURE() << code << " lacks " << gap.id << " (" << words::lackName(gap.why) << ")";
  }
  // A translation is its own words, not the English copied over.
  for (const auto& code : {"zh", "ar", "hi"})
    for (const auto& line : catalogue.lines())
      EXPECT_NE(catalogue.text(code, line.id), line.english) << code << " " << line.id;
}

TEST(GameWords, EveryVoiceOfThePackHasItsLineAndEveryLineItsVoiceOrWord) {
  // Filled from the pack's voices in the first loop, then used in the second to check the other
  // way, from lines to voices.
  std::set<std::string> spoken;
  for (const auto& entry : assets::manifest()) {
    if (entry.keyword != "voice") continue;
    const auto line = assets::spokenLineOf(entry);
    EXPECT_TRUE(words::builtIn().knows(line.id)) << entry.path << " says " << line.id;
    // Looked up in the language the clip speaks, not the one in use, so a Chinese clip needs
    // Chinese text.
    EXPECT_FALSE(words::builtIn().text(line.language, line.id).empty()) << entry.path;
    spoken.insert(line.id);
  }
  for (const auto& line : words::builtIn().lines()) {
    // A prefix test: ids that begin with "trainGame/" are clip paths and need a voice, while one
    // such as "corner.title" is skipped.
    if (line.id.rfind("trainGame/", 0) == 0) {
      EXPECT_TRUE(spoken.count(line.id)) << line.id;
    }
  }
}

TEST(GameWords, ACaptionIsTheLineInTheLanguageItsClipSpeaks) {
  EXPECT_EQ(said::sentenceOf("trainGame/music/032.mp3"), "I would like an apple, please.");
  // Chinese comes back although no language is set here, because the clip decides it.
  EXPECT_EQ(said::sentenceOf("trainGame/music/026.mp3"), "我想吃苹果。");
  EXPECT_EQ(said::sentenceOf("trainGame/music/star.mp3"), "");
  EXPECT_EQ(said::sentenceOf("trainGame/music/no_such.mp3"), "");
}

TEST(GameWords, ALanguageIsChosenAmongTheCataloguesAndAnUnknownOneIsRefused) {
  engine::LogCapture log;
  // Stops at once if an earlier test left another language in use, as the steps below start from
  // English.
  ASSERT_EQ(words::language(), "en");
  EXPECT_TRUE(words::setLanguage("fr"));
  EXPECT_EQ(words::language(), "fr");
  EXPECT_EQ(words::text("trainGame/music/038.mp3"), "Merveilleux ! Bravo !");
  EXPECT_FALSE(words::setLanguage("xx"));
  EXPECT_EQ(words::language(), "fr") << "an unknown code keeps the language in use";
  // Restores English for later tests, and the next line shows that the same id now gives the
  // English text.
  EXPECT_TRUE(words::setLanguage("en"));
  EXPECT_EQ(words::text("trainGame/music/038.mp3"), "Wonderful! Well done!");
  bool refused = false;
  for (const auto& line : log.lines())
    refused = refused || line.find("no language 'xx'") != std::string::npos;
  EXPECT_TRUE(refused);
}

TEST(GameWords, AnIdTheListLacksGivesNothingAndIsLoggedOnce) {
  engine::LogCapture log;
  // Asked twice on purpose: both calls return an empty string, so only the log count can show that
  // the second added no line.
  EXPECT_EQ(words::text("corner.no_such_word"), "");
  EXPECT_EQ(words::text("corner.no_such_word"), "");
  int told = 0;
  // Each matching line adds 1 and others add 0, so unrelated log lines do not disturb the count.
  for (const auto& line : log.lines())
    told += line.find("no line 'corner.no_such_word'") != std::string::npos;
  EXPECT_EQ(told, 1);
}

} // namespace
