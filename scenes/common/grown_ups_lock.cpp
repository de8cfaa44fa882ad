/*
 * Forwards lock requests and open checks through one installed set of function pointers, answering
 * null or false while they are unset.
 */
#include "scenes/common/grown_ups_lock.hpp"

#include <utility>

namespace grown_ups {

namespace {

Corner installed{};

} // namespace

void installCorner(Corner corner) { installed = corner; }

engine::SpritePtr addLock(engine::Node& host, Closed onClosed) {
  return installed.addLock ? installed.addLock(host, std::move(onClosed)) : nullptr;
}

bool cornerOpen() { return installed.isOpen && installed.isOpen(); }

} // namespace grown_ups
