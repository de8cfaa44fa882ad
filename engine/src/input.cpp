/*
 * Turns pointer and keyboard input into touches, keys and text edits for the dispatcher. Window
 * pixels become design points first, and touches_ keeps each finger that is down, so that a move
 * carries its previous location and an id that is not down is ignored. While text input is active,
 * editing keys become text edits instead of key events.
 */
#include "engine/input.hpp"

#include "engine/director.hpp"
#include "engine/text_input.hpp"
#include "engine/view.hpp"

namespace engine {

namespace {
void advance(Touch& touch, Vec2 point) {
  touch.previousLocation = touch.location;
  touch.location = point;
}
} // namespace

Vec2 Input::designPoint(Vec2 windowPixel) const {
  const View* view = Director::instance().view();
  return view ? view->windowToDesign(windowPixel) : windowPixel;
}

void Input::pointerDown(int id, Vec2 windowPixel) { touchBegan(id, designPoint(windowPixel)); }
void Input::pointerMoved(int id, Vec2 windowPixel) { touchMoved(id, designPoint(windowPixel)); }
void Input::pointerUp(int id, Vec2 windowPixel) { touchEnded(id, designPoint(windowPixel)); }

void Input::touchBegan(int id, Vec2 point) {
  Touch& touch = touches_[id];
  touch = {id, point, point, point};
  dispatcher_.dispatchTouchBegan(touch);
}

void Input::touchMoved(int id, Vec2 point) {
  const auto found = touches_.find(id);
  if (found == touches_.end()) return;
  advance(found->second, point);
  dispatcher_.dispatchTouchMoved(found->second);
}

void Input::touchEnded(int id, Vec2 point) {
  const auto found = touches_.find(id);
  if (found == touches_.end()) return;
  advance(found->second, point);
  // Copied and erased before the dispatch, so a handler that resets the input or begins this id
  // again finds the finger already up.
  const Touch touch = found->second;
  touches_.erase(found);
  dispatcher_.dispatchTouchEnded(touch);
}

void Input::touchCancelled(int id) {
  const auto found = touches_.find(id);
  if (found == touches_.end()) return;
  // No point comes with a cancellation, so the touch keeps its last known location.
  const Touch touch = found->second;
  touches_.erase(found);
  dispatcher_.dispatchTouchCancelled(touch);
}

void Input::keyDown(KeyCode key, bool repeat) {
  if (textInputActive() && editsText(key, repeat)) return;
  // Repeats are dropped, so a held back key is one press.
  if (!repeat && isBackKey(key)) dispatcher_.dispatchKeyPressed(key);
}

void Input::keyUp(KeyCode key) {
  // A key whose press edited the text does not go back when it comes up.
  if (editingKeys_.erase(key) > 0) return;
  if (isBackKey(key)) dispatcher_.dispatchKeyReleased(key);
}

// Backspace (held, it goes on deleting) and Return, while a field takes text.
bool Input::editsText(KeyCode key, bool repeat) {
  if (key == kKeyBackspace) {
    dispatcher_.dispatchTextEdit(TextEdit::DeleteBack);
  } else if (key == kKeyReturn || key == kKeyKeypadEnter) {
    // Repeats of a held Return finish nothing again but still count as editing, which keeps them
    // from being taken as key presses.
    if (!repeat) dispatcher_.dispatchTextEdit(TextEdit::Done);
  } else {
    return false;
  }
  // Remembered until the key comes up, so its release is swallowed even if this edit ended the
  // text input.
  editingKeys_.insert(key);
  return true;
}

void Input::textTyped(const std::string& utf8) {
  if (textInputActive()) dispatcher_.dispatchTextInput(utf8);
}

void Input::textEdited(TextEdit edit) {
  if (textInputActive()) dispatcher_.dispatchTextEdit(edit);
}

void Input::reset() {
  // Fingers still down are forgotten without a cancellation; their later moves and ends are
  // ignored.
  touches_.clear();
  editingKeys_.clear();
}

} // namespace engine
