// A "Who is playing?" card answers the moment a finger lands on it: it sinks in and brightens on
// that frame, comes back when the finger slides off or lifts, and only a lift on the card it
// landed on chooses that child.

#include <gtest/gtest.h>

#include "app/app_delegate.hpp"
#include "harness/harness.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/profiles.hpp"

namespace {

// Adds the second child before the launch, because with one child the game starts in the hub and
// shows no picker. Closing the store and clearing the game state and journeys makes the launch
// start from what was saved, and one frame brings the scene up.
std::unique_ptr<harness::Game> pickerOfTwo() {
  auto game = std::make_unique<harness::Game>(harness::withoutLaunch());
  EXPECT_TRUE(profiles::add());
  dm_close();
  resetGameState();
  profiles::forgetJourneys();
  game->runner().launch(game->app());
  game->frame();
  return game;
}

struct CardLook {
  float y;
  engine::Color3B face;
};

// A missing card, or a node that is not a sprite, fails the test but still gives an empty look, so
// the caller goes on without touching a null pointer.
CardLook lookOf(const harness::Game& game, int slot) {
  auto box =
      std::dynamic_pointer_cast<engine::Sprite>(game.child(KemoProfileScene::kCardTag + slot));
  EXPECT_TRUE(box) << "no card for slot " << slot;
  if (!box) return {};
  return {box->position().y, box->color()};
}

// Exact comparison, floats included: a released card must return to the very height and colour it
// had, not merely near them.
bool sameLook(const CardLook& a, const CardLook& b) {
  return a.y == b.y && a.face.r == b.face.r && a.face.g == b.face.g && a.face.b == b.face.b;
}

TEST(CardPress, ACardSinksOnTheFrameTheFingerLandsAndChoosesOnlyOnTheLift) {
  auto game = pickerOfTwo();
  ASSERT_EQ(game->runningClass(), "KemoProfileScene");
  const CardLook resting = lookOf(*game, 2), other = lookOf(*game, 1);
  const engine::Vec2 centre = harness::Game::centreOf(*game->child(KemoProfileScene::kCardTag + 2));

  // Goes to the runner with no frame after it, so the look read next is the touch's own doing.
  game->runner().touchBegan(centre);
  const CardLook pressed = lookOf(*game, 2);
  EXPECT_LT(pressed.y, resting.y) << "sunk in as the finger lands, before its frame is drawn";
  EXPECT_FALSE(sameLook(pressed, resting));
  EXPECT_TRUE(sameLook(lookOf(*game, 1), other)) << "the other card stays as it was";
  game->frame();
  EXPECT_EQ(game->runningClass(), "KemoProfileScene") << "a press alone chooses nobody";

  game->runner().touchEnded(centre);
  EXPECT_TRUE(sameLook(lookOf(*game, 2), resting)) << "back up as the finger lifts";
  game->frame();
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
  EXPECT_EQ(profiles::activeSlot(), 2);
}

TEST(CardPress, AFingerSlidOffComesBackUpAndChoosesNobody) {
  auto game = pickerOfTwo();
  const CardLook resting = lookOf(*game, 1);
  const engine::Vec2 centre = harness::Game::centreOf(*game->child(KemoProfileScene::kCardTag + 1));
  game->touchBegan(centre.x, centre.y);
  game->touchMoved(centre.x, 30);
  EXPECT_TRUE(sameLook(lookOf(*game, 1), resting)) << "off the card, it is up again";
  game->touchMoved(centre.x, centre.y);
  EXPECT_FALSE(sameLook(lookOf(*game, 1), resting)) << "back on it, pressed again";
  // Leaves the card a second time, so the lift comes off a card that had been pressed again: where
  // the finger ends decides, not where it landed.
  game->touchMoved(centre.x, 30);
  game->touchEnded(centre.x, 30);
  game->frame();
  EXPECT_EQ(game->runningClass(), "KemoProfileScene");
  EXPECT_TRUE(sameLook(lookOf(*game, 1), resting));
}

} // namespace
