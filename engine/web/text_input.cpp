// Typing in a page. SDL turns a real keyboard's key presses into typed text, but a tablet or
// phone shows its keyboard only for a text field of the page: the page lays an unseen one
// over the name the game draws (web/page/words.js) and sends here what lands in it, so the
// device's keyboard, its accents and its input methods (pinyin becoming characters) all reach
// the game as typed text, and its backspace as the Backspace key.

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "engine/director.hpp"
#include "engine/text_input.hpp"
#include "engine/utf8.hpp"

namespace {
// The page lays its field over the name, in shares of the game's screen from its top left.
EM_JS(void, pageTextInputStarted, (float left, float top, float width, float height), {
  if (Module["textInputStarted"]) Module["textInputStarted"](left, top, width, height);
});
EM_JS(void, pageTextInputStopped, (), {
  if (Module["textInputStopped"]) Module["textInputStopped"]();
});
} // namespace

namespace engine {

void startTextInput(const Rect& field) {
  detail::rememberTextInput(true, field);
  SDL_StartTextInput();
  const Size design = Director::instance().winSize();
  pageTextInputStarted(field.minX() / design.width, 1 - field.maxY() / design.height,
                       field.size.width / design.width, field.size.height / design.height);
}

void stopTextInput() {
  detail::rememberTextInput(false, {});
  SDL_StopTextInput();
  pageTextInputStopped();
}

} // namespace engine

namespace {
void pushKey(Uint32 type, SDL_Keycode key, SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
}
} // namespace

extern "C" {

// Text the device's keyboard put in the page's field, as SDL's typed text: in pieces its event
// holds, never cutting a letter in two. Nothing while no field takes text.
EMSCRIPTEN_KEEPALIVE void train_game_text_typed(const char* utf8) {
  if (!utf8 || !engine::textInputActive()) return;
  SDL_Event event{};
  constexpr size_t kRoom = sizeof event.text.text - 1;
  size_t left = std::strlen(utf8);
  while (left > 0) {
    // Back to the start of a letter, unless the piece holds none.
    size_t piece = engine::utf8::letterStart({utf8, left}, std::min(left, kRoom));
    if (piece == 0) piece = std::min(left, kRoom);
    event = {};
    event.type = SDL_TEXTINPUT;
    std::memcpy(event.text.text, utf8, piece);
    SDL_PushEvent(&event);
    utf8 += piece;
    left -= piece;
  }
}

// Letters the device's keyboard took back: as many presses of Backspace.
EMSCRIPTEN_KEEPALIVE void train_game_text_erased(int count) {
  if (!engine::textInputActive()) return;
  // A whole field selected and cleared at once is still only a name's worth.
  for (int i = 0; i < std::min(count, 64); ++i) {
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    pushKey(SDL_KEYUP, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  }
}
}
