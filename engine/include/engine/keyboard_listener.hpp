#pragma once
// The keys a backend lets through, and the listener of keys and typed text.

#include <functional>
#include <memory>
#include <string>

#include "engine/event_listener.hpp"

namespace engine {

using KeyCode = int; // SDL key codes; the game treats every key it hears as the back key
constexpr KeyCode kKeyBack = 27;           // Escape
constexpr KeyCode kKeyBackspace = 8;       // Backspace
constexpr KeyCode kKeyAcBack = 0x4000010E; // AC Back: Android's back key, a browser's back gesture
// The only keys a backend delivers: a small child at a keyboard presses keys all
// the time, and any key that reached a scene would leave it.
constexpr bool isBackKey(KeyCode key) {
  return key == kKeyBack || key == kKeyBackspace || key == kKeyAcBack;
}

// The keys that edit typed text while a field takes it (engine/text_input.hpp).
enum class TextEdit { DeleteBack, Done };
constexpr KeyCode kKeyReturn = 13;
constexpr KeyCode kKeyKeypadEnter = 0x40000058;

class EventListenerKeyboard : public EventListener {
public:
  static std::shared_ptr<EventListenerKeyboard> create();
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
  // Typed text, UTF-8, and the editing keys: they go to the top-most listener that has them.
  std::function<void(const std::string&)> onTextInput;
  std::function<void(TextEdit)> onTextEdit;
};

} // namespace engine
