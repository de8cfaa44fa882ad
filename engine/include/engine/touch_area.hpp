#pragma once
// A small finger needs room. Whatever a child taps answers over at least
// kMinTouchSide design points on each side (15 mm on a 7.9-inch 4:3 tablet),
// centred on its picture; a larger picture answers over itself. The picture
// keeps its own size and place: only where it answers grows.

#include <algorithm>

#include "engine/types.hpp"

namespace engine {

constexpr float kMinTouchSide = 96;

// The box grown, about its middle, to at least kMinTouchSide on each side.
inline Rect touchArea(const Rect& box) {
  const float width = std::max(box.size.width, kMinTouchSide);
  const float height = std::max(box.size.height, kMinTouchSide);
  return {box.midX() - width / 2, box.midY() - height / 2, width, height};
}

} // namespace engine
