#pragma once
// Shared by the frame and title tests.

#include <string>

#include "engine/scene.hpp"
#include "harness/harness.hpp"

namespace frame_test {

// The engine and the store only: the test starts the scene it needs.
inline harness::Options startingInScene() { return harness::withoutLaunch(); }

// The running scene's class name ("KemoChooseScene"), or "" with none.
inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

} // namespace frame_test
