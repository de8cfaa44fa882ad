#pragma once
// How many pixels a page draws the 1024 by 768 design area with. A high-density screen gets
// at most 1.5 times the design size, never more than its own pixels, and less while frames
// keep coming late: a cheap tablet's browser that cannot fill 2048 by 1536 pixels sixty
// times a second still shows smooth motion at 1280 by 960.

#include <array>
#include <cstddef>

namespace engine {

class DrawingResolution {
public:
  // Shares of the design size, the finest first.
  static constexpr std::array<double, 3> kScales = {1.5, 1.25, 1.0};
  // Frames are judged in groups of a second: kLongFramesToLower intervals over
  // kLongIntervalMs (two screen refreshes) within a group step down at once, and
  // kCalmGroupsToRaise groups in a row without one step up again. Each step down doubles the
  // calm a step up waits for (up to kMostWaitDoublings times): a device that cannot keep a
  // finer step stops trying it every few seconds, each try being a second of late frames.
  // A scene switch alone (a frame or two) changes nothing.
  static constexpr int kGroupFrames = 60;
  static constexpr int kLongFramesToLower = 6;
  static constexpr double kLongIntervalMs = 20;
  static constexpr int kCalmGroupsToRaise = 5;
  static constexpr int kMostWaitDoublings = 4;

  // After every frame shown, with the time since the one before.
  void frameShown(double intervalMs);
  void setStep(size_t step);
  size_t step() const { return step_; }
  // How many calm groups in a row the next step up waits for.
  int calmGroupsToRaise() const;

  // The canvas's width in pixels for one shown `cssWidth` points wide at `pixelRatio`
  // pixels a point.
  double canvasWidth(double cssWidth, double pixelRatio) const;

private:
  // A page starts at the coarsest step, which every device keeps up with, and climbs while
  // frames stay calm: on a device that cannot keep the finer steps its first seconds are smooth.
  size_t step_ = kScales.size() - 1;
  int framesInGroup_ = 0;
  int longInGroup_ = 0;
  int calmGroups_ = 0;
  int stepsDown_ = 0;
};

} // namespace engine
