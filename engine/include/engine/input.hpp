#pragma once
// Where input enters the game, whoever reports it: the window's mouse and fingers, a page's
// touches, the headless runner's taps and the simulated child's finger all come here as raw
// events, and this part alone turns them into what the listeners hear. It keeps each touch's
// start and last place, maps the window onto the design area, lets only the keys that mean
// back reach the game (a small child at a keyboard presses keys all the time) and, while a
// field takes text, gives it the typed text, Backspace and Return instead.

#include <map>
#include <set>
#include <string>

#include "engine/events.hpp"
#include "engine/types.hpp"

namespace engine {

class Input {
public:
  explicit Input(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}

  // A touch at a point of the window, in its pixels from the top left; the view maps it onto
  // the design area (without a view, the pixels are taken as design points).
  void pointerDown(int id, Vec2 windowPixel);
  void pointerMoved(int id, Vec2 windowPixel);
  void pointerUp(int id, Vec2 windowPixel);
  Vec2 designPoint(Vec2 windowPixel) const;

  // A touch already in design points. A move or an end of a touch that is not down is a
  // hover and goes nowhere; a begin of one already down starts it afresh.
  void touchBegan(int id, Vec2 point);
  void touchMoved(int id, Vec2 point);
  void touchEnded(int id, Vec2 point);
  // The platform took the touch away (a system gesture): its listeners hear it cancelled.
  void touchCancelled(int id);
  bool isDown(int id) const { return touches_.count(id) > 0; }

  // A key as the keyboard reports it; `repeat` for the presses of a held key.
  void keyDown(KeyCode key, bool repeat = false);
  void keyUp(KeyCode key);
  // Text the platform's keyboard or input method typed, and its own editing keys (a page's
  // field); both only while a field takes text.
  void textTyped(const std::string& utf8);
  void textEdited(TextEdit edit);

  // Every touch and held key forgotten, without telling anyone (a new run of the game).
  void reset();

private:
  bool editsText(KeyCode key, bool repeat);

  EventDispatcher& dispatcher_;
  std::map<int, Touch> touches_;
  std::set<KeyCode> editingKeys_; // pressed while a field took text: their release is theirs
};

} // namespace engine
