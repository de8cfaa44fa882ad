#pragma once
// The frames of a backend with a real screen, and who drives them: a blocking loop on the
// desktop (engine/sdl), the browser's frame callback in a web page (engine/web).

#include <functional>
#include <vector>

namespace engine {

class FrameLoop {
public:
  virtual ~FrameLoop() = default;
  // One frame: the waiting events, a step of the game, a drawing. False once the game has ended.
  virtual bool frame() = 0;
  // The game's background and foreground steps; each runs once per trip, whoever asks.
  virtual void toBackground() = 0;
  virtual void toForeground() = 0;
};

// Runs frames until the game ends. On the desktop it returns then; in a browser it never
// returns, and the page keeps calling frames for the rest of its life.
void runFrameLoop(FrameLoop& loop);

// The start-up before the first frame, in steps: each returns 0 to go on, or the game's exit
// status to stop there. On the desktop they run at once and this returns the status. A page
// runs one step a frame behind its loading screen, so that the browser draws and answers
// between them instead of waiting on the whole start; there this never returns, a status other
// than 0 goes to the page, and the last step starts the frames.
using StartStep = std::function<int()>;
int runStartSteps(std::vector<StartStep> steps);

} // namespace engine
