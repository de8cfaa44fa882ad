// A child who does nothing is not left alone: ten seconds after the last
// touch during a question the game asks again and shows the way once, and
// does so at most every twenty seconds. It is never the child's hint.

#include <gtest/gtest.h>

#include "helps_support.hpp"
#include "store/learning_record.hpp"

namespace {

using namespace helps_test;

bool moving(const engine::NodePtr& finger) {
  return finger && finger->isVisible() && finger->numberOfRunningActions() > 0;
}

TEST(StuckChild, EveryGameAsksAgainAfterTenQuietSecondsAndAtMostEveryTwenty) {
  for (const GameCase& c : fiveGames()) {
    SCOPED_TRACE(c.name);
    harness::Game game(harness::withoutLaunch());
    auto scene = startAtQuestion(game, c);
    ASSERT_TRUE(scene);
    const std::string request = c.request(game);
    const int heard = count(game.effectsPlayed(), request);
    const int fallsBefore = *c.fallCounter;

    game.advance(9.7);
    EXPECT_EQ(count(game.effectsPlayed(), request), heard) << "not before ten seconds";
    EXPECT_FALSE(moving(c.finger(game)));
    game.advance(0.5);
    EXPECT_EQ(count(game.effectsPlayed(), request), heard + 1);
    EXPECT_TRUE(moving(c.finger(game))) << "the finger shows the way once";
    game.advance(1.2);
    EXPECT_FALSE(moving(c.finger(game))) << "one pass only";

    // Still quiet: the next help waits twenty seconds, not ten.
    game.advance(18.0);
    EXPECT_EQ(count(game.effectsPlayed(), request), heard + 1);
    game.advance(0.9);
    EXPECT_EQ(count(game.effectsPlayed(), request), heard + 2);

    // A touch anywhere starts the ten seconds again: without it the next help would come
    // twenty seconds after the last one.
    game.advance(12);
    game.tap(c.quietSpot.x, c.quietSpot.y);
    game.advance(9.5);
    EXPECT_EQ(count(game.effectsPlayed(), request), heard + 2);
    game.advance(0.7);
    EXPECT_EQ(count(game.effectsPlayed(), request), heard + 3);

    EXPECT_EQ(*c.fallCounter, fallsBefore) << "help costs no star";
    EXPECT_EQ(scene->stuckHelpCount(), 3);
  }
}

TEST(StuckChild, HelpIsNotTheChildsHintInTheRecord) {
  harness::Game game(harness::withoutLaunch());
  const GameCase luggage = fiveGames().front();
  auto scene = startAtQuestion(game, luggage);
  ASSERT_TRUE(scene);
  game.advance(10.5);
  ASSERT_EQ(scene->stuckHelpCount(), 1);
  game.advance(1.5); // the finger's pass is over
  auto right = game.child(100);
  ASSERT_TRUE(right);
  game.drag(harness::Game::centreOf(*right), KemoFindBagScene::kStandingPoint, 8);
  const auto answers = learning::keptAnswers();
  ASSERT_FALSE(answers.empty());
  EXPECT_TRUE(answers.back().right);
  EXPECT_FALSE(answers.back().hintUsed);
  EXPECT_EQ(bagFallNum, 0);
}

TEST(StuckChild, NoHelpWhileNothingIsAsked) {
  // The luggage game between questions: the bags leave and the next ones come.
  harness::Game game(harness::withoutLaunch());
  const GameCase luggage = fiveGames().front();
  auto scene = startAtQuestion(game, luggage);
  ASSERT_TRUE(scene);
  auto right = game.child(100);
  ASSERT_TRUE(right);
  game.drag(harness::Game::centreOf(*right), KemoFindBagScene::kStandingPoint, 8);
  // The next request comes 3.3 s + 1 s later and starts the quiet time afresh.
  game.advance(4.5 + 9.5);
  EXPECT_EQ(scene->stuckHelpCount(), 0);
  game.advance(1.0);
  EXPECT_EQ(scene->stuckHelpCount(), 1);
}

} // namespace
