/*
 * Distance and overlap tests on points and rectangles; edges count as inside, so a point on the
 * border is contained and rectangles that only touch intersect.
 */
#include "engine/types.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Vec2::distance(Vec2 other) const { return std::hypot(other.x - x, other.y - y); }

bool Rect::containsPoint(Vec2 point) const {
  return point.x >= minX() && point.x <= maxX() && point.y >= minY() && point.y <= maxY();
}

bool Rect::intersectsRect(const Rect& other) const {
  return !(maxX() < other.minX() || other.maxX() < minX() || maxY() < other.minY() ||
           other.maxY() < minY());
}

} // namespace engine
