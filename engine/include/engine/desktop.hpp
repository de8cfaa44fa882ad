#pragma once
// Runs the game in a real window: SDL events (mouse as the finger, any key
// release as the back key, minimise as the background), real time.

#include <functional>

#include "engine/application.hpp"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// Returns the process exit code: 0 after the director has ended, 1 when no window could be made.
int runDesktop(Application& app);

// Called after each frame has been drawn into the window and before it is shown, so a test can
// read the pixels back or post events. Empty: no hook.
using DesktopFrameHook = std::function<void(SDL_Window* window, SDL_Renderer* renderer)>;
void setDesktopFrameHook(DesktopFrameHook hook);

} // namespace engine
