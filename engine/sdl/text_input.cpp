/*
 * Turns SDL's text input on and off for a field. Both calls first pass the new state to
 * detail::rememberTextInput, then tell SDL.
 */
#include "engine/text_input.hpp"

#include <SDL.h>

#include "engine/director.hpp"
#include "engine/view.hpp"

namespace engine {

namespace {
// The field in window coordinates, where an input method's candidates go beside it.
SDL_Rect windowRect(const Rect& field) {
  View* view = Director::instance().view();
  if (!view) return {0, 0, 0, 0};
  // Window y runs downwards, so the field's maxY gives the top edge. In a 1024 by 768 window, maxY
  // 250 lands at y 518.
  const Vec2 topLeft = view->designToWindow({field.minX(), field.maxY()});
  const Vec2 bottomRight = view->designToWindow({field.maxX(), field.minY()});
  return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
          static_cast<int>(bottomRight.x - topLeft.x), static_cast<int>(bottomRight.y - topLeft.y)};
}
} // namespace

void startTextInput(const Rect& field) {
  detail::rememberTextInput(true, field);
  SDL_Rect rect = windowRect(field);
  SDL_SetTextInputRect(&rect);
  SDL_StartTextInput();
}

void stopTextInput() {
  detail::rememberTextInput(false, {});
  SDL_StopTextInput();
}

} // namespace engine
