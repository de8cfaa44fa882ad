/*
 * Chooses the canvas width from frame times judged in groups: enough long frames move one scale
 * step on, a run of groups without any moves one back.
 */
#include "engine/drawing_resolution.hpp"

#include <algorithm>

namespace engine {

namespace {
constexpr double kDesignWidth = 1024;
}

void DrawingResolution::frameShown(double intervalMs) {
  if (intervalMs > kLongIntervalMs) ++longInGroup_;
  if (++framesInGroup_ < kGroupFrames) return;
  if (longInGroup_ >= kLongFramesToLower) {
    calmGroups_ = 0;
    if (step_ + 1 < kScales.size()) ++step_;
  } else if (longInGroup_ > 0) {
    calmGroups_ = 0;
  } else if (++calmGroups_ >= kCalmGroupsToRaise) {
    calmGroups_ = 0;
    if (step_ > 0) --step_;
  }
  framesInGroup_ = 0;
  longInGroup_ = 0;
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
