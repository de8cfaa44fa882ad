#pragma once
// Typing into a field: a parent names a child with the keyboard (any script, through the
// platform's own input methods). While a field takes text the platform sends what is typed
// to the keyboard listeners' onTextInput, and Backspace and Return to their onTextEdit
// instead of treating Backspace as the back key; every other key still does nothing.

#include "engine/types.hpp"

namespace engine {

// `field` is where the typed text shows, in design points, so the platform can put its
// candidate window (or a phone's keyboard) beside it rather than over it.
void startTextInput(const Rect& field);
void stopTextInput();

bool textInputActive();
Rect textInputField();

namespace detail {
// The platforms' halves keep the shared state here.
void rememberTextInput(bool active, const Rect& field);
} // namespace detail

} // namespace engine
