// The food game's second language: Chinese unless a parent chooses another of the game's
// languages for the child, on the corner's page of helps. A question in it is heard, shown in
// the bubble and named on the corner in that language, whatever the child's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "helps/helps_support.hpp"
#include "parents/parents_support.hpp"
#include "scenes/common/said_bubble.hpp"
#include "store/settings.hpp"
#include "words/words.hpp"

namespace {

using testing::Contains;

struct OnDevice {
  explicit OnDevice(const std::string& code) { words::setDeviceLanguage(code); }
  ~OnDevice() { words::setDeviceLanguage("en"); }
};

void collectTexts(const engine::Node& node, std::vector<std::string>& texts) {
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child))
      texts.push_back(line->text());
    collectTexts(*child, texts);
  }
}

const char* const kFoodWords[] = {"food.apple",  "food.banana", "food.bread",
                                  "food.carrot", "food.cake",   "food.milk"};

TEST(FoodSecondLanguage, AQuestionInItIsHeardAndShownInThatLanguage) {
  struct Case {
    const char* device; // the child's own language
    const char* second;
    const char* folder; // where its clip is heard from
  };
  const Case cases[] = {{"en", "fr", "fr/"}, {"fr", "en", ""}, {"hi", "es", "es/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " with " + c.second);
    OnDevice device(c.device);
    // Launched, so a clip is heard as the game hears it.
    harness::Game game;
    ASSERT_TRUE(settings::save({.foodLanguage = settings::FoodLanguage::Chinese,
                                .foodSecondLanguage = words::languageNumber(c.second),
                                .showWhatIsSaid = true}));
    ASSERT_TRUE(helps_test::startAtQuestion(game, helps_test::fiveGames()[2]));
    auto food = game.layer<KemoFindFoodScene>();
    ASSERT_TRUE(food->askedInChinese());
    const int asked = food->currentFood();
    EXPECT_THAT(game.effectsPlayed(), Contains("trainGame/music/" + std::string(c.folder) + "0" +
                                               std::to_string(31 + asked) + ".mp3"));
    auto bubble = game.child(said::kBubbleTag);
    ASSERT_TRUE(bubble);
    std::vector<std::string> written;
    collectTexts(*bubble, written);
    EXPECT_THAT(written, testing::ElementsAre(words::textIn(kFoodWords[asked - 1], c.second)));
    // The request shows the food, not the Chinese words of the game's own pair.
    auto request =
        std::dynamic_pointer_cast<engine::Sprite>(game.child(KemoFindFoodScene::kRequestTag));
    ASSERT_TRUE(request && request->texture());
    EXPECT_TRUE(
        request->texture()->path().ends_with("find_food_en_food" + std::to_string(asked) + ".png"));
  }
}

TEST(FoodSecondLanguage, NoneOrOneTheGameLacksIsTheGamesOwnChinese) {
  struct Case {
    int number;
    const char* language;
  };
  const Case cases[] = {{0, "zh"},
                        {words::languageNumber("fr"), "fr"},
                        {words::languageNumber("en"), "en"},
                        {words::languageNumber("de"), "zh"},
                        {settings::kLanguageNumbers - 1, "zh"}};
  for (const Case& c : cases)
    EXPECT_EQ(settings::foodSecondLanguageOf({.foodSecondLanguage = c.number}), c.language)
        << c.number;
}

TEST(FoodSecondLanguage, ByDefaultItIsTheGamesOwnChinese) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.foodLanguage = settings::FoodLanguage::Chinese}));
  ASSERT_TRUE(helps_test::startAtQuestion(game, helps_test::fiveGames()[2]));
  auto food = game.layer<KemoFindFoodScene>();
  EXPECT_THAT(game.effectsPlayed(),
              Contains(KemoFindFoodScene::voiceOf(food->currentFood(), true)));
}

TEST(FoodSecondLanguage, AParentChoosesItForTheChildOnThePageOfHelps) {
  using parents::ParentsCorner;
  using parents_test::corner;
  OnDevice device("fr");
  harness::Game game;
  parents_test::openSettings(game);
  parents_test::tapButton(game, ParentsCorner::kHelpsTag);
  const auto languages = words::languages();
  const auto spanish = std::find(languages.begin(), languages.end(), "es") - languages.begin();
  parents_test::tapButton(game, ParentsCorner::kFoodSecondLanguageTag + static_cast<int>(spanish));
  EXPECT_EQ(settings::load().foodSecondLanguage, words::languageNumber("es"));
  parents_test::tapButton(game, ParentsCorner::kBackTag);
  ASSERT_EQ(corner()->page(), ParentsCorner::Page::Settings);
  // The food game's row names the child's language and the second one by their own names.
  std::vector<std::string> shown;
  collectTexts(*corner(), shown);
  EXPECT_THAT(shown, Contains("Français"));
  EXPECT_THAT(shown, Contains("Español"));
  EXPECT_THAT(shown, testing::Not(Contains(words::textIn("language.name", "zh"))));
}

} // namespace
