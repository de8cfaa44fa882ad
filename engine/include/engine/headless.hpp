#pragma once
// Runs the game without a window or sound: a fixed-step virtual clock, input
// injected in design points, a software-rendered frame on request. Tests and
// the program's --headless mode drive the game through this.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/events.hpp"
#include "engine/frame_steps.hpp"
#include "engine/types.hpp"

namespace engine {

class HeadlessRunner {
public:
  // Sets up the director with a 1024 by 768 view and a silent audio device.
  HeadlessRunner();
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // Asks the application for its attributes and reports the end of launching.
  bool launch(Application& app);
  // Runs frames of the director's frame interval until `seconds` of virtual
  // time have passed (or the director has ended).
  void advance(double seconds);
  void frame(); // exactly one frame
  double virtualTime() const { return virtualTime_; }

  // Fixes the calendar seconds at base + whole seconds of virtual time.
  void fixCalendarSeconds(int64_t base);

  // Input in design points: a whole tap (began and ended in one frame gap),
  // or the steps of a touch.
  void tap(Vec2 point);
  void touchBegan(Vec2 point, int id = 0);
  void touchMoved(Vec2 point, int id = 0);
  void touchEnded(Vec2 point, int id = 0);
  // The platform took the touch away (a system gesture over the game).
  void touchCancelled(int id = 0);
  // Began at the first point, moved through the rest, ended at the last, one frame between each.
  void drag(const std::vector<Vec2>& points, int id = 0);
  // A key pressed and let go, one frame after. As on a device, only the keys that mean back
  // reach the game, and Backspace and Return edit a field that takes text.
  void keyReleased(int key = 27);
  // Typing as a keyboard gives it, one frame after; it reaches the game only while a field
  // takes text (startTextInput), as on a real device.
  void typeText(const std::string& utf8);
  void pressTextEdit(TextEdit edit);
  // Touch and key events given so far (a tap is two).
  uint64_t inputEvents() const { return inputEvents_; }

  void enterBackground(Application& app);
  void enterForeground(Application& app);

  // Draws the current frame in software and writes it as a PNG. On failure (a full disk, a
  // folder that cannot be written) nothing is left at the path, the reason is logged and given
  // in whyNot, and the result is false.
  bool screenshot(const std::string& pngPath, std::string* whyNot = nullptr);
  // Draws the current frame in software onto a 1024 by 768 canvas.
  void renderFrame();
  // 0xRRGGBBAA of one design point of the last frame drawn by screenshot() or renderFrame();
  // 0 before the first frame or outside the design area.
  uint32_t pixelAt(Vec2 point) const;

private:
  void step();
  double virtualTime_ = 0;
  FrameSteps steps_;
  bool calendarFixed_ = false;
  uint64_t inputEvents_ = 0;
  void* surface_ = nullptr;  // SDL_Surface
  void* renderer_ = nullptr; // SDL_Renderer
};

} // namespace engine
