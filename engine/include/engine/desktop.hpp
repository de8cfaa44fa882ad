#pragma once
// Runs the game in a real window: SDL events (mouse as the finger, any key
// release as the back key, minimise as the background), real time.

#include "engine/application.hpp"

namespace engine {

// Returns the process exit code: 0 after the director has ended, 1 when no window could be made.
int runDesktop(Application& app);

} // namespace engine
