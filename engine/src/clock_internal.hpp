#pragma once
// The director is the only one that moves the game clock.

namespace engine::detail {
void advanceGameTime(double seconds);
void resetGameTime();
} // namespace engine::detail
