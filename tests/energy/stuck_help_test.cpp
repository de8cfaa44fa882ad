// A child stuck on a sum is shown the next right move: the finger taps the key to press next
// (never a wrong one), and dots in groups of five under each number let the child count the
// sum out. Help is not the hint: no star, no look at the answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "energy_support.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

namespace {

using namespace energy_test;

constexpr int kHelpFinger = 1101;
constexpr int kHelpDots = 1120;
constexpr double kQuiet = 10.5;

// The pad key under the finger's tip (the top of its picture), -1 for none. Keys are 100 by 60
// or larger around their middles.
int keyUnderFinger(const engine::Node& finger) {
  const engine::Rect box = finger.boundingBox();
  const engine::Vec2 tip{box.midX(), box.maxY() - box.size.height * 0.1f};
  for (const auto& pad : kPad)
    if (std::fabs(tip.x - pad.x) <= 50 && std::fabs(tip.y - pad.y) <= 30) return pad.key;
  return -1;
}

struct NextKeyCase {
  const char* name;
  std::function<bool(const Question&)> fits;
  // What the child typed before going quiet, from the answer.
  std::function<std::string(int answer)> typed;
  // The key the finger must show, from the answer.
  std::function<int(int answer)> next;
};

void PrintTo(const NextKeyCase& c, std::ostream* out) { *out << c.name; }

bool twoDigits(const Question& q) { return q.answer() > 9; }
bool oneDigit(const Question& q) { return q.answer() <= 9; }
int firstDigitOf(int answer) { return std::to_string(answer)[0] - '0'; }
// A digit that is not the answer's first.
std::string wrongFirst(int answer) { return std::to_string((firstDigitOf(answer) + 1) % 10); }

class StuckOnASum : public testing::TestWithParam<NextKeyCase> {};

TEST_P(StuckOnASum, TheFingerTapsTheNextRightKey) {
  const NextKeyCase& c = GetParam();
  harness::Game game(startingInScene(calendarBaseWhere(c.fits)));
  progress::setShouFirst("energyFirst");
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const int answer = energy(game)->answersLeft().front();
  type(game, c.typed(answer));
  const double typedAt = game.now();
  while (energy(game)->stuckHelpCount() == 0 && game.now() < typedAt + kQuiet) game.frame();

  auto finger = game.child(kHelpFinger);
  ASSERT_TRUE(finger) << "answer " << answer;
  EXPECT_EQ(keyUnderFinger(*finger), c.next(answer)) << "answer " << answer;
  EXPECT_EQ(energyFallNum, 0);
  EXPECT_FALSE(shown(game, 500)) << "help never shows the answer itself";
}

INSTANTIATE_TEST_SUITE_P(
    Typed, StuckOnASum,
    testing::Values(NextKeyCase{"NothingTypedTwoDigitsStartsWithTheTens", twoDigits,
                                [](int) { return std::string(); }, firstDigitOf},
                    NextKeyCase{"NothingTypedOneDigitIsThatDigit", oneDigit,
                                [](int) { return std::string(); },
                                [](int answer) { return answer; }},
                    NextKeyCase{"TensTypedTheUnitsFollow", twoDigits,
                                [](int answer) { return std::to_string(answer / 10); },
                                [](int answer) { return answer % 10; }},
                    NextKeyCase{"TheWholeAnswerTypedIsConfirmed", twoDigits,
                                [](int answer) { return std::to_string(answer); },
                                [](int) { return kConfirm; }},
                    NextKeyCase{"AOneDigitAnswerTypedIsConfirmed", oneDigit,
                                [](int answer) { return std::to_string(answer); },
                                [](int) { return kConfirm; }},
                    NextKeyCase{"AWrongDigitIsDeletedFirst", twoDigits, wrongFirst,
                                [](int) { return kDelete; }},
                    NextKeyCase{"AWrongDigitOfAOneDigitAnswerIsDeletedFirst", oneDigit, wrongFirst,
                                [](int) { return kDelete; }},
                    NextKeyCase{"TwoWrongDigitsAreDeletedFirst", twoDigits,
                                [](int answer) { return std::string(answer == 99 ? "98" : "99"); },
                                [](int) { return kDelete; }}),
    [](const testing::TestParamInfo<NextKeyCase>& param) { return std::string(param.param.name); });

// Dots under a number: how many, and how they stand in their rows.
struct DotCount {
  int dots = 0;
  bool groupsOfFive = true;
};

TEST(StuckOnASum, TheSumShowsAsDotsInFivesUnderEachNumber) {
  // Large numbers both sides, so the rows and the groups show.
  harness::Game game(startingInScene(
      calendarBaseWhere([](const Question& q) { return q.first >= 23 && q.second >= 12; })));
  progress::setShouFirst("energyFirst");
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const Question asked = questionOnScreen(game);
  EXPECT_FALSE(game.child(kHelpDots)) << "no dots before the child is stuck";
  game.advance(kQuiet);

  auto dots = game.child(kHelpDots);
  ASSERT_TRUE(dots);
  // Split by the sign at x 412: the first number's dots to its left, the second's to its right.
  std::map<bool, std::map<float, std::vector<float>>> rows; // right of the sign, y, xs
  for (const auto& dot : dots->children()) {
    const engine::Rect box = dot->boundingBox();
    EXPECT_GE(box.size.width, 6) << "big enough to count";
    EXPECT_LT(box.maxY(), game.child(1002)->boundingBox().minY()) << "under the question";
    rows[box.midX() > 412][box.midY()].push_back(box.midX());
  }
  auto count = [](const std::map<float, std::vector<float>>& numberRows) {
    DotCount found;
    for (auto [y, xs] : numberRows) {
      std::sort(xs.begin(), xs.end());
      found.dots += static_cast<int>(xs.size());
      for (size_t i = 1; i < xs.size(); ++i) {
        const float gap = xs[i] - xs[i - 1];
        const float step = xs[1] - xs[0];
        // After every fifth dot a wider gap; between the others the same step.
        if (i % 5 == 0 ? gap <= step + 2 : std::fabs(gap - step) > 0.01f)
          found.groupsOfFive = false;
      }
    }
    return found;
  };
  const DotCount first = count(rows[false]), second = count(rows[true]);
  EXPECT_EQ(first.dots, asked.first);
  EXPECT_EQ(second.dots, asked.second);
  EXPECT_TRUE(first.groupsOfFive);
  EXPECT_TRUE(second.groupsOfFive);

  // Answered: the next sum starts without them.
  typeNumber(game, asked.answer());
  press(game, kConfirm);
  game.advance(kBarFill);
  EXPECT_FALSE(game.child(kHelpDots));
  EXPECT_EQ(energyFallNum, 0);
}

} // namespace
