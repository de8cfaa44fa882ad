#pragma once
// Small helpers shared by the hub's source files.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/node.hpp"
#include "engine/touch_answer.hpp"
#include "engine/touch_area.hpp"

namespace hub {

// Every picture placement in the hub reads design points as they stand.
constexpr int kSceneCoords = 0;

// printf-style asset names.
[[gnu::format(printf, 1, 2)]] inline std::string format(const char* pattern, ...) {
  char text[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

inline void playEffect(const std::string& path) {
  engine::AudioEngine::instance().playEffect(path, false, 1, 0, 1);
}

inline void unloadEffect(const std::string& path) {
  engine::AudioEngine::instance().unloadEffect(path);
}

// The point lies in the node's touch area (its box, grown for a small finger) in its
// parent's points.
inline bool contains(const engine::NodePtr& node, engine::Vec2 point) {
  return node && engine::touchArea(node->boundingBox()).containsPoint(point);
}

// How far the point is from the box: 0 inside it.
inline float distanceToBox(const engine::Rect& box, engine::Vec2 point) {
  const float dx = std::max({box.minX() - point.x, 0.0f, point.x - box.maxX()});
  const float dy = std::max({box.minY() - point.y, 0.0f, point.y - box.maxY()});
  return dx * dx + dy * dy;
}

// Which of the targets a touch belongs to, as a child means it: a touch on a target's own
// picture is the first target's (in the order given) whose picture holds it; a touch on no
// picture goes to the nearest target whose grown touch area holds it. `stillPictures` answer
// nothing, yet a touch on one of them is theirs. -1 when the touch is no target's.
inline int targetAt(const std::vector<engine::NodePtr>& targets, engine::Vec2 point,
                    const std::vector<engine::NodePtr>& stillPictures = {}) {
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i] && engine::restingBoundingBox(*targets[i]).containsPoint(point))
      return static_cast<int>(i);
  for (const auto& picture : stillPictures)
    if (picture && picture->boundingBox().containsPoint(point)) return -1;
  int nearest = -1;
  float nearestDistance = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (!targets[i]) continue;
    const engine::Rect box = engine::restingBoundingBox(*targets[i]);
    if (!engine::touchArea(box).containsPoint(point)) continue;
    const float distance = distanceToBox(box, point);
    if (nearest < 0 || distance < nearestDistance) {
      nearest = static_cast<int>(i);
      nearestDistance = distance;
    }
  }
  return nearest;
}

} // namespace hub
