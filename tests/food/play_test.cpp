// The food game played through: the opening, three right foods with the
// character's cheer and walk, and the hand-over to the results screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/audio.hpp"
#include "food_support.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace {

using namespace food_test;
using testing::Contains;
using testing::Not;

// Plays the whole game without a mistake. The list of foods is copied before the first question,
// because the scene takes each food off its own list as it is asked; comparing the copy with what
// was really asked shows that the requests follow the list's order.
TEST(FoodPlay, ThreeRightFoodsLeadToTheResultsWithFullMarks) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(food);
  const std::vector<int> toAsk = food->foodsToAsk();
  ASSERT_EQ(toAsk.size(), 3u);
  // A set drops duplicates, so it reaches three entries when the three foods all differ.
  EXPECT_EQ(std::set<int>(toAsk.begin(), toAsk.end()).size(), 3u);

  std::vector<int> asked;
  std::vector<std::string> walkers;
  std::set<int> eaten;
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForTouches(game, *food) : waitForNextRequest(game, *food))
        << "question " << question;
    // Food and character are noted before the drop, while this question is still the current one.
    asked.push_back(food->currentFood());
    walkers.push_back(food->charactersToCome().front().standbyPrefix);
    dropFood(game, food->currentFood(), kStanding);
    // The drop switches touches off at once, so a second food cannot be picked up during the
    // cheer.
    EXPECT_FALSE(touchesOn(*food)) << "question " << question;
    eaten.insert(asked.back());
    // Each asked food leaves the table for good, the others stay where they lie.
    for (int k = 1; k <= 6; ++k) {
      auto onTable = foodOnTable(game, k);
      // The set grows by one food a round: after the first drop one food must be gone and five
      // must lie in place, after the third the split is three and three.
      if (eaten.count(k)) {
        EXPECT_FALSE(onTable) << "food " << k;
      } else {
        ASSERT_TRUE(onTable) << "food " << k;
        EXPECT_TRUE(onTable->isVisible());
        EXPECT_EQ(onTable->position(), food->tablePlaces()[static_cast<size_t>(k - 1)]);
      }
    }
  }
  EXPECT_EQ(asked, toAsk);
  EXPECT_THAT(walkers,
              testing::ElementsAre("food_zuna/food_zuna_standby/food_zuna_standby",
                                   "food_mirel/food_mirel_standby/food_mirel_standby",
                                   "food_quennet/food_quennet_standby/food_quennet_standby"));

  // The last character cheers and walks off before the results come.
  game.advance(2.3);
  // The switch to the results must fall between 2.3 and 2.7 seconds after the last drop: at the
  // first mark the food game still runs, at the second the results are up.
  EXPECT_EQ(runningClass(game), "KemoFindFoodScene");
  EXPECT_EQ(game.log().count("游戏结束"), 0u);
  game.advance(0.4);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 3);
  // No wrong food was offered, so the fall count stays at 0, and that goes with the full three
  // stars below.
  EXPECT_EQ(foodFallNum, 0);
  EXPECT_EQ(sceneNum, 4);
  EXPECT_EQ(game.log().count("游戏结束"), 1u);
  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->starCount(), 3);
}

// Follows the opening along one clock. The steps of 2.9, 0.3 and 0.4 seconds add up, so each check
// depends on the advances before it; changing one step shifts all later moments.
TEST(FoodPlay, OpeningLaysTheTableThenTheFirstCharacterWalksInAndAsks) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(food);
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/bmg2.mp3");
  EXPECT_THAT(game.effectsPlayed(), Contains("trainGame/music/010.mp3"));
  EXPECT_FALSE(touchesOn(*food));

  // Six foods, food k at the k-th place of a shuffle of the six table places.
  ASSERT_EQ(food->tablePlaces().size(), 6u);
  // The order differs from game to game, so the places are compared as an unordered set; the loop
  // then ties each food to its own place in that order, food 1 to index 0 and food 6 to index 5.
  EXPECT_THAT(food->tablePlaces(), testing::UnorderedElementsAreArray(kTable));
  for (int k = 1; k <= 6; ++k) {
    auto onTable = foodOnTable(game, k);
    ASSERT_TRUE(onTable) << "food " << k;
    EXPECT_EQ(onTable->position(), food->tablePlaces()[static_cast<size_t>(k - 1)]);
    EXPECT_TRUE(shows(onTable, foodPicture(k)));
  }

  game.advance(2.9);
  EXPECT_FALSE(food->standingCharacter());
  game.advance(0.3); // 3.2 s: walking in from the left
  ASSERT_TRUE(food->standingCharacter());
  // An x strictly between off-stage and standing catches the character in mid-walk; either end
  // alone would also fit a character that has not started or has already arrived.
  EXPECT_LT(food->standingCharacter()->position().x, kStanding.x);
  EXPECT_GT(food->standingCharacter()->position().x, KemoFindFoodScene::kOffStage.x);
  EXPECT_FALSE(game.child(KemoFindFoodScene::kDialogTag));
  EXPECT_FALSE(touchesOn(*food));

  // Without this the opening's 010.mp3 would still be in the history, and the exact match on the
  // request's voice below would fail.
  engine::AudioEngine::instance().clearHistory();
  game.advance(0.4); // 3.6 s: standing and asking
  EXPECT_EQ(food->standingCharacter()->position(), kStanding);
  auto dialog = game.child(KemoFindFoodScene::kDialogTag);
  auto request = game.child(KemoFindFoodScene::kRequestTag);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(request);
  EXPECT_EQ(dialog->position(), engine::Vec2(432, 654));
  EXPECT_EQ(request->position(), engine::Vec2(422, 664));
  const int asked = food->currentFood();
  // The scene picks the language itself, so the test reads the choice back and demands that
  // picture and voice both agree with it.
  const bool chinese = food->askedInChinese();
  EXPECT_TRUE(shows(request, requestPicture(asked, chinese)));
  EXPECT_THAT(game.effectsPlayed(),
              testing::ElementsAre(KemoFindFoodScene::voiceOf(asked, chinese)));
  EXPECT_TRUE(touchesOn(*food));
  EXPECT_EQ(food->foodsToAsk().size(), 2u); // the asked one is taken off the list
  EXPECT_FALSE(food->hintFinger());
}

// Follows one right answer up to the next request. The seconds in the comments count from the
// drop, and the clip history is cleared first so that the star sound must come from this drop.
TEST(FoodPlay, RightFoodIsEatenThenTheCharacterCheersLeavesAndTheNextOneComes) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  const int asked = food->currentFood();
  // Kept from before the drop, so that later steps can still tell this character from the next one
  // after it has left the stage.
  const auto firstCharacter = food->standingCharacter();
  engine::AudioEngine::instance().clearHistory();

  dropFood(game, asked, kStanding);
  const double dropped = game.now();
  EXPECT_THAT(game.effectsPlayed(), Contains(kStarSound));
  EXPECT_THAT(game.effectsPlayed(), Not(Contains(kWrongSound)));
  EXPECT_FALSE(foodOnTable(game, asked));
  EXPECT_FALSE(food->heldFood());
  EXPECT_FALSE(game.child(KemoFindFoodScene::kCopyTag + asked));
  // The cheering figure takes the standing character's place on the same spot. The character is
  // hidden meanwhile and shown again when the cheer is removed, so the two are not seen together.
  EXPECT_FALSE(firstCharacter->isVisible());
  auto happy = game.child(KemoFindFoodScene::kRightTag);
  ASSERT_TRUE(happy);
  EXPECT_EQ(happy->position(), kStanding);
  EXPECT_EQ(foodFallNum, 0);

  game.advance(1.4);
  EXPECT_TRUE(game.child(KemoFindFoodScene::kRightTag)); // still cheering
  game.advance(0.2);                                     // 1.6 s: standing again, fed
  EXPECT_FALSE(game.child(KemoFindFoodScene::kRightTag));
  EXPECT_TRUE(firstCharacter->isVisible());
  EXPECT_EQ(firstCharacter->position(), kStanding);
  EXPECT_TRUE(game.child(KemoFindFoodScene::kDialogTag));
  // The fed character is already off the list although it still stands on stage, so from here on
  // the front entry names the one who comes next.
  EXPECT_EQ(food->charactersToCome().size(), 2u);

  game.advance(0.5); // 2.1 s: request gone, walking out to the left
  EXPECT_FALSE(game.child(KemoFindFoodScene::kDialogTag));
  EXPECT_FALSE(game.child(KemoFindFoodScene::kRequestTag));
  EXPECT_LT(firstCharacter->position().x, kStanding.x);
  EXPECT_FALSE(touchesOn(*food));

  game.advance(0.5); // 2.6 s: gone
  EXPECT_FALSE(food->standingCharacter());
  // A missing parent shows that the character was taken off the stage and not just hidden or moved
  // out of view.
  EXPECT_EQ(firstCharacter->parent(), nullptr);

  game.advance(0.5); // 3.1 s: the next one walks in
  ASSERT_TRUE(food->standingCharacter());
  EXPECT_NE(food->standingCharacter(), firstCharacter);
  EXPECT_EQ(food->charactersToCome().front().standbyPrefix,
            "food_mirel/food_mirel_standby/food_mirel_standby");

  ASSERT_TRUE(waitForTouches(game, *food));
  // The next request is due 3.5 seconds after the drop; the tolerance of 0.1 leaves room for a few
  // frames.
  EXPECT_NEAR(game.now() - dropped, 3.5, 0.1);
  EXPECT_NE(food->currentFood(), asked);
  EXPECT_TRUE(game.child(KemoFindFoodScene::kRequestTag));
}

// The release point lies 150 to the right of the standing spot and 100 above it, so a burst placed
// on the character instead of at the drop would fail here.
TEST(FoodPlay, StarBurstGoesWhereTheFoodWasLetGo) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  // Let go at the character's edge: the boxes still overlap.
  const engine::Vec2 release{kStanding.x + 150, kStanding.y + 100};
  const size_t before = food->children().size();
  dropFood(game, food->currentFood(), release);
  ASSERT_TRUE(game.child(KemoFindFoodScene::kRightTag));
  bool burstThere = false;
  // The burst is looked up by type and exact position among the layer's children.
  for (const auto& child : food->children())
    if (dynamic_cast<engine::ParticleSystem*>(child.get()) && child->position() == release)
      burstThere = true;
  EXPECT_TRUE(burstThere);
  EXPECT_GE(food->children().size(), before);
}

TEST(FoodPlay, BackKeyInTheFrameOfTheHandOverCountsTheStopOnce) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(food);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForTouches(game, *food) : waitForNextRequest(game, *food));
    dropFood(game, food->currentFood(), kStanding);
  }
  // Steps single frames so as to stop in the very frame that logs the end; a longer advance would
  // run past the moment this test is about. The limit of six seconds keeps a game that does not
  // end from looping for ever.
  const double end = game.now() + 6;
  while (game.log().count("游戏结束") == 0 && game.now() < end) game.frame();
  ASSERT_EQ(game.log().count("游戏结束"), 1u);
  // The finished game has already counted the stop by now, so the key below must leave this number
  // as it is.
  const int platformAtTheEnd = platform;
  game.key(); // released before the switch to the results has taken effect
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, platformAtTheEnd);
}

} // namespace
