// What is said, shown too: with the parents' "Show what is said" on, the
// spoken request of the luggage and the food game comes with a bubble of the
// picture and its word that covers nothing a child must touch, and the hub's
// narration comes with captions. Off (the default), nothing is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/manifest.hpp"
#include "engine/text.hpp"
#include "helps_support.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/parents/parents_text.hpp"
#include "store/settings.hpp"

namespace {

using namespace helps_test;

bool overlaps(const engine::NodePtr& bubble, const engine::NodePtr& target) {
  return bubble && target && bubble->boundingBox().intersectsRect(target->boundingBox());
}

TEST(ShowWhatIsSaid, TheLuggageRequestShowsTheColourAndItsWordClearOfBagsAndCharacter) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(settings::save({.showWhatIsSaid = on}));
    auto scene = startAtQuestion(game, fiveGames()[0]);
    ASSERT_TRUE(scene);
    auto luggage = game.layer<KemoFindBagScene>();
    auto bubble = game.child(said::kBubbleTag);
    EXPECT_EQ(bubble != nullptr, on);
    if (!on) continue;
    for (const auto& bag : luggage->bagPictures()) EXPECT_FALSE(overlaps(bubble, bag));
    EXPECT_FALSE(overlaps(bubble, luggage->standingCharacter()));
    // The asked colour's picture and its word are in it.
    bool swatch = false;
    for (const auto& part : bubble->children()) {
      auto sprite = std::dynamic_pointer_cast<engine::Sprite>(part);
      const int colour = luggage->askedColours().front();
      const std::string wanted =
          "trainGame/find_bag/find_bag_color" + std::to_string(colour) + ".png";
      if (sprite && sprite->texture() && sprite->texture()->path().ends_with(wanted)) swatch = true;
    }
    EXPECT_TRUE(swatch);
    // The right bag ends the question, and the bubble goes with the request.
    game.drag(harness::Game::centreOf(*game.child(100)), KemoFindBagScene::kStandingPoint, 8);
    EXPECT_FALSE(game.child(said::kBubbleTag));
  }
}

TEST(ShowWhatIsSaid, TheFoodRequestShowsTheFoodClearOfTheTableAndTheCharacter) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  auto scene = startAtQuestion(game, fiveGames()[2]);
  ASSERT_TRUE(scene);
  auto food = game.layer<KemoFindFoodScene>();
  auto bubble = game.child(said::kBubbleTag);
  ASSERT_TRUE(bubble);
  for (int each = 1; each <= 6; ++each)
    EXPECT_FALSE(overlaps(bubble, game.child(KemoFindFoodScene::kFoodTag + each))) << each;
  EXPECT_FALSE(overlaps(bubble, food->standingCharacter()));
}

// The bubble is a speech bubble: a tail from its bottom on the side of the friend who asks.
struct TailCase {
  const char* name;
  int game; // of fiveGames()
  bool friendOnTheRight;
};

class BubbleTail : public testing::TestWithParam<TailCase> {};

TEST_P(BubbleTail, PointsDownTowardsTheFriendWhoAsks) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[GetParam().game]));
  auto bubble = game.child(said::kBubbleTag);
  ASSERT_TRUE(bubble);
  const float width = bubble->contentSize().width;
  int below = 0, onTheFriendsSide = 0;
  for (const auto& part : bubble->children()) {
    if (part->position().y >= 0) continue;
    ++below;
    onTheFriendsSide += (part->position().x > width / 2) == GetParam().friendOnTheRight;
  }
  EXPECT_GT(below, 0) << "no tail under the bubble";
  EXPECT_EQ(onTheFriendsSide, below);
}

INSTANTIATE_TEST_SUITE_P(Games, BubbleTail,
                         testing::Values(TailCase{"luggage", 0, true}, TailCase{"food", 2, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The words a bubble shows, whatever draws them: real letters (a text line) where the fonts
// are there.
std::string wordsIn(const engine::Node& node) {
  std::string words;
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child)) words += line->text();
    words += wordsIn(*child);
  }
  return words;
}

// A request in Chinese writes its word as the request picture does, pinyin with its tone marks.
TEST(ShowWhatIsSaid, TheFoodBubbleWritesPinyinAsTheRequestPictureDoes) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(
      settings::save({.foodLanguage = settings::FoodLanguage::Chinese, .showWhatIsSaid = true}));
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[2]));
  auto food = game.layer<KemoFindFoodScene>();
  ASSERT_TRUE(food->askedInChinese());
  auto bubble = game.child(said::kBubbleTag);
  ASSERT_TRUE(bubble);
  const auto request = assets::findAsset("trainGame/find_food/find_food_ch_food" +
                                         std::to_string(food->currentFood()) + ".png");
  ASSERT_TRUE(request);
  const std::string written = wordsIn(*bubble);
  EXPECT_EQ(written, request->attribute("label"));
  EXPECT_TRUE(std::any_of(written.begin(), written.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80;
  })) << "tone marks";
}

TEST(ShowWhatIsSaid, TheHubsNarrationHasCaptionsThatFollowTheVoice) {
  // The setting is read when each line starts: a parent's change shows on the next line.
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  game.start(KemoChooseScene::createScene(false));
  auto caption = game.child(said::kCaptionTag);
  ASSERT_TRUE(caption);
  EXPECT_EQ(said::sentenceOf("trainGame/music/002_01.mp3"), "All aboard! The train is leaving.");
  game.advance(3.6); // the second line has started and taken the first one's place
  auto second = game.child(said::kCaptionTag);
  ASSERT_TRUE(second);
  EXPECT_NE(second, caption);
  ASSERT_TRUE(settings::save({.showWhatIsSaid = false}));
  game.advance(2.0); // the third line comes without a caption
  EXPECT_FALSE(game.child(said::kCaptionTag));
}

} // namespace
