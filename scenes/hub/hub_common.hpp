#pragma once
// Small helpers shared by the hub's source files.

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio.hpp"
#include "engine/node.hpp"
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

// Takes the node off the scene (stopping what it runs) and forgets it.
template <class T> void removeAndForget(std::shared_ptr<T>& node) {
  if (!node) return;
  node->removeFromParent(true);
  node.reset();
}

} // namespace hub
