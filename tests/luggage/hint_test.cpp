// The finger that shows a first-time player what to do: two one-second passes
// from the right bag to the character, then "bagFirst" is kept and the finger
// never comes again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "luggage_support.hpp"

namespace {

using namespace luggage_test;

// Checks the hint finger by its node, its pass counter and the stored "bagFirst" key, each read at
// chosen moments after the first request. The fixture starts a game with the key unset, runs until
// touches are on and keeps that time in requestAt. Later steps advance to requestAt plus an
// offset, so the frames used up by a drag do not shift the moment being checked. The closing test
// starts its own game with the key already stored.
constexpr int kFingerTag = 10;

class FirstPlay : public testing::Test {
protected:
  void SetUp() override {
    bag = startLuggage(game, /*firstPlay=*/true);
    ASSERT_TRUE(bag);
    ASSERT_TRUE(waitForRequest(game, *bag));
    requestAt = game.now();
    right = rightBag(game);
    ASSERT_TRUE(right);
  }

  // Declared first, so it is destroyed last: bag and right are let go while the game still exists.
  harness::Game game{startingInScene()};
  std::shared_ptr<KemoFindBagScene> bag;
  engine::NodePtr right;
  double requestAt = 0;
};

TEST_F(FirstPlay, FingerMakesTwoPassesFromTheRightBagToTheCharacter) {
  auto finger = bag->hintFinger();
  ASSERT_TRUE(finger);
  EXPECT_EQ(game.child(kFingerTag), finger);
  EXPECT_EQ(finger->localZOrder(), 10);
  EXPECT_EQ(finger->position(), right->position()); // the right bag's place on the rack
  EXPECT_TRUE(finger->isVisible());
  EXPECT_EQ(bag->hintPasses(), 1);
  EXPECT_TRUE(touchesOn(*bag)); // the child may answer while it shows

  game.advance(0.5);
  const engine::Vec2 halfway = (right->position() + kStanding) * 0.5f;
  EXPECT_NEAR(finger->position().x, halfway.x, 10);
  EXPECT_NEAR(finger->position().y, halfway.y, 10);

  // About 0.05 s into the second pass. At an even pace the finger has covered a twentieth of the
  // way, under the tenth allowed below; still on the first pass, it would be near the character.
  game.advance(requestAt + 1.05 - game.now()); // second pass, from the bag again
  EXPECT_EQ(bag->hintPasses(), 2);
  EXPECT_TRUE(finger->isVisible());
  const float way = right->position().distance(kStanding);
  EXPECT_LT(finger->position().distance(right->position()), way / 10);
  EXPECT_FALSE(progress::firstPlay("bagFirst"));

  game.advance(requestAt + 1.95 - game.now());
  EXPECT_FALSE(progress::firstPlay("bagFirst"));
  EXPECT_TRUE(finger->isVisible());

  game.advance(0.15);
  EXPECT_TRUE(progress::firstPlay("bagFirst"));
  EXPECT_FALSE(finger->isVisible());
  EXPECT_EQ(finger->position(), kStanding);
  EXPECT_EQ(bag->hintPasses(), 2);
  // It stays behind, hidden and still.
  game.advance(2);
  EXPECT_EQ(finger->parent(), bag.get());
  EXPECT_FALSE(finger->isVisible());
  EXPECT_EQ(finger->numberOfRunningActions(), 0u);
}

TEST_F(FirstPlay, FingerShowsForTheFirstQuestionOnly) {
  game.advance(2.1);
  const auto firstFinger = bag->hintFinger();
  dropOnCharacter(game, *rightBag(game));
  ASSERT_TRUE(waitForNextRequest(game, *bag));
  EXPECT_EQ(bag->hintFinger(), firstFinger);
  EXPECT_FALSE(firstFinger->isVisible());
  // Counting by tag finds a second finger that hintFinger() would not return. The character's
  // shake carries tag 10 too, so the count holds because no wrong bag is dropped here.
  int fingers = 0;
  for (const auto& child : bag->children()) fingers += child->tag() == kFingerTag ? 1 : 0;
  EXPECT_EQ(fingers, 1);
}

TEST_F(FirstPlay, WrongBagDuringTheHintLetsTheFingerCarryOn) {
  dropOnCharacter(game, *wrongBag(game));
  EXPECT_TRUE(bag->hintFinger()->isVisible());
  game.advance(requestAt + 2.1 - game.now());
  EXPECT_EQ(bag->hintPasses(), 2);
  EXPECT_TRUE(progress::firstPlay("bagFirst"));
  EXPECT_EQ(bagFallNum, 1);
}

// A right bag stores the key at once, here during the first pass, just as two finished passes do.
TEST_F(FirstPlay, RightBagDuringTheHintPutsTheFingerAwayForGood) {
  game.advance(0.3);
  dropOnCharacter(game, *right);
  auto finger = bag->hintFinger();
  EXPECT_FALSE(finger->isVisible());
  EXPECT_EQ(finger->numberOfRunningActions(), 0u);
  EXPECT_TRUE(progress::firstPlay("bagFirst"));
  ASSERT_TRUE(waitForNextRequest(game, *bag));
  EXPECT_EQ(bag->hintFinger(), finger);
  EXPECT_FALSE(finger->isVisible());
}

TEST_F(FirstPlay, LeavingBeforeTheSecondPassShowsTheFingerNextTime) {
  game.advance(0.5);
  game.key();
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_FALSE(progress::firstPlay("bagFirst"));

  // Not startLuggage(): its default stores "bagFirst", and then no finger would be expected.
  game.start(KemoFindBagScene::createScene());
  auto again = game.layer<KemoFindBagScene>();
  ASSERT_TRUE(again);
  ASSERT_TRUE(waitForRequest(game, *again));
  EXPECT_TRUE(again->hintFinger());
}

TEST(Hint, NoFingerOnceTheKeyIsStored) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game, /*firstPlay=*/false);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequest(game, *bag) : waitForNextRequest(game, *bag));
    EXPECT_FALSE(bag->hintFinger());
    EXPECT_FALSE(game.child(kFingerTag));
    dropOnCharacter(game, *rightBag(game));
  }
}

} // namespace
