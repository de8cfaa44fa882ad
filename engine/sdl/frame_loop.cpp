#include "frame_loop.hpp"

#include <SDL.h>

#include "engine/director.hpp"

namespace engine {

// Frames at the director's pace; the time left over is slept away rather than spun.
void runFrameLoop(FrameLoop& loop) {
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  for (;;) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    if (!loop.frame()) return;
    const double interval = Director::instance().animationInterval();
    const double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
    const double left = interval - spent;
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
  }
}

int runStartSteps(std::vector<StartStep> steps) {
  for (auto& step : steps)
    if (const int status = step(); status != 0) return status;
  return 0;
}

} // namespace engine
