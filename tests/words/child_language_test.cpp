// Each child's own language: chosen in the corner among the game's, by each language's own
// name, kept in the child's store, heard from then on; the corner itself keeps the
// device's language, and a child without a choice follows the device.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/voices.hpp"
#include "engine/sprite.hpp"
#include "parents/parents_support.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/settings.hpp"
#include "words/words.hpp"

namespace {

using namespace parents_test;

struct OnDevice {
  explicit OnDevice(const std::string& code) { words::setDeviceLanguage(code); }
  ~OnDevice() { words::setDeviceLanguage("en"); }
};

int languageButton(const std::string& code) {
  const auto languages = words::languages();
  const auto at = std::find(languages.begin(), languages.end(), code);
  EXPECT_NE(at, languages.end()) << code;
  return ParentsCorner::kChildLanguageTag + static_cast<int>(at - languages.begin());
}

bool heard(harness::Game& game, size_t from, const std::string& clip) {
  for (size_t i = from; i < game.audio().size(); ++i)
    if (game.audio()[i].kind == engine::AudioRequest::Kind::PlayEffect &&
        game.audio()[i].path == clip)
      return true;
  return false;
}

TEST(ChildLanguage, ACodeIsKeptAsANumberAndReadBack) {
  struct Case {
    const char* code;
    int number;
  };
  const Case cases[] = {
      {"fr", 6 * 27 + 18}, {"zh", 26 * 27 + 8}, {"a", 1}, {"zzz", settings::kLanguageNumbers - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(words::languageNumber(c.code), c.number) << c.code;
    EXPECT_EQ(words::languageOfNumber(c.number), c.code) << c.number;
  }
  for (const char* notACode : {"", "FR", "fr-CA", "abcd", "é"})
    EXPECT_EQ(words::languageNumber(notACode), 0) << notACode;
  for (int notANumber : {0, -6, 27, 27 * 27, settings::kLanguageNumbers * 27})
    EXPECT_EQ(words::languageOfNumber(notANumber), "") << notANumber;
}

TEST(ChildLanguage, ChosenInTheCornerItIsHeardKeptAndTheCornerStaysInTheDevicesLanguage) {
  OnDevice device("en");
  auto game = std::make_unique<harness::Game>();
  openSettings(*game);
  tapButton(*game, ParentsCorner::kHelpsTag);
  // Every language by its own name; the child's (the device's, at first) is lit.
  const auto texts = corner()->texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Helps for every child"), texts.end());
  tapButton(*game, languageButton("fr"));
  EXPECT_EQ(words::language(), "fr");
  EXPECT_EQ(settings::load().language, words::languageNumber("fr"));
  ASSERT_TRUE(corner());
  const auto after = corner()->texts();
  EXPECT_NE(std::find(after.begin(), after.end(), "Helps for every child"), after.end())
      << "the corner keeps the device's language";
  tapButton(*game, ParentsCorner::kBackTag);
  tapButton(*game, ParentsCorner::kCloseTag);

  // The hub's narration in French, and again after a restart on the same store.
  size_t from = game->audio().size();
  game->start(KemoChooseScene::createScene(false));
  game->advance(1);
  EXPECT_TRUE(heard(*game, from, assets::voiceIn("trainGame/music/002_01.mp3", "fr")));
  const std::string store = savedStore(*game);
  game.reset();
  words::setLanguage("en");
  auto again = restartOn(store, harness::Options().calendarBase + 86400);
  EXPECT_EQ(words::language(), "fr");

  // Back to the device's own: the child follows the device again.
  openSettings(*again);
  tapButton(*again, ParentsCorner::kHelpsTag);
  tapButton(*again, languageButton("en"));
  EXPECT_EQ(settings::load().language, 0);
  EXPECT_EQ(words::language(), "en");
}

TEST(ChildLanguage, AChildWithoutAChoiceFollowsTheDeviceAndAChoiceThatIsGoneToo) {
  OnDevice device("es");
  harness::Game game;
  EXPECT_EQ(words::language(), "es") << "a store from before the languages";
  openSettings(game);
  tapButton(game, ParentsCorner::kHelpsTag);
  // Lit as a chosen button is: like "Off" under "Show what is said" at first.
  auto colour = [](int tag) {
    const auto c = std::dynamic_pointer_cast<engine::Sprite>(corner()->button(tag))->color();
    return std::vector<int>{c.r, c.g, c.b};
  };
  EXPECT_EQ(colour(languageButton("es")), colour(ParentsCorner::kShowWhatIsSaidTag));
  EXPECT_NE(colour(languageButton("fr")), colour(ParentsCorner::kShowWhatIsSaidTag));
  // A language this build has no catalogue for: the device's.
  ASSERT_TRUE(settings::save({.language = words::languageNumber("xx")}));
  applySettings(settings::load());
  EXPECT_EQ(words::language(), "es");
}

} // namespace
