// The pointing finger of a first play: two passes from the passenger to the
// right seat's number, again after every miss, until the first right answer
// stores "chairFirst"; never again after that.

#include <gtest/gtest.h>

#include "seat_support.hpp"
#include "store/progress.hpp"

namespace {

using namespace seat_test;

constexpr const char* kFirstKey = "chairFirst";

TEST(FingerHint, MakesTwoOneSecondPassesToTheRightSeatAndThenHides) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  auto finger = scene->fingerPicture();
  ASSERT_TRUE(finger);
  EXPECT_TRUE(endsWith(pictureOf(finger.get()), "find_chair/find_chair_shouzhi2.png"));
  EXPECT_EQ(finger->tag(), 10);
  EXPECT_EQ(finger->localZOrder(), 10);
  EXPECT_TRUE(finger->isVisible());
  EXPECT_TRUE(scene->touchListener()->isEnabled()) << "the child may play while it points";
  const engine::Vec2 target = seatOf(game, scene->currentAnswer());

  // Half-way through the first pass it is between the passenger and the seat.
  game.advance(0.45);
  EXPECT_EQ(scene->fingerPassCount(), 1);
  EXPECT_GT(std::abs(finger->position().x - kHome.x), 20);
  EXPECT_GT(std::abs(finger->position().x - target.x), 20);
  // The second pass starts again at the passenger.
  game.advance(0.6);
  EXPECT_EQ(scene->fingerPassCount(), 2);
  EXPECT_TRUE(finger->isVisible());
  game.advance(1.0);
  EXPECT_FALSE(finger->isVisible());
  EXPECT_EQ(finger->position(), target);
  EXPECT_EQ(scene->fingerPassCount(), 2);
  game.advance(2.0);
  EXPECT_FALSE(finger->isVisible()) << "two passes only";
  EXPECT_FALSE(BasicLayer::firstPlay(kFirstKey)) << "watching the finger is not a right answer";
}

TEST(FingerHint, ComesBackAfterEveryMissUntilTheFirstRightAnswerStoresTheKey) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  auto finger = scene->fingerPicture();
  ASSERT_TRUE(finger);
  game.advance(2.5);
  ASSERT_FALSE(finger->isVisible());

  for (int miss = 0; miss < 2; ++miss) {
    SCOPED_TRACE(miss);
    carryPassengerTo(game, seatOf(game, wrongSeat(*scene)));
    game.advance(0.55);
    EXPECT_TRUE(finger->isVisible()) << "shown again once the passenger is home";
    EXPECT_EQ(scene->fingerPassCount(), 1);
    game.advance(2.2);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_EQ(scene->fingerPassCount(), 2);
  }

  // A right answer in the middle of a pass: the key is stored and the finger goes.
  carryPassengerTo(game, seatOf(game, wrongSeat(*scene)));
  game.advance(0.7);
  ASSERT_TRUE(finger->isVisible());
  answerRight(game);
  EXPECT_TRUE(BasicLayer::firstPlay(kFirstKey));
  EXPECT_FALSE(finger->isVisible());
  game.advance(2.1);
  EXPECT_FALSE(finger->isVisible()) << "the second passenger gets no hint";
  EXPECT_EQ(scene->fingerPicture(), finger);
  // Nor after a miss.
  carryPassengerTo(game, seatOf(game, wrongSeat(*scene)));
  game.advance(0.7);
  EXPECT_FALSE(finger->isVisible());
}

TEST(FingerHint, IsNotShownOnceTheKeyIsStored) {
  harness::Game game(startingOn(kAnyBase));
  progress::setShouFirst(kFirstKey);
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  EXPECT_FALSE(scene->fingerPicture());
  carryPassengerTo(game, kEmptySpace);
  game.advance(0.7);
  EXPECT_FALSE(scene->fingerPicture());
}

TEST(FingerHint, PointsAtSeatTenWhichKeepsTheTagTheFingerShares) {
  harness::Game game(startingOn(baseWhere([](const Draw& d) { return d.sums.front() == 10; })));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  ASSERT_EQ(scene->currentAnswer(), 10);
  auto seatTen = game.child(10);
  ASSERT_TRUE(seatTen);
  EXPECT_NE(seatTen, scene->fingerPicture()) << "the tag finds the seat number";
  EXPECT_TRUE(endsWith(pictureOf(seatTen.get()), "find_chair_10.png"));
  game.advance(2.1);
  EXPECT_EQ(scene->fingerPicture()->position(), seatTen->position());

  answerRight(game);
  EXPECT_EQ(timesPlayed(game, kStarSound), 1u);
  EXPECT_EQ(chairFallNum, 0);
}

} // namespace
