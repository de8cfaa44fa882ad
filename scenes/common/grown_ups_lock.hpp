#pragma once
// The grown-ups' lock as the scenes under the parents' corner see it: a scene that offers the
// corner adds the lock, and the journey asks whether a corner is open over the game. The app
// puts the corner behind it at start-up, so the corner sits above the scenes it serves.

#include <functional>

#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace grown_ups {

// Called when the corner closes; true when the progress was reset meanwhile, or another
// child plays now: the host draws itself afresh from the store.
using Closed = std::function<void(bool progressReset)>;

struct Corner {
  // Puts the lock in the host's corner.
  engine::SpritePtr (*addLock)(engine::Node& host, Closed onClosed);
  // A corner is open over the game.
  bool (*isOpen)();
};

void installCorner(Corner corner);
// The lock in the host's corner; none before the app installed the corner.
engine::SpritePtr addLock(engine::Node& host, Closed onClosed);
bool cornerOpen();

} // namespace grown_ups
