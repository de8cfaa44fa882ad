// The finger of a first play: two slides from the table to the character,
// touches held back until it has done, the key stored, and never again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "food_support.hpp"

namespace {

using namespace food_test;

TEST(FoodHint, FirstPlayFingerSlidesTwiceWhileTouchesWaitThenTheKeyIsStored) {
  harness::Game game(startingInScene());
  auto food = startFood(game, /*firstPlay=*/true);
  ASSERT_TRUE(food);
  ASSERT_TRUE(waitForRequestPicture(game));
  const double asked = game.now();
  auto finger = food->hintFinger();
  ASSERT_TRUE(finger);
  EXPECT_EQ(game.child(KemoFindFoodScene::kFingerTag), finger);
  EXPECT_EQ(finger->localZOrder(), 10);
  EXPECT_TRUE(shows(finger, "trainGame/find_chair/find_chair_shouzhi2.png"));
  EXPECT_TRUE(finger->isVisible());
  EXPECT_EQ(finger->position(), KemoFindFoodScene::kFingerStart);
  EXPECT_EQ(food->hintPasses(), 1);
  EXPECT_FALSE(touchesOn(*food));

  // A child who tries along with the first slide moves nothing.
  const int asked_food = food->currentFood();
  dropFood(game, asked_food, kStanding);
  EXPECT_TRUE(foodOnTable(game, asked_food));
  EXPECT_TRUE(foodOnTable(game, asked_food)->isVisible());
  EXPECT_FALSE(food->heldFood());

  game.advance(asked + 1.05 - game.now()); // the second slide starts from the table again
  EXPECT_EQ(food->hintPasses(), 2);
  EXPECT_TRUE(finger->isVisible());
  EXPECT_LT(finger->position().x, KemoFindFoodScene::kFingerStart.x);
  EXPECT_FALSE(touchesOn(*food));
  EXPECT_FALSE(progress::firstPlay("foodFirst"));

  game.advance(0.85); // 1.9 s: still sliding
  EXPECT_FALSE(touchesOn(*food));
  EXPECT_FALSE(progress::firstPlay("foodFirst"));
  game.advance(0.2); // 2.1 s: done
  EXPECT_FALSE(finger->isVisible());
  EXPECT_EQ(finger->position(), kStanding);
  EXPECT_TRUE(touchesOn(*food));
  EXPECT_TRUE(progress::firstPlay("foodFirst"));
  EXPECT_EQ(food->hintPasses(), 2);

  // The next character asks without the finger.
  dropFood(game, food->currentFood(), kStanding);
  ASSERT_TRUE(waitForNextRequest(game, *food));
  EXPECT_EQ(food->hintFinger(), finger);
  EXPECT_FALSE(finger->isVisible());
  EXPECT_EQ(food->hintPasses(), 2);
}

TEST(FoodHint, FingerShowsUntilItHasPlayedOutOnce) {
  // Left during the second slide the hint has not played out, so it comes again;
  // after it has, the next game starts without it.
  struct Case {
    const char* name;
    double leaveAfterRequest;
    bool fingerNextTime;
  };
  const Case cases[] = {{"left during the second slide", 1.5, true},
                        {"left after both slides", 2.2, false}};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    harness::Game game(startingInScene());
    auto food = startFood(game, /*firstPlay=*/true);
    ASSERT_TRUE(waitForRequestPicture(game));
    game.advance(each.leaveAfterRequest);
    game.key();
    game.frame();
    ASSERT_EQ(runningClass(game), "KemoChooseScene");
    EXPECT_EQ(progress::firstPlay("foodFirst"), !each.fingerNextTime);

    game.start(KemoFindFoodScene::createScene());
    auto again = game.layer<KemoFindFoodScene>();
    ASSERT_TRUE(again);
    ASSERT_TRUE(waitForRequestPicture(game));
    EXPECT_EQ(again->hintFinger() != nullptr, each.fingerNextTime);
    EXPECT_EQ(touchesOn(*again), !each.fingerNextTime);
  }
}

} // namespace
