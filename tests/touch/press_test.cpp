// The buttons the results draw themselves sink in on the frame the finger lands, like the menu
// buttons, and a release anywhere on the button's own box still presses it.

#include <gtest/gtest.h>

#include <string>

#include "engine/touch_answer.hpp"
#include "harness/harness.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"

namespace {

struct ButtonCase {
  const char* name;
  int result; // sceneNum: a game's, or 20 for the journey's
  int tag;
  const char* leadsTo;
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class ResultsButton : public testing::TestWithParam<ButtonCase> {};

TEST_P(ResultsButton, SinksInAsTheFingerLandsAndPressesOnItsRim) {
  const ButtonCase& c = GetParam();
  harness::Game game(harness::withoutLaunch());
  sceneNum = c.result;
  platform = c.result == 20 ? 5 : 2;
  gameSucCount = c.result == 20 ? 5 : 1;
  moneySum = 150;
  game.start(KemoWonderfulScene::createScene());
  game.advance(6);
  const auto button = game.child(c.tag);
  ASSERT_TRUE(button);
  const float own = button->scaleX();
  const engine::Rect box = button->boundingBox();

  game.touchBegan(box.midX(), box.midY());
  EXPECT_TRUE(engine::isPressed(*button));
  EXPECT_FLOAT_EQ(button->scaleX(), own * engine::kPressScale);
  EXPECT_EQ(engine::restingBoundingBox(*button), box);
  game.frame();
  // Just inside the corner of its own box, outside the sunken picture.
  game.touchEnded(box.maxX() - 1, box.maxY() - 1);
  EXPECT_FALSE(engine::isPressed(*button));
  EXPECT_FLOAT_EQ(button->scaleX(), own);
  game.frame();
  EXPECT_EQ(game.runningClass(), c.leadsTo);
}

INSTANTIATE_TEST_SUITE_P(Results, ResultsButton,
                         testing::Values(ButtonCase{"ok", 2, 211, "KemoChooseScene"},
                                         ButtonCase{"return_to_start", 20, 202, "KemoStartScene"},
                                         ButtonCase{"dress_up", 20, 203, "KemoChooseScene"}),
                         [](const testing::TestParamInfo<ButtonCase>& param) {
                           return std::string(param.param.name);
                         });

} // namespace
