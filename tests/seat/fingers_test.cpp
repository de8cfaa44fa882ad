// Small hands on the seat game: a second finger or a resting palm while the
// passenger is held, a touch the system takes away, a finger that lifts away
// from where it last moved, and taps that never picked the passenger up.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/director.hpp"
#include "engine/touch_answer.hpp"
#include "seat_support.hpp"
#include "store/progress.hpp"

namespace {

using namespace seat_test;

constexpr int kHolding = 0, kPalm = 1;
// Where the first finger holds the passenger while the palm comes down.
const engine::Vec2 kHeldAt{640, 620};

engine::EventDispatcher& dispatcher() { return engine::Director::instance().eventDispatcher(); }

enum class Palm { OnTheHeldPassenger, OnEmptySpace, OnTheRightSeat, OnTheHomeSpot };

struct PalmCase {
  const char* name;
  Palm palm;
};

// Failures name the case.
void PrintTo(const PalmCase& c, std::ostream* out) { *out << c.name; }

class SecondFinger : public testing::TestWithParam<PalmCase> {};

TEST_P(SecondFinger, LeavesThePassengerInTheFirstHandAndMissesStillFlyHome) {
  harness::Game game(startingOn(kAnyBase));
  progress::setShouFirst("chairFirst");
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  auto held = scene->passengerPicture();
  ASSERT_TRUE(held);
  const engine::Vec2 rightSeat = seatOf(game, scene->currentAnswer());
  engine::Vec2 palmAt = kEmptySpace;
  switch (GetParam().palm) {
  case Palm::OnTheHeldPassenger:
    palmAt = {kHeldAt.x + 10, kHeldAt.y - 10};
    break;
  case Palm::OnEmptySpace:
    break;
  case Palm::OnTheRightSeat:
    palmAt = rightSeat;
    break;
  case Palm::OnTheHomeSpot:
    palmAt = kHome;
    break;
  }

  auto& runner = game.runner();
  runner.touchBegan(kHome, kHolding);
  game.frame();
  runner.touchMoved(kHeldAt, kHolding);
  game.frame();
  runner.touchBegan(palmAt, kPalm);
  game.frame();
  runner.touchMoved({palmAt.x - 20, palmAt.y}, kPalm);
  runner.touchMoved({kHeldAt.x + 30, kHeldAt.y}, kHolding);
  game.frame();
  EXPECT_EQ(held->position(), engine::Vec2(kHeldAt.x + 30, kHeldAt.y)) << "follows the first";
  EXPECT_TRUE(engine::isLifted(*held)) << "the passenger stays in the first hand";
  EXPECT_FALSE(scene->circlePicture()->isVisible()) << "nothing hides its face";
  runner.touchEnded(palmAt, kPalm);
  game.frame();
  EXPECT_EQ(chairFallNum, 0) << "the palm let go of nothing";
  EXPECT_EQ(timesPlayed(game, kWrongSound), 0u);
  EXPECT_EQ(timesPlayed(game, kStarSound), 0u);
  EXPECT_EQ(scene->sumsToAsk().size(), 3u);
  EXPECT_TRUE(scene->touchListener()->isEnabled());

  // The first finger lets go on a wrong seat: one miss, and home is where it stood.
  const engine::Vec2 wrong = seatOf(game, wrongSeat(*scene));
  runner.touchMoved(wrong, kHolding);
  runner.touchEnded(wrong, kHolding);
  game.frame();
  EXPECT_EQ(chairFallNum, 1);
  EXPECT_EQ(timesPlayed(game, kWrongSound), 1u);
  EXPECT_FALSE(scene->circlePicture()->isVisible());
  game.advance(0.55);
  EXPECT_EQ(held->position(), kHome);

  // And the next miss too.
  carryPassengerTo(game, kEmptySpace);
  game.advance(0.55);
  EXPECT_EQ(chairFallNum, 2);
  EXPECT_EQ(held->position(), kHome);
  EXPECT_FALSE(scene->circlePicture()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(WhereThePalmLands, SecondFinger,
                         testing::Values(PalmCase{"on_the_held_passenger",
                                                  Palm::OnTheHeldPassenger},
                                         PalmCase{"on_empty_space", Palm::OnEmptySpace},
                                         PalmCase{"on_the_right_seat", Palm::OnTheRightSeat},
                                         PalmCase{"on_the_home_spot", Palm::OnTheHomeSpot}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SecondFingerTap, WhileTheMarkerIsOverTheRightSeatAnswersNothingUntilTheFirstLetsGo) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  auto held = scene->passengerPicture();
  const engine::Vec2 rightSeat = seatOf(game, scene->currentAnswer());
  auto& runner = game.runner();
  runner.touchBegan(kHome, kHolding);
  game.frame();
  runner.touchMoved(rightSeat, kHolding);
  game.frame();
  runner.touchBegan(kEmptySpace, kPalm);
  game.frame();
  runner.touchEnded(kEmptySpace, kPalm);
  game.frame();
  EXPECT_EQ(timesPlayed(game, kStarSound), 0u);
  EXPECT_EQ(scene->sumsToAsk().size(), 3u);
  EXPECT_EQ(scene->passengerPicture(), held);
  EXPECT_EQ(held->position(), rightSeat);

  runner.touchEnded(rightSeat, kHolding);
  game.frame();
  EXPECT_EQ(timesPlayed(game, kStarSound), 1u);
  EXPECT_EQ(scene->sumsToAsk().size(), 2u);
  EXPECT_EQ(chairFallNum, 0);
}

TEST(CancelledTouch, SendsTheHeldPassengerHomeCountingNothing) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  auto held = scene->passengerPicture();
  const engine::Vec2 rightSeat = seatOf(game, scene->currentAnswer());
  game.touchBegan(kHome.x, kHome.y);
  game.frame();
  game.touchMoved(rightSeat.x, rightSeat.y);
  game.frame();
  dispatcher().dispatchTouchCancelled(engine::Touch{0, rightSeat, rightSeat, kHome});
  game.frame();
  EXPECT_FALSE(scene->circlePicture()->isVisible());
  EXPECT_FALSE(scene->touchListener()->isEnabled()) << "no new pick while flying home";
  game.advance(0.55);
  EXPECT_EQ(held->position(), kHome);
  EXPECT_TRUE(scene->touchListener()->isEnabled());
  EXPECT_EQ(chairFallNum, 0);
  EXPECT_EQ(timesPlayed(game, kWrongSound), 0u);
  EXPECT_EQ(timesPlayed(game, kStarSound), 0u);

  // The marker last stood on the right seat; a tap is still no answer.
  game.tap(kEmptySpace.x, kEmptySpace.y);
  game.tap(rightSeat.x, rightSeat.y);
  game.advance(0.6);
  EXPECT_EQ(timesPlayed(game, kStarSound), 0u);
  EXPECT_EQ(scene->sumsToAsk().size(), 3u);
  // The passenger can be carried again.
  answerRight(game);
  EXPECT_EQ(timesPlayed(game, kStarSound), 1u);
}

struct LiftCase {
  const char* name;
  bool lastMoveOnTheRightSeat; // else it lifts on the right seat
  bool right;
};

// Failures name the case.
void PrintTo(const LiftCase& c, std::ostream* out) { *out << c.name; }

class LiftAway : public testing::TestWithParam<LiftCase> {};

TEST_P(LiftAway, TheReleasePointDecidesAndThePassengerIsNeverLeftBehind) {
  const LiftCase& c = GetParam();
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  auto held = scene->passengerPicture();
  const engine::Vec2 rightSeat = seatOf(game, scene->currentAnswer());
  const engine::Vec2 lastMove = c.lastMoveOnTheRightSeat ? rightSeat : kEmptySpace;
  const engine::Vec2 lift = c.lastMoveOnTheRightSeat ? kEmptySpace : rightSeat;
  auto& runner = game.runner();
  runner.touchBegan(kHome, 0);
  game.frame();
  runner.touchMoved(lastMove, 0);
  game.frame();
  runner.touchEnded(lift, 0);
  game.frame();
  EXPECT_FALSE(scene->circlePicture()->isVisible());
  EXPECT_EQ(timesPlayed(game, kStarSound), c.right ? 1u : 0u);
  EXPECT_EQ(chairFallNum, c.right ? 0 : 1);
  if (!c.right) {
    game.advance(0.55);
    EXPECT_EQ(held->position(), kHome);
    EXPECT_TRUE(scene->touchListener()->isEnabled());
  }
}

INSTANTIATE_TEST_SUITE_P(
    WhereTheFingerLifts, LiftAway,
    testing::Values(LiftCase{"on_the_right_seat_after_moving_elsewhere", false, true},
                    LiftCase{"elsewhere_after_moving_over_the_right_seat", true, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Real art may bring a bigger marker; here it is as big as the screen, so its hidden box
// covers seats wherever it was left.
TEST(BigMarker, APlainTapNeverAnswersOnlyACarriedPassengerDoes) {
  const int64_t base = baseWhere([](const Draw& d) { return d.sums[0] < d.lowestSeat + 4; });
  harness::Game game(startingOn(base));
  PackWithout pack({}, {{"trainGame/find_chair/find_chair_circle.png",
                         "trainGame/find_chair/find_chair_bg.png"}});
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  ASSERT_EQ(scene->circlePicture()->contentSize().width, 1024);
  game.tap(kEmptySpace.x, kEmptySpace.y);
  game.advance(0.1);
  EXPECT_EQ(timesPlayed(game, kStarSound), 0u);
  EXPECT_EQ(scene->sumsToAsk().size(), 3u);
  ASSERT_TRUE(scene->passengerPicture());

  answerRight(game);
  EXPECT_EQ(timesPlayed(game, kStarSound), 1u);
  game.advance(2.1);
  // The marker was left over the first answer's seat; the next sum still needs a drag.
  game.tap(kEmptySpace.x, kEmptySpace.y);
  game.advance(0.1);
  EXPECT_EQ(timesPlayed(game, kStarSound), 1u);
  EXPECT_EQ(scene->sumsToAsk().size(), 2u);
  EXPECT_EQ(chairFallNum, 0);
}

} // namespace
