// The game moves on in whole steps of the frame interval whatever the screen's rate, so a
// second of play is the same sixty steps on a 30, 60 or 120 Hz screen and in the tests.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "engine/frame_steps.hpp"

namespace {

// How many steps the frames of the given lengths ask for, taken as a backend takes them.
int stepsFor(const std::vector<double>& frames) {
  engine::FrameSteps steps;
  const double interval = engine::FrameSteps::interval();
  int taken = 0;
  for (const double frame : frames) {
    steps.elapse(frame);
    while (steps.stepDue()) {
      steps.stepTaken(interval);
      ++taken;
    }
  }
  return taken;
}

// `count` frames of `seconds`, every other one `jitter` longer and the next as much shorter,
// as a real screen's frames come.
std::vector<double> frames(int count, double seconds, double jitter = 0) {
  std::vector<double> all;
  for (int i = 0; i < count; ++i) all.push_back(seconds + (i % 2 == 0 ? jitter : -jitter));
  return all;
}

struct Screen {
  const char* name;
  std::vector<double> oneSecond;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class FrameStepsAtAnyRate : public testing::TestWithParam<Screen> {
protected:
  void SetUp() override { engine::Director::instance().setAnimationInterval(1.0 / 60); }
  void TearDown() override { engine::Director::instance().reset(); }
};

TEST_P(FrameStepsAtAnyRate, ASecondIsSixtySteps) { EXPECT_EQ(stepsFor(GetParam().oneSecond), 60); }

INSTANTIATE_TEST_SUITE_P(Screens, FrameStepsAtAnyRate,
                         testing::Values(Screen{"30 Hz", frames(30, 1.0 / 30)},
                                         Screen{"60 Hz", frames(60, 1.0 / 60)},
                                         Screen{"120 Hz", frames(120, 1.0 / 120)},
                                         Screen{"144 Hz", frames(144, 1.0 / 144)},
                                         Screen{"60 Hz, a millisecond early and late by turns",
                                                frames(60, 1.0 / 60, 0.001)},
                                         Screen{"one frame held for the whole second", {1.0}}),
                         [](const testing::TestParamInfo<Screen>& row) {
                           std::string name;
                           for (const char* c = row.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)))
                               name += *c;
                             else if (!name.empty() && name.back() != '_')
                               name += '_';
                           return name;
                         });

TEST(FrameSteps, AStepTakenAheadOfTheTimeCountsAgainstTheNext) {
  engine::FrameSteps steps;
  steps.elapse(0.001); // a sliver of time still asks for a whole step
  ASSERT_TRUE(steps.stepDue());
  steps.stepTaken(1.0 / 60);
  steps.elapse(1.0 / 60 - 0.001); // the rest of that step: nothing more is owed
  EXPECT_FALSE(steps.stepDue());
  steps.elapse(0.001);
  EXPECT_TRUE(steps.stepDue());
}

TEST(FrameSteps, TimeThatIsNoTimeAsksForNothing) {
  engine::FrameSteps steps;
  for (const double nothing : {0.0, -1.0, std::nan(""), double{INFINITY}}) steps.elapse(nothing);
  EXPECT_FALSE(steps.stepDue());
}

TEST(FrameSteps, WithoutAUsableIntervalTheStepIsASixtieth) {
  for (const double unusable : {0.0, -1.0, std::nan("")}) {
    engine::Director::instance().setAnimationInterval(unusable);
    EXPECT_DOUBLE_EQ(engine::FrameSteps::interval(), 1.0 / 60);
  }
  engine::Director::instance().setAnimationInterval(1.0 / 30);
  EXPECT_DOUBLE_EQ(engine::FrameSteps::interval(), 1.0 / 30);
  engine::Director::instance().reset();
}

} // namespace
