#pragma once
// The one clock rule of every backend: the game moves on in whole steps of the director's frame
// interval, as many as the time that passed asks for, so it plays alike at 30, 60 or 120 frames
// a second and a test's virtual clock runs the very steps a device runs. A step that ran ahead
// of the time counts against the next.

#include <algorithm>
#include <cmath>

namespace engine {

class FrameSteps {
public:
  // The frame interval in seconds; 1/60 s when the director's is unusable.
  static double interval();

  void elapse(double seconds) {
    if (seconds > 0 && std::isfinite(seconds)) owed_ += seconds;
  }
  bool stepDue() const { return owed_ > kRoundingSlack; }
  void stepTaken(double seconds) { owed_ -= seconds; }
  // Time owed that will not be stepped (the game ended meanwhile) is dropped; a step already
  // run ahead still counts.
  void dropOwed() { owed_ = std::min(owed_, 0.0); }
  // Time moved on by other means: the next steps start afresh.
  void restart() { owed_ = 0; }

private:
  static constexpr double kRoundingSlack = 1e-9;
  double owed_ = 0; // below zero: how far the steps ran ahead
};

} // namespace engine
