#pragma once
// Events for a real SDL window, put on SDL's queue as the window system would.

#include <SDL.h>
#include <dlfcn.h>

namespace window_test {

inline void pushMouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.which = 0;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

inline void pushKey(SDL_Keycode sym) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = sym;
  SDL_PushEvent(&key);
  key.type = SDL_KEYUP;
  SDL_PushEvent(&key);
}

inline void pushText(const char* text) {
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
  SDL_PushEvent(&typed);
}

inline void pushWindowEvent(SDL_Window* window, Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = what;
  SDL_PushEvent(&event);
}

// SDL and the GL loader open the X and GL libraries themselves and close them when they quit,
// taking the names of the few allocations those keep for the whole process with them. Held open
// here, the leak checker can still tell those apart from ours.
inline void holdGraphicsLibrariesOpen() {
  for (const char* library :
       {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_NOW | RTLD_GLOBAL);
}

} // namespace window_test
