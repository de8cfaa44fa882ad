// What the page and its tests may ask the running game, by name from JavaScript.

#include <emscripten.h>

#include "engine/audio.hpp"

extern "C" {

// 1 while the background music plays (not paused, not stopped).
EMSCRIPTEN_KEEPALIVE int train_game_music_playing() {
  return engine::AudioEngine::instance().isBackgroundMusicPlaying() ? 1 : 0;
}
}
