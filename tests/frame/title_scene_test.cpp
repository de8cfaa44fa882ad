// The title screen: its music, the new order it asks for, the play button
// that sets off on a new journey, and nothing else that reacts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio.hpp"
#include "engine/menu.hpp"
#include "frame_support.hpp"
#include "harness/harness.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"

namespace {

using frame_test::runningClass;
using frame_test::startingInScene;
using Kind = engine::AudioRequest::Kind;

// The play button itself (its menu covers the whole screen).
engine::NodePtr playButton(const harness::Game& game) {
  auto menu = game.child(KemoStartScene::kPlayTag);
  return menu ? menu->getChildByTag(KemoStartScene::kPlayTag) : nullptr;
}

bool musicStopped(const harness::Game& game) {
  for (const auto& request : game.audio())
    if (request.kind == Kind::StopMusic) return true;
  return false;
}

TEST(TitleScene, PlaysTheLoopingTitleMusicAndAsksForANewOrder) {
  harness::Game game(startingInScene());
  gFirst = 0;
  game.start(KemoStartScene::createScene());

  EXPECT_EQ(gFirst, 1);
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/bgm1.mp3");
  ASSERT_FALSE(game.audio().empty());
  EXPECT_EQ(game.audio().back().kind, Kind::PlayMusic);
  EXPECT_TRUE(game.audio().back().loop);

  auto picture = game.child(KemoStartScene::kBackgroundTag);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->position(), engine::Vec2(512, 384));
  ASSERT_TRUE(playButton(game));
  EXPECT_FALSE(game.log().contains("image not found"));
}

TEST(TitleScene, TouchesAwayFromPlayAndKeysDoNothing) {
  harness::Game game(startingInScene());
  game.start(KemoStartScene::createScene());
  const auto button = playButton(game)->boundingBox();
  game.tap(button.minX() - 20, button.midY());
  game.tap(button.midX(), button.maxY() + 20);
  game.tap(40, 740);
  game.key();
  game.key('x');
  game.advance(30);

  EXPECT_EQ(runningClass(game), "KemoStartScene");
  EXPECT_TRUE(game.effectsPlayed().empty());
  EXPECT_FALSE(musicStopped(game));
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/bgm1.mp3");
}

TEST(TitleScene, PlayStartsANewJourneyAtTheFirstStop) {
  harness::Game game(startingInScene());
  // Left over from somewhere: the title must still start a clean journey.
  platform = 4;
  moneySum = 77;
  gameSucCount = 3;
  bagFallNum = energyFallNum = 2;
  basicNumArr = {4};
  game.start(KemoStartScene::createScene());

  game.tapNode(*playButton(game));
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  ASSERT_FALSE(game.effectsPlayed().empty());
  EXPECT_EQ(game.effectsPlayed().front(), "trainGame/music/button.mp3");
  // The title's music is left to the hub to replace.
  EXPECT_FALSE(musicStopped(game));
  EXPECT_FALSE(newPersent1);
  EXPECT_EQ(platform, 0);
  EXPECT_EQ(moneySum, 0);
  EXPECT_EQ(gameSucCount, 0);
  EXPECT_EQ(bagFallNum, 0);
  EXPECT_EQ(energyFallNum, 0);
  EXPECT_EQ(basicNumArr.size(), 5u); // a fresh order of all five games
}

TEST(TitleScene, TheWholeWayFromTheJourneyResultAndBack) {
  harness::Game game(startingInScene());
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = 400;
  platform = 5;
  gFirst = 0;
  game.start(KemoWonderfulScene::createScene());
  game.advance(5);
  game.tapNode(*game.child(202));
  game.frame();
  ASSERT_EQ(runningClass(game), "KemoStartScene");
  // The results screen did not ask for a new order on this way out; the title did.
  EXPECT_EQ(gFirst, 1);
  EXPECT_EQ(platform, 0);

  game.advance(2);
  game.tapNode(*playButton(game));
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_FALSE(newPersent1);
  EXPECT_EQ(basicNumArr.size(), 5u);
}

} // namespace
