// The hint picture that shows the answer while it is held (and costs a star),
// and the finger that points at the pad the first time a child plays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include "energy_support.hpp"
#include "engine/audio.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"

namespace {

using namespace energy_test;

// One row of the hold test: fits picks a start time whose first question has the wanted answer,
// and typedFirst is what stands in the answer area when the finger goes down.
struct HoldCase {
  const char* name;
  std::function<bool(const Question&)> fits;
  std::string typedFirst;
};

// How the row reads in the test's name.
void PrintTo(const HoldCase& row, std::ostream* out) { *out << row.name; }

class HoldingTheHint : public testing::TestWithParam<HoldCase> {};

TEST_P(HoldingTheHint, ShowsTheAnswerUntilTheFingerLiftsAndClearsWhatWasTyped) {
  const HoldCase& c = GetParam();
  harness::Game game(startingInScene(calendarBaseWhere(c.fits)));
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const int answer = energy(game)->answersLeft().front();
  type(game, c.typedFirst);
  // The keys just typed may have left sounds in the history; the check below compares the whole
  // list, so it must start empty.
  engine::AudioEngine::instance().clearHistory();

  game.touchBegan(kHintX, kHintY);

  EXPECT_EQ(energyFallNum, 1);
  EXPECT_EQ(game.effectsPlayed(), std::vector<std::string>{"trainGame/music/button.mp3"});
  EXPECT_EQ(typedOnScreen(game), -1) << "what was typed is gone";
  EXPECT_FALSE(shown(game, 1110)) << "and so is the question mark";
  EXPECT_EQ(energy(game)->typingState(), 0);
  EXPECT_EQ(energy(game)->typedValue(), 0);
  // Picture 500 holds the first digit and 501 the units: 47 shows 4 and 7, while 7 shows 7 in 500
  // and leaves 501 hidden.
  if (answer > 9) {
    EXPECT_EQ(digitShown(game, 500), answer / 10);
    EXPECT_EQ(digitShown(game, 501), answer % 10);
    EXPECT_EQ(positionOf(game, 501), engine::Vec2(772, 654));
  } else {
    EXPECT_EQ(digitShown(game, 500), answer);
    EXPECT_FALSE(shown(game, 501));
  }
  // The first digit keeps this place whether or not a second one follows 60 points to its right; a
  // single digit is not centred.
  EXPECT_EQ(positionOf(game, 500), engine::Vec2(712, 654));

  game.advance(2);
  EXPECT_TRUE(shown(game, 500)) << "as long as the finger stays down";
  game.touchEnded(kHintX, kHintY);
  EXPECT_FALSE(shown(game, 500));
  EXPECT_FALSE(shown(game, 501));
  EXPECT_FALSE(shown(game, 1110));
  EXPECT_EQ(typedOnScreen(game), -1);

  // From the empty area the child types the answer as usual.
  typeNumber(game, answer);
  press(game, kConfirm);
  EXPECT_EQ(energy(game)->typingState(), 3);
}

// The last row leaves out 38 because the test types 38 there: were it the answer too, typed and
// shown digits would be the same number.
INSTANTIATE_TEST_SUITE_P(
    Answers, HoldingTheHint,
    testing::Values(
        HoldCase{"one_digit_nothing_typed", [](const Question& q) { return q.answer() <= 9; }, ""},
        HoldCase{"two_digits_one_typed", [](const Question& q) { return q.answer() > 9; }, "3"},
        HoldCase{"two_digits_two_typed",
                 [](const Question& q) { return q.answer() > 9 && q.answer() != 38; }, "38"}),
    [](const auto& row) { return std::string(row.param.name); });

// The first finger stays down across the confirm, so the shown answer has to be taken away by the
// right answer itself and not by the lift, which comes later.
TEST(EnergyHint, HeldByOneFingerWhileAnotherAnswersGoesWithTheRightAnswer) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const int answer = energy(game)->answersLeft().front();
  constexpr int kHolding = 1; // the pad is tapped by another finger
  // The runner is called directly because this touch needs its own finger number; the lift below
  // must pass the same one to end this hold.
  game.runner().touchBegan({kHintX, kHintY}, kHolding);
  game.frame();
  ASSERT_TRUE(shown(game, 500));

  typeNumber(game, answer);
  press(game, kConfirm);
  EXPECT_FALSE(shown(game, 500));
  EXPECT_FALSE(shown(game, 501));
  EXPECT_EQ(typedOnScreen(game), answer);

  game.runner().touchEnded({kHintX, kHintY}, kHolding);
  game.advance(kBarFill);
  EXPECT_FALSE(shown(game, 500)) << "no old answer over the next question";
  EXPECT_FALSE(shown(game, 501));
  EXPECT_EQ(energyFallNum, 1);
}

struct TouchCase {
  const char* name;
  float x, y;
  bool hint; // inside the 80 by 80 hint picture
};

// How the row reads in the test's name.
void PrintTo(const TouchCase& row, std::ostream* out) { *out << row.name; }

class HintTouch : public testing::TestWithParam<TouchCase> {};

// A 1 is typed first so that each point has a visible result: a touch on the hint clears it (-1),
// one elsewhere leaves it standing.
TEST_P(HintTouch, CountsOnlyOnTheHintPicture) {
  const TouchCase& c = GetParam();
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  type(game, "1");
  game.tap(c.x, c.y);
  EXPECT_EQ(energyFallNum, c.hint ? 1 : 0);
  EXPECT_EQ(typedOnScreen(game), c.hint ? -1 : 1);
}

// The picture reaches 40 points from its middle at 882, 654 and the touch area 48. So x 838, 44
// away, still counts though it is off the picture, and x 832, 50 away, does not; downwards y 610
// counts and 604 does not.
INSTANTIATE_TEST_SUITE_P(Points, HintTouch,
                         testing::Values(TouchCase{"middle", kHintX, kHintY, true},
                                         TouchCase{"left_rim", 843, 654, true},
                                         TouchCase{"top_right_corner", 921, 693, true},
                                         // A small finger's reach: 96 points about its middle.
                                         TouchCase{"just_left_of_it", 838, 654, true},
                                         TouchCase{"just_below_it", 882, 610, true},
                                         TouchCase{"left_of_its_reach", 832, 654, false},
                                         TouchCase{"below_its_reach", 882, 604, false},
                                         TouchCase{"on_the_question", 517, 654, false},
                                         TouchCase{"empty_corner", 60, 740, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(EnergyHint, IsOffUntilTheQuestionHasSettled) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  game.advance(0.1);
  game.tap(kHintX, kHintY);
  EXPECT_EQ(energyFallNum, 0);
  // 0.1 s was too early; this brings the total to about 0.25 s, by which time touches count.
  game.advance(0.15);
  game.tap(kHintX, kHintY);
  EXPECT_EQ(energyFallNum, 1);
}

TEST(EnergyHint, EveryLookCountsAndCostsTheThirdStar) {
  harness::Game game(startingInScene());
  sceneNum = 5;
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  // The same question can be looked at again and again, and each look adds one: three here and one
  // on the last question make the four expected at the end.
  for (int look = 0; look < 3; ++look) game.tap(kHintX, kHintY);
  EXPECT_EQ(energyFallNum, 3);

  for (int step = 0; step < 3; ++step) {
    if (step == 2) game.tap(kHintX, kHintY); // once more on the last question
    typeNumber(game, questionOnScreen(game).answer());
    press(game, kConfirm);
    game.advance(kBarFill + kTouchesOn);
  }
  EXPECT_EQ(energyFallNum, 4);
  ASSERT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(game.layer<KemoWonderfulScene>()->starCount(), 2);
}

// --- the first-play finger ------------------------------------------------------

TEST(EnergyFinger, PointsOnceOnTheFirstQuestionOfTheFirstGameOnly) {
  harness::Game game(startingInScene());
  // The finger depends on this flag, so a store that already held 1 would make the rest of the
  // test meaningless; hence the assert.
  ASSERT_EQ(dm_readint("energyFirst"), 0);
  game.start(KemoEnergyScene::createScene());

  auto finger = game.child(1100);
  ASSERT_TRUE(finger);
  EXPECT_EQ(finger->position(), engine::Vec2(630, 164));
  EXPECT_EQ(finger->localZOrder(), 10);
  EXPECT_EQ(dm_readint("energyFirst"), 0) << "not before it has played";
  // Two taps of two frames in 0.2 s, then it is gone and remembered.
  game.advance(0.15);
  EXPECT_EQ(dm_readint("energyFirst"), 0);
  auto pointing = std::dynamic_pointer_cast<engine::Sprite>(finger);
  ASSERT_TRUE(pointing && pointing->texture());
  EXPECT_THAT(pointing->texture()->path(), testing::HasSubstr("find_chair/find_chair_shouzhi"));
  game.advance(0.1);
  EXPECT_EQ(dm_readint("energyFirst"), 1);
  // The node itself stays on the layer; only its picture is gone. That is why the count below
  // expects one finger and not zero.
  EXPECT_FALSE(pointing->texture()) << "the finger has vanished";

  // The next question brings no finger.
  typeNumber(game, questionOnScreen(game).answer());
  press(game, kConfirm);
  game.advance(kBarFill);
  int fingers = 0;
  for (const auto& child : energy(game)->children())
    if (child->tag() == 1100) ++fingers;
  EXPECT_EQ(fingers, 1) << "only the first one, played out";

  // Nor does a later game.
  game.start(KemoEnergyScene::createScene());
  // The harness is the same, so the flag written during the first game is still in the store.
  EXPECT_FALSE(shown(game, 1100));
}

TEST(EnergyFinger, LeftBeforeItEndedPointsAgainNextTime) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  ASSERT_TRUE(shown(game, 1100));
  // No time passes between the two starts, so the first finger never finishes and the flag has to
  // stay 0.
  game.start(KemoEnergyScene::createScene());
  EXPECT_EQ(dm_readint("energyFirst"), 0);
  EXPECT_TRUE(shown(game, 1100));
}

TEST(EnergyFinger, StaysAwayOnceThePlayerHasSeenIt) {
  harness::Game game(startingInScene());
  dm_write("energyFirst", "1");
  game.start(KemoEnergyScene::createScene());
  EXPECT_FALSE(shown(game, 1100));
}

} // namespace
