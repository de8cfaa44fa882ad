// What a child sees when one scene gives way to another: a sky-coloured curtain that leaves to
// the right within the wipe's time, uncovering the new scene from the left.

#include <gtest/gtest.h>

#include "engine/director.hpp"
#include "harness/harness.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/games/kemo_energy_scene.hpp"

namespace {

constexpr uint32_t kCurtain = 0xC4E4F7FF;
constexpr engine::Vec2 kLeft{40, 384}, kRight{990, 384};

TEST(SceneChange, TheNewSceneIsUncoveredFromTheLeftWithinTheWipe) {
  harness::Game game(harness::withoutLaunch());
  game.start(KemoStartScene::createScene());
  game.advance(1);
  game.runner().renderFrame();
  EXPECT_NE(game.runner().pixelAt(kLeft), kCurtain) << "no curtain over the first scene";

  game.start(KemoEnergyScene::createScene()); // the frame of the switch
  EXPECT_EQ(game.runningClass(), "KemoEnergyScene");
  game.runner().renderFrame();
  EXPECT_EQ(game.runner().pixelAt(kLeft), kCurtain);
  EXPECT_EQ(game.runner().pixelAt(kRight), kCurtain);

  game.advance(engine::Director::kSceneTransitionSeconds / 2);
  game.runner().renderFrame();
  EXPECT_NE(game.runner().pixelAt(kLeft), kCurtain) << "uncovered from the left";
  EXPECT_EQ(game.runner().pixelAt(kRight), kCurtain);

  game.advance(engine::Director::kSceneTransitionSeconds / 2);
  game.runner().renderFrame();
  EXPECT_FALSE(engine::Director::instance().isInTransition());
  for (const engine::Vec2 at : {kLeft, engine::Vec2{512, 384}, kRight, engine::Vec2{1020, 10}})
    EXPECT_NE(game.runner().pixelAt(at), kCurtain) << at.x << "," << at.y;
}

} // namespace
