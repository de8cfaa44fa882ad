// Several fingers at once and very fast hands: an answer confirmed before the
// hint has come on, a touch the system takes away while the hint is held.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "energy_support.hpp"
#include "engine/director.hpp"
#include "store/game_state.hpp"

namespace {

using namespace energy_test;

TEST(EnergyFastFingers, AnAnswerBeforeTheHintCameOnKeepsThePadLockedThroughTheFill) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  // Typed and confirmed within the first 0.2 s, before touches are on.
  typeNumber(game, energy(game)->answersLeft().front());
  press(game, kConfirm);
  ASSERT_EQ(energy(game)->typingState(), 3);
  const int typed = typedOnScreen(game);
  const int next = energy(game)->answersLeft().front();

  game.advance(0.3); // the hint's delayed switch-on has come and gone
  EXPECT_FALSE(energy(game)->touchListener()->isEnabled()) << "still off while the bar fills";
  game.tap(kHintX, kHintY);
  EXPECT_EQ(energyFallNum, 0);
  EXPECT_EQ(energy(game)->typingState(), 3);
  EXPECT_EQ(typedOnScreen(game), typed);

  // Nor can the next answer be typed blind into the fill.
  typeNumber(game, next);
  press(game, kConfirm);
  EXPECT_EQ(energy(game)->answersLeft().size(), 2u);
  EXPECT_FALSE(shown(game, 201));

  game.advance(kBarFill);
  EXPECT_EQ(questionOnScreen(game).answer(), next) << "the second question is asked";
  game.advance(kTouchesOn);
  EXPECT_TRUE(energy(game)->touchListener()->isEnabled());
}

TEST(EnergyFastFingers, AHintTouchTakenAwayHidesTheAnswer) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  game.touchBegan(kHintX, kHintY);
  ASSERT_TRUE(shown(game, 500));

  engine::Touch taken;
  taken.location = taken.previousLocation = taken.startLocation = {kHintX, kHintY};
  engine::Director::instance().eventDispatcher().dispatchTouchCancelled(taken);
  game.frame();

  EXPECT_FALSE(shown(game, 500));
  EXPECT_FALSE(shown(game, 501));
  EXPECT_EQ(energyFallNum, 1);
}

} // namespace
