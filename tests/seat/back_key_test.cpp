// The back key at any moment of the seat game: back to the hub, the stop
// counts as passed, no result, and the wrong answers so far are kept.

#include <gtest/gtest.h>

#include <ostream>

#include "seat_support.hpp"

namespace {

using namespace seat_test;

enum class Moment { WalkingIn, Asked, HoldingThePassenger, FlyingHome, SittingDown, NextWalkingIn };

struct BackCase {
  const char* name;
  Moment moment;
};

// Failures name the case.
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }

class BackKey : public testing::TestWithParam<BackCase> {};

TEST_P(BackKey, ReturnsToTheHubWithThePlatformPassed) {
  const BackCase& c = GetParam();
  harness::Game game(startingOn(kAnyBase));
  platform = 1;
  chairFallNum = 0;
  sceneNum = 2;
  game.start(KemoFindChairScene::createScene());
  auto scene = game.layer<KemoFindChairScene>();
  ASSERT_TRUE(scene);
  int wrongSoFar = 0;
  switch (c.moment) {
  case Moment::WalkingIn:
    game.advance(0.2);
    break;
  case Moment::Asked:
    game.advance(0.6);
    break;
  case Moment::HoldingThePassenger:
    game.advance(0.6);
    game.touchBegan(kHome.x, kHome.y);
    game.touchMoved(500, 500);
    break;
  case Moment::FlyingHome:
    game.advance(0.6);
    carryPassengerTo(game, kEmptySpace);
    wrongSoFar = 1;
    break;
  case Moment::SittingDown:
    game.advance(0.6);
    carryPassengerTo(game, kEmptySpace);
    game.advance(0.6);
    answerRight(game);
    game.advance(0.5);
    wrongSoFar = 1;
    break;
  case Moment::NextWalkingIn:
    game.advance(0.6);
    answerRight(game);
    game.advance(1.7);
    break;
  }
  ASSERT_EQ(runningClass(game), "KemoFindChairScene");
  const size_t clicks = timesPlayed(game, kButtonSound);

  game.key();
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(chairFallNum, wrongSoFar);
  EXPECT_EQ(timesPlayed(game, kButtonSound), clicks + 1);
  EXPECT_FALSE(game.log().contains("游戏结束"));
  // Nothing of the game carries on behind the hub.
  game.advance(3);
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 2);
}

INSTANTIATE_TEST_SUITE_P(
    AnyMoment, BackKey,
    testing::Values(BackCase{"while_walking_in", Moment::WalkingIn},
                    BackCase{"while_asked", Moment::Asked},
                    BackCase{"while_holding_the_passenger", Moment::HoldingThePassenger},
                    BackCase{"while_flying_home", Moment::FlyingHome},
                    BackCase{"while_sitting_down", Moment::SittingDown},
                    BackCase{"while_the_next_walks_in", Moment::NextWalkingIn}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

namespace {

using namespace seat_test;

// The last sit-down has handed over to the results, which come on the next frame; a key
// pressed in between must not pass the stop a second time.
TEST(BackKey, RightAfterTheHandOverToTheResultsDoesNothing) {
  harness::Game game(startingOn(kAnyBase));
  platform = 1;
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  for (int question = 0; question < 3; ++question) {
    answerRight(game);
    if (question < 2) game.advance(2.1);
  }
  const auto handedOver = [&] { return game.log().contains("游戏结束"); };
  for (int frames = 0; frames < 200 && !handedOver(); ++frames) game.frame();
  ASSERT_TRUE(handedOver());
  ASSERT_EQ(runningClass(game), "KemoFindChairScene");

  game.key();
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(timesPlayed(game, kButtonSound), 0u);
}

} // namespace
