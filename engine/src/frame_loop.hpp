#pragma once
// The frames of a backend with a real screen, and who drives them: a blocking loop on the
// desktop (engine/sdl), the browser's frame callback in a web page (engine/web).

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

} // namespace engine
