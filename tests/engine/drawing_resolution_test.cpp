// How finely a page draws: at most 1.5 times the design size on a dense screen, never more
// than the screen's own pixels, from the design size up while frames stay calm, a step coarser as
// soon as a second holds six late frames, a step finer after five calm seconds (longer after every
// step down), and a switch's one or two long frames change nothing.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "drawing_resolution.hpp"

namespace {

using engine::DrawingResolution;

// A second of frames at 60 a second with `late` of them taking two refreshes or more.
std::vector<double> second(int late, double lateMs = 33.4) {
  std::vector<double> frames(DrawingResolution::kGroupFrames, 16.7);
  for (int i = 0; i < late; ++i)
    frames[static_cast<size_t>(i * (DrawingResolution::kGroupFrames / late))] = lateMs;
  return frames;
}

TEST(DrawingResolution, TheCanvasIsCappedAtOneAndAHalfTimesTheDesignAndAtTheScreensPixels) {
  struct Case {
    double cssWidth, pixelRatio;
    size_t step;
    double expected;
  };
  const Case cases[] = {
      {1024, 2, 0, 1536}, // a dense tablet: 2048 pixels would be drawn, 1536 are
      {1024, 2, 1, 1280}, {1024, 2, 2, 1024}, {1024, 2, 9, 1024}, // no step below the last
      {1024, 1, 0, 1024}, // an ordinary screen keeps its own pixels at every step
      {1024, 1, 2, 1024}, {600, 1, 0, 600},   {600, 3, 0, 1536},  {1280, 1.5, 1, 1280},
  };
  for (const Case& c : cases) {
    DrawingResolution resolution;
    resolution.setStep(c.step);
    EXPECT_DOUBLE_EQ(resolution.canvasWidth(c.cssWidth, c.pixelRatio), c.expected)
        << c.cssWidth << " points at " << c.pixelRatio << ", step " << c.step;
  }
}

TEST(DrawingResolution, LateSecondsStepDownAndCalmOnesStepUpAgain) {
  struct Case {
    std::string what;
    std::vector<std::vector<double>> seconds;
    size_t expectedStep;
  };
  const Case cases[] = {
      {"smooth play", {second(0), second(0)}, 0},
      {"a switch's two long frames", {second(2, 120), second(1, 60)}, 0},
      {"a second with six late frames", {second(6)}, 1},
      {"two such seconds", {second(6), second(8)}, 2},
      {"and a third: no coarser than the last step", {second(6), second(8), second(30)}, 2},
      {"late, then four calm seconds", {second(6), second(0), second(0), second(0), second(0)}, 1},
      {"late, then five calm seconds",
       {second(6), second(0), second(0), second(0), second(0), second(0)},
       0},
      {"a late frame among the calm seconds starts the count again",
       {second(6), second(0), second(0), second(1), second(0), second(0), second(0), second(0)},
       1},
  };
  for (const Case& c : cases) {
    DrawingResolution resolution;
    resolution.setStep(0);
    for (const auto& frames : c.seconds) {
      for (const double ms : frames) resolution.frameShown(ms);
    }
    EXPECT_EQ(resolution.step(), c.expectedStep) << c.what;
  }
}

TEST(DrawingResolution, APageStartsAtTheDesignSizeAndClimbsAStepEveryFiveCalmSeconds) {
  DrawingResolution resolution;
  EXPECT_EQ(resolution.step(), DrawingResolution::kScales.size() - 1);
  for (size_t climbed = 1; climbed < DrawingResolution::kScales.size(); ++climbed) {
    for (int i = 0; i < DrawingResolution::kCalmGroupsToRaise; ++i) {
      for (const double ms : second(0)) resolution.frameShown(ms);
    }
    EXPECT_EQ(resolution.step(), DrawingResolution::kScales.size() - 1 - climbed);
  }
}

TEST(DrawingResolution, TheSixthLateFrameOfASecondStepsDownAtOnce) {
  DrawingResolution resolution;
  resolution.setStep(0);
  for (int i = 0; i < DrawingResolution::kLongFramesToLower - 1; ++i) resolution.frameShown(40);
  EXPECT_EQ(resolution.step(), 0u) << "five late frames may still be a switch";
  resolution.frameShown(40);
  EXPECT_EQ(resolution.step(), 1u) << "not left late for the rest of the second";
}

// A device that keeps failing at a finer step tries it again less and less often.
TEST(DrawingResolution, EachStepDownDoublesTheCalmAStepUpWaitsFor) {
  DrawingResolution resolution;
  resolution.setStep(0);
  const auto calmSeconds = [&](int count) {
    for (int i = 0; i < count; ++i) {
      for (const double ms : second(0)) resolution.frameShown(ms);
    }
  };
  const auto lateSecond = [&] {
    for (const double ms : second(6)) resolution.frameShown(ms);
  };
  lateSecond();
  ASSERT_EQ(resolution.step(), 1u);
  calmSeconds(5);
  ASSERT_EQ(resolution.step(), 0u) << "the first try waits five calm seconds";
  const int expectedWaits[] = {10, 20, 40, 80, 80};
  for (const int wait : expectedWaits) {
    lateSecond();
    ASSERT_EQ(resolution.step(), 1u);
    calmSeconds(wait - 1);
    EXPECT_EQ(resolution.step(), 1u) << "one calm second short of " << wait;
    calmSeconds(1);
    EXPECT_EQ(resolution.step(), 0u) << "after " << wait << " calm seconds";
  }
}

} // namespace
