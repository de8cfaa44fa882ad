#include "drawing_resolution.hpp"

#include <algorithm>

namespace engine {

namespace {
constexpr double kDesignWidth = 1024;
}

void DrawingResolution::frameShown(double intervalMs) {
  if (intervalMs > kLongIntervalMs) ++longInGroup_;
  ++framesInGroup_;
  if (longInGroup_ >= kLongFramesToLower) {
    // Judged as soon as it is clear, not at the end of the second: every frame more at this
    // step is one more late frame.
    if (step_ + 1 < kScales.size()) {
      ++step_;
      ++stepsDown_;
    }
    calmGroups_ = 0;
  } else if (framesInGroup_ < kGroupFrames) {
    return;
  } else if (longInGroup_ > 0) {
    calmGroups_ = 0;
  } else if (++calmGroups_ >= calmGroupsToRaise()) {
    calmGroups_ = 0;
    if (step_ > 0) --step_;
  }
  framesInGroup_ = 0;
  longInGroup_ = 0;
}

int DrawingResolution::calmGroupsToRaise() const {
  return kCalmGroupsToRaise << std::clamp(stepsDown_ - 1, 0, kMostWaitDoublings);
}

void DrawingResolution::setStep(size_t step) {
  step_ = std::min(step, kScales.size() - 1);
  calmGroups_ = 0;
}

double DrawingResolution::canvasWidth(double cssWidth, double pixelRatio) const {
  // At a scale of 1, 800 CSS pixels with ratio 2 ask for 1600 and get 1024.
  return std::min(cssWidth * pixelRatio, kScales[step_] * kDesignWidth);
}

} // namespace engine
