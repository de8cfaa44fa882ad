#pragma once
// One finger on the screen, as the listeners hear it.

#include "engine/types.hpp"

namespace engine {

struct Touch {
  int id = 0;
  Vec2 location;         // design points, origin bottom left
  Vec2 previousLocation; // at the previous event of this touch
  Vec2 startLocation;    // where it began
  // Filled in by the dispatcher: how far the touch has strayed from where it began at any
  // moment so far, and how long it has been down, in game seconds.
  float farthestFromStart = 0;
  double heldSeconds = 0;
  Vec2 delta() const { return location - previousLocation; }
};

} // namespace engine
