#pragma once
// The quiet button in the hub's bottom right corner, away from everything a
// child taps in play. A tap does nothing; only a finger (or the mouse) held
// on it for 3 s opens the parents' corner over the host; while it is held a
// ring of dots around it fills, so a parent sees the hold is taken and how long
// is left.

#include <memory>

#include "engine/sprite.hpp"
#include "scenes/parents/parents_corner.hpp"

namespace parents {

inline constexpr int kCornerButtonTag = 9100;
inline constexpr float kHoldSeconds = 3;
inline constexpr engine::Vec2 kCornerButtonPoint{996, 28};
// The ring over the button (a child of the host), one dot per share of the hold.
inline constexpr int kHoldRingTag = 9101;
inline constexpr int kHoldRingDots = 36;

// Adds the button to the host layer; a missing picture leaves an invisible button that
// still opens the corner, so parents are never locked out.
engine::SpritePtr addCornerButton(engine::Node& host, ParentsCorner::Closed onClosed);

} // namespace parents
