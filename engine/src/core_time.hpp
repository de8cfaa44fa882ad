#pragma once
// Shared by timers and actions: time on a fixed step is summed in doubles, and
// an end that is reached to within this margin counts as reached, so a 10 s
// wait on 1/60 s frames ends on frame 600, not 601.

namespace engine::detail {
constexpr double kTimeEpsilon = 1e-6;
} // namespace engine::detail
