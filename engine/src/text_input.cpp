/*
 * Remembers for the whole process whether text input is active and in which field;
 * detail::rememberTextInput replaces both values together.
 */
#include "engine/text_input.hpp"

namespace engine {

namespace {
struct TextInputState {
  bool active = false;
  Rect field;
};
TextInputState& state() {
  static TextInputState shared;
  return shared;
}
} // namespace

bool textInputActive() { return state().active; }
Rect textInputField() { return state().field; }

void detail::rememberTextInput(bool active, const Rect& field) { state() = {active, field}; }

} // namespace engine
