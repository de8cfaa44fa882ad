#pragma once
// Frames with a delay, that a sprite runs as an action.

#include <memory>
#include <vector>

#include "engine/sprite_frame.hpp"

namespace engine {

// Frames shown one after the other, each for delayPerUnit seconds, `loops` times.
class Animation {
public:
  static std::shared_ptr<Animation> create(std::vector<SpriteFramePtr> frames, float delayPerUnit,
                                           int loops = 1);
  const std::vector<SpriteFramePtr>& frames() const { return frames_; }
  float delayPerUnit() const { return delayPerUnit_; }
  int loops() const { return loops_; }
  // When set, a sprite goes back to the frame it showed before (or to empty) when the animation
  // ends.
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool restoreOriginalFrame() const { return restoreOriginalFrame_; }
  float duration() const { return delayPerUnit_ * static_cast<float>(frames_.size() * loops_); }

private:
  std::vector<SpriteFramePtr> frames_;
  float delayPerUnit_ = 0;
  int loops_ = 1;
  bool restoreOriginalFrame_ = false;
};
using AnimationPtr = std::shared_ptr<Animation>;

} // namespace engine
