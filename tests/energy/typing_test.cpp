// Typing on the pad: digits, delete and confirm in every state, wrong answers
// that blink away, a right answer that locks the pad while the bar fills, and
// the empty answer area of the next question.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include "energy_support.hpp"
#include "engine/audio.hpp"
#include "engine/touch_answer.hpp"
#include "store/game_state.hpp"

namespace {

using namespace energy_test;

// Both a sound to count and a path to look for: the tests compare the effect history with this
// path repeated once per press, and later search the audio requests for its unloading.
constexpr const char* kKeySound = "trainGame/music/num.mp3";

// A first question with a two-digit answer none of the typing cases types.
int64_t twoDigitAnswer() {
  // The lower bound makes a lone digit wrong as well, so 5 or 7 can be confirmed without being
  // accepted. The four excluded numbers are the two-digit values that the typing rows and the
  // wrong answers end on.
  return calendarBaseWhere([](const Question& q) {
    const int a = q.answer();
    return a > 9 && a != 42 && a != 48 && a != 53 && a != 58;
  });
}

TEST(EnergyPad, EveryDigitKeyTypesItsDigitWhereTheChildTaps) {
  harness::Game game(startingInScene());
  game.start(KemoEnergyScene::createScene());
  for (const auto& pad : kPad) {
    // The pad table also holds keys above 9, which are not digits and would leave nothing for
    // digitShown to compare.
    if (pad.key > 9) continue;
    SCOPED_TRACE(pad.key);
    game.tap(pad.x, pad.y);
    EXPECT_EQ(digitShown(game, 100), pad.key);
    // Tag 100 is the first digit and tag 101 the second, which stands 60 to its right.
    EXPECT_EQ(positionOf(game, 100), engine::Vec2(712, 654));
    // And as the second digit, beside the first.
    game.tap(pad.x, pad.y);
    EXPECT_EQ(digitShown(game, 101), pad.key);
    EXPECT_EQ(positionOf(game, 101), engine::Vec2(772, 654));
    // Deleting takes the last digit first. Both must go before the next pass, because a full
    // answer area ignores further digits and the next key would then seem dead.
    press(game, kDelete);
    EXPECT_FALSE(shown(game, 101));
    press(game, kDelete);
    EXPECT_FALSE(shown(game, 100));
  }
}

// One row: the keys pressed in order, then what must be seen and stored. In these rows the state
// equals the number of digits typed, not the length of the value: 0 then 7 gives value 7 but state
// 2.
struct TypingCase {
  const char* name;
  std::vector<int> keys;
  int onScreen; // -1: answer area empty
  int value;
  int state;
  // Whether the node with tag 1110 is still there. It goes with the first digit, and deleting that
  // digit does not bring it back.
  bool questionMark;
};

// How the row reads in the test's name.
void PrintTo(const TypingCase& row, std::ostream* out) { *out << row.name; }

class Typing : public testing::TestWithParam<TypingCase> {};

TEST_P(Typing, ShowsAtMostTwoDigitsAndEveryKeyOnlyClicks) {
  const TypingCase& c = GetParam();
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  // The history is emptied after the opening wait, so that whatever sounded before the first press
  // cannot upset the count below.
  engine::AudioEngine::instance().clearHistory();

  for (int key : c.keys) press(game, key);

  EXPECT_EQ(typedOnScreen(game), c.onScreen);
  EXPECT_EQ(energy(game)->typedValue(), c.value);
  EXPECT_EQ(energy(game)->typingState(), c.state);
  EXPECT_EQ(shown(game, 1110), c.questionMark);
  // One click per press and nothing else, even for presses that change nothing: a third digit, a
  // delete on an empty area or a confirm without digits.
  EXPECT_EQ(game.effectsPlayed(), std::vector<std::string>(c.keys.size(), kKeySound));
  // A confirm with nothing typed must not use up an answer either, so all three are still left.
  EXPECT_EQ(energy(game)->answersLeft().size(), 3u);
}

// The rows with a delete show that typing goes on from what remains: 4, 2, delete, 8 passes
// through 42 and 4 and ends at 48 in state 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, Typing,
    testing::Values(
        TypingCase{"one_digit", {4}, 4, 4, 1, false},
        TypingCase{"two_digits", {4, 2}, 42, 42, 2, false},
        TypingCase{"third_digit_ignored", {4, 2, 8}, 42, 42, 2, false},
        TypingCase{"delete_then_new_second_digit", {4, 2, kDelete, 8}, 48, 48, 2, false},
        TypingCase{"delete_then_new_first_digit", {4, kDelete, 5, 3}, 53, 53, 2, false},
        TypingCase{
            "delete_both_leaves_no_question_mark", {4, 2, kDelete, kDelete}, -1, 0, 0, false},
        TypingCase{"delete_with_nothing_typed", {kDelete, kDelete}, -1, 0, 0, true},
        TypingCase{"confirm_with_nothing_typed", {kConfirm}, -1, 0, 0, true},
        TypingCase{"leading_zero", {0, 7}, 7, 7, 2, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Confirm goes by the value and not by the digits on screen: 07 is stored as 7 and matches. State
// 3 means accepted, and tag 200 is the first step of the bar.
TEST(EnergyPad, ZeroThenSevenIsAcceptedForSeven) {
  harness::Game game(
      startingInScene(calendarBaseWhere([](const Question& q) { return q.answer() == 7; })));
  game.start(KemoEnergyScene::createScene());
  type(game, "07");
  press(game, kConfirm);
  EXPECT_EQ(energy(game)->typingState(), 3);
  EXPECT_TRUE(shown(game, 200));
  EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/up.mp3"));
}

// --- wrong answers --------------------------------------------------------------

struct WrongCase {
  const char* name;
  std::string typed;
};

// How the row reads in the test's name.
void PrintTo(const WrongCase& row, std::ostream* out) { *out << row.name; }

class WrongAnswer : public testing::TestWithParam<WrongCase> {};

TEST_P(WrongAnswer, BlinksForHalfASecondThenLeavesTheAnswerAreaEmpty) {
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  // The front of the answers left belongs to the question now on screen, so it can be typed later
  // as the right answer.
  const int answer = energy(game)->answersLeft().front();
  type(game, GetParam().typed);
  engine::AudioEngine::instance().clearHistory();

  press(game, kConfirm);

  // Every typed digit wobbles gently, and goes out of sight at least once while it blinks.
  std::vector<int> tags = {100};
  // The second tag is added just for a two-digit answer. The flags in hidden run parallel to tags,
  // one per digit.
  if (GetParam().typed.size() == 2) tags.push_back(101);
  for (int tag : tags) EXPECT_TRUE(game.child(tag) && engine::isWiggling(*game.child(tag))) << tag;
  std::vector<bool> hidden(tags.size(), false);
  // 24 frames are 0.4 s, which ends inside the half-second blink, so the digits must still exist
  // afterwards.
  for (int frame = 0; frame < 24; ++frame) {
    game.frame();
    // A flag stays set once its digit has been seen hidden, because the blink shows the digit
    // again between two hidden spells.
    for (size_t i = 0; i < tags.size(); ++i)
      if (auto typed = game.child(tags[i]); typed && !typed->isVisible()) hidden[i] = true;
  }
  EXPECT_THAT(hidden, testing::Each(true));
  EXPECT_EQ(typedOnScreen(game), std::stoi(GetParam().typed)) << "still there at 0.4 s";

  // 0.4 s and 0.2 s make 0.6 s, just past the moment when the area is cleared.
  game.advance(0.2);
  EXPECT_EQ(typedOnScreen(game), -1);
  EXPECT_FALSE(shown(game, 1110)) << "the question mark does not come back";
  EXPECT_EQ(energy(game)->typingState(), 0);
  EXPECT_EQ(energy(game)->typedValue(), 0);
  // Not counted, no bar step, the same question.
  EXPECT_EQ(energyFallNum, 0);
  EXPECT_FALSE(shown(game, 200));
  EXPECT_EQ(energy(game)->answersLeft().size(), 3u);
  // The history was emptied after typing, so the single click is the confirm itself: a wrong
  // answer has no sound of its own.
  EXPECT_EQ(game.effectsPlayed(), std::vector<std::string>{kKeySound});

  // The child simply types again.
  typeNumber(game, answer);
  // Acceptance here shows that the clearing left the pad usable and the question unchanged.
  press(game, kConfirm);
  EXPECT_TRUE(shown(game, 200));
}

INSTANTIATE_TEST_SUITE_P(Typed, WrongAnswer,
                         testing::Values(WrongCase{"one_digit", "5"},
                                         WrongCase{"two_digits", "58"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Deleting ends the wrong answer's hold on the pad: 58 becomes 5, and a second later that 5 has
// neither been cleared with the old answer nor been left hidden by the blink.
TEST(EnergyPad, DeletingDuringTheBlinkKeepsTheFirstDigit) {
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  type(game, "58");
  press(game, kConfirm);
  game.advance(0.1);
  press(game, kDelete);
  game.advance(1);
  EXPECT_EQ(typedOnScreen(game), 5);
  EXPECT_TRUE(visible(game, 100));
  EXPECT_EQ(energy(game)->typedValue(), 5);
  EXPECT_EQ(energy(game)->typingState(), 1);
}

// Confirm tapped twice in quick succession, then the second digit taken back:
// the first digit must not be left hidden by the overlapping blinks.
TEST(EnergyPad, ADoubleConfirmThenDeleteLeavesTheFirstDigitInSight) {
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  type(game, "58");
  press(game, kConfirm);
  game.frame();
  game.frame();
  // The case depends on this moment. If the digit were in sight at the second confirm, the second
  // blink could not mistake hidden for the digit's normal look, and the test would prove nothing.
  ASSERT_FALSE(visible(game, 100)) << "the first blink has it out of sight";
  press(game, kConfirm);
  game.advance(0.05);
  press(game, kDelete);

  // Long enough for both blinks and both clearings to have come due, had the delete not called
  // them off.
  game.advance(1);
  EXPECT_EQ(typedOnScreen(game), 5);
  EXPECT_TRUE(visible(game, 100));
  EXPECT_EQ(energy(game)->typingState(), 1);
  EXPECT_EQ(energy(game)->typedValue(), 5);
}

// Each wrong confirm blinks what is on screen and clears it half a second later.
TEST(EnergyPad, AWrongSecondDigitAddedDuringTheBlinkBlinksTooBeforeItClears) {
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  type(game, "5");
  press(game, kConfirm);
  // The first clearing is due at 0.5 s, so it would fall about 0.2 s after the second confirm. The
  // later confirm has to put it off, or the new digit would vanish early.
  game.advance(0.3);
  type(game, "8");
  press(game, kConfirm);
  bool secondHidden = false;
  for (int frame = 0; frame < 24; ++frame) {
    game.frame();
    // A digit counts as shown while its node is there, even when blinked out, so both checks are
    // needed to tell hidden from removed.
    if (shown(game, 101) && !visible(game, 101)) secondHidden = true;
  }
  EXPECT_TRUE(secondHidden);
  // About 0.6 s after the second confirm, which is past its own half second.
  game.advance(0.2);
  EXPECT_EQ(typedOnScreen(game), -1);
  EXPECT_EQ(energy(game)->typingState(), 0);
  EXPECT_EQ(energy(game)->typedValue(), 0);
}

TEST(EnergyPad, ARightAnswerTypedDuringTheBlinkStaysAndKeepsThePadLocked) {
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  const int answer = energy(game)->answersLeft().front();
  // With an answer of 36 this types 3, which is wrong alone. The 6 added 0.1 s later completes 36
  // while the 3 is still blinking.
  typeNumber(game, answer / 10);
  press(game, kConfirm); // one digit: wrong, it starts to blink
  game.advance(0.1);
  typeNumber(game, answer % 10);
  press(game, kConfirm);
  ASSERT_EQ(energy(game)->typingState(), 3);

  // The clearing left over from the first confirm would fall within this wait. It must neither
  // wipe the accepted digits nor put the state back to 0, which would unlock the pad.
  game.advance(0.6); // past the end of the wrong answer's blink
  EXPECT_EQ(typedOnScreen(game), answer);
  EXPECT_TRUE(visible(game, 100));
  EXPECT_TRUE(visible(game, 101));
  EXPECT_EQ(energy(game)->typingState(), 3);
  type(game, "1");
  EXPECT_EQ(typedOnScreen(game), answer);
}

// --- a right answer -------------------------------------------------------------

TEST(EnergyPad, KeysDuringTheBarFillOnlyClick) {
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const int answer = energy(game)->answersLeft().front();
  typeNumber(game, answer);
  press(game, kConfirm);
  ASSERT_EQ(energy(game)->touchListener()->isEnabled(), false) << "the hint is off meanwhile";
  // Emptied after the confirm, so that the sounds of the right answer do not count among the
  // clicks.
  engine::AudioEngine::instance().clearHistory();

  game.advance(0.3);
  for (int key : {1, kDelete, kConfirm, 5, kDelete}) press(game, key);
  // The hint tap adds no sixth sound to the five clicks expected below, because the touch listener
  // is off.
  game.tap(kHintX, kHintY);
  game.advance(0.3);

  EXPECT_EQ(game.effectsPlayed(), std::vector<std::string>(5, kKeySound));
  EXPECT_EQ(typedOnScreen(game), answer);
  EXPECT_EQ(energy(game)->typingState(), 3);
  // The answer leaves the list at the confirm and not when the bar is full, so two of three remain
  // already.
  EXPECT_EQ(energy(game)->answersLeft().size(), 2u);
  EXPECT_FALSE(shown(game, 201)) << "one step per right answer";
  EXPECT_EQ(energyFallNum, 0);
}

TEST(EnergyPad, TheNextQuestionStartsWithAnEmptyAnswerArea) {
  harness::Game game(startingInScene(twoDigitAnswer()));
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const int answer = energy(game)->answersLeft().front();
  typeNumber(game, answer);
  press(game, kConfirm);
  // Searches the recorded requests for the unloading of the key sound, as effectsPlayed lists what
  // was played and not what was unloaded.
  auto unloaded = [&game] {
    for (const auto& request : game.audio())
      if (request.kind == engine::AudioRequest::Kind::UnloadEffect && request.path == kKeySound)
        return true;
    return false;
  };
  // Checked before the wait, so the request must not be left until the bar has filled.
  EXPECT_TRUE(unloaded());

  game.advance(kBarFill);

  EXPECT_EQ(typedOnScreen(game), -1);
  EXPECT_TRUE(shown(game, 1110)) << "a new question mark";
  EXPECT_EQ(energy(game)->typingState(), 0);
  EXPECT_EQ(energy(game)->typedValue(), 0);
  // The front of the list has moved on to the new question, so the two agree again.
  EXPECT_EQ(questionOnScreen(game).answer(), energy(game)->answersLeft().front());
  // The touches come back 0.2 s after the question.
  EXPECT_FALSE(energy(game)->touchListener()->isEnabled());
  game.advance(kTouchesOn);
  EXPECT_TRUE(energy(game)->touchListener()->isEnabled());
}

} // namespace
