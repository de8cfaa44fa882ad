// A replaced scene gives way with a short wipe: the new scene is entered at once, its timers
// keep the times they have without the wipe, and it takes touches from its first frame; a
// touch that began on the old scene ends nowhere.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/events.hpp"
#include "engine/menu.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::Vec2;
using engine_test::EngineTest;
using engine_test::kFrame;

class Transitions : public EngineTest {
protected:
  // A scene with one button centred on (200, 200) that writes its name down when pressed.
  engine::ScenePtr sceneWithButton(int name) {
    auto scene = engine::Scene::create();
    const std::string picture = makePicture("trainGame/button.png", 80, 80);
    auto item = engine::MenuItemImage::create(
        picture, "", [this, name](engine::MenuItemImage*) { presses_.push_back(name); });
    item->setPosition(200, 200);
    scene->addChild(engine::Menu::createWithItem(item));
    return scene;
  }
  void began(Vec2 at) { director().eventDispatcher().dispatchTouchBegan({0, at, at, at}); }
  void ended(Vec2 at) { director().eventDispatcher().dispatchTouchEnded({0, at, at, at}); }

  std::vector<int> presses_;
};

TEST_F(Transitions, TheWipeRunsItsSecondsOfGameTimeFromTheFrameOfTheSwitch) {
  startScene();
  EXPECT_FALSE(director().isInTransition()) << "the first scene has nothing to give way from";
  director().replaceScene(engine::Scene::create());
  frames(1);
  EXPECT_TRUE(director().isInTransition());
  EXPECT_FLOAT_EQ(director().transitionProgress(), 0);
  const int wipeFrames =
      static_cast<int>(engine::Director::kSceneTransitionSeconds / kFrame + 0.5f);
  int framesShown = 1;
  while (director().isInTransition() && framesShown < 100) {
    frames(1);
    ++framesShown;
  }
  EXPECT_EQ(framesShown, wipeFrames + 1);
  EXPECT_FLOAT_EQ(director().transitionProgress(), 1);
  EXPECT_LE(engine::Director::kSceneTransitionSeconds, 0.3f);
}

TEST_F(Transitions, WhileStoppedTheWipeWaits) {
  startScene();
  director().replaceScene(engine::Scene::create());
  frames(3);
  const float progress = director().transitionProgress();
  director().stopAnimation();
  frames(30);
  EXPECT_FLOAT_EQ(director().transitionProgress(), progress);
  director().startAnimation();
  frames(30);
  EXPECT_FALSE(director().isInTransition());
}

struct TimerCase {
  const char* name;
  float transitionSeconds;
};

void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }

class TimersAfterTheSwitch : public Transitions, public testing::WithParamInterface<TimerCase> {};

// The new scene's timers count from its entry, with or without the wipe.
TEST_P(TimersAfterTheSwitch, FireOnTheSameFrameAsWithACut) {
  startScene();
  director().setSceneTransitionSeconds(GetParam().transitionSeconds);
  auto next = engine::Scene::create();
  int firedOnFrame = -1, frame = 0;
  next->scheduleOnce("ready", 1.0f, [&](float) { firedOnFrame = frame; });
  director().replaceScene(next);
  for (frame = 1; frame <= 90 && firedOnFrame < 0; ++frame) frames(1);
  EXPECT_EQ(firedOnFrame, 60); // sixty frames of 1/60 s, counted from the frame of entry
}

INSTANTIATE_TEST_SUITE_P(
    WithAndWithout, TimersAfterTheSwitch,
    testing::Values(TimerCase{"wipe", engine::Director::kSceneTransitionSeconds},
                    TimerCase{"cut", 0}),
    [](const testing::TestParamInfo<TimerCase>& param) { return std::string(param.param.name); });

TEST_F(Transitions, ATouchDuringTheWipeReachesTheNewScene) {
  director().runWithScene(sceneWithButton(1));
  frames(1);
  director().replaceScene(sceneWithButton(2));
  frames(2);
  ASSERT_TRUE(director().isInTransition());
  began({200, 200});
  ended({200, 200});
  EXPECT_EQ(presses_, std::vector<int>{2});
}

TEST_F(Transitions, ATouchBegunOnTheOldSceneEndsNowhere) {
  director().runWithScene(sceneWithButton(1));
  frames(1);
  began({200, 200});
  director().replaceScene(sceneWithButton(2));
  frames(2);
  ASSERT_TRUE(director().isInTransition());
  ended({200, 200});
  EXPECT_TRUE(presses_.empty()) << "neither the old button nor the new one under the finger";
  // The next touch is the new scene's as usual.
  began({200, 200});
  ended({200, 200});
  EXPECT_EQ(presses_, std::vector<int>{2});
}

} // namespace
