// Sound in a page: SDL_mixer as in the window, with the browser decoding the sounds a scene
// is about to play.

#include <SDL.h>
#include <algorithm>
#include <deque>
#include <emscripten.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "mixer_audio.hpp"

namespace engine {
namespace {

// A page has no threads, and SDL_mixer decodes a whole MP3 (and converts its rate) when it is
// first played: on a slow tablet a spoken line held its frame for tens of milliseconds. The
// browser decodes it off the main thread instead, at the rate of the audio context SDL plays
// through; the samples come back as the mixer's own 16-bit frames. Returns false where that
// cannot be done (no context, no such file), and the sound is decoded when played, as before.
EM_JS(int, pageDecodeSound, (int id, const char* path, int rate, int channels), {
  var sdl = Module["SDL2"];
  var context = sdl && sdl.audioContext;
  if (!context || !context.decodeAudioData || context.sampleRate != rate) return 0;
  var bytes;
  try {
    bytes = FS.readFile(UTF8ToString(path));
  } catch (e) {
    return 0;
  }
  var failed = function() { Module["_train_game_sound_decoded"](id, 0, 0); };
  context.decodeAudioData(bytes.buffer)
      .then(
          function(decoded) {
            if (decoded.sampleRate != rate || decoded.length == 0) return failed();
            var frames = decoded.length;
            var left = decoded.getChannelData(0);
            var right = decoded.numberOfChannels > 1 ? decoded.getChannelData(1) : left;
            var samples = frames * channels;
            var at = Module["_train_game_sound_buffer"](samples * 2);
            if (!at) return failed();
            var out = HEAP16.subarray(at >> 1, (at >> 1) + samples);
            for (var i = 0; i < frames; i++) {
              var l = Math.max(-1, Math.min(1, left[i]));
              if (channels == 1) {
                out[i] = l * 32767;
              } else {
                var r = Math.max(-1, Math.min(1, right[i]));
                out[2 * i] = l * 32767;
                out[2 * i + 1] = r * 32767;
              }
            }
            Module["_train_game_sound_decoded"](id, at, samples * 2);
          },
          failed);
  return 1;
});
class PageAudioDevice;
PageAudioDevice* pageDevice = nullptr; // the one the page's decoded sounds go to

class PageAudioDevice final : public MixerAudioDevice {
public:
  PageAudioDevice() { pageDevice = this; }
  ~PageAudioDevice() override {
    if (pageDevice == this) pageDevice = nullptr;
  }

  void playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                  float gain) override {
    unplayed_.erase(fullPath);
    MixerAudioDevice::playEffect(fullPath, loop, pitch, pan, gain);
  }

  void unloadEffect(const std::string& fullPath) override {
    for (const auto& [id, path] : decoding_) {
      if (path == fullPath) unloaded_.insert(fullPath);
    }
    unplayed_.erase(fullPath);
    MixerAudioDevice::unloadEffect(fullPath);
  }

  void prepareEffects(const std::vector<std::string>& fullPaths) override {
    const std::set<std::string> coming(fullPaths.begin(), fullPaths.end());
    // What an earlier scene never played goes: a station of voices is megabytes of samples.
    for (auto it = unplayed_.begin(); it != unplayed_.end();) {
      if (coming.count(*it)) {
        ++it;
        continue;
      }
      if (const auto chunk = chunks_.find(*it); chunk != chunks_.end()) {
        Mix_FreeChunk(chunk->second);
        chunks_.erase(chunk);
      }
      it = unplayed_.erase(it);
    }
    // The scene to come's list takes the place of what an earlier one left undecoded.
    toDecode_.clear();
    std::set<std::string> listed;
    for (const auto& fullPath : fullPaths) {
      if (listed.insert(fullPath).second) toDecode_.push_back(fullPath);
    }
  }

  bool prepareNextEffect() override {
    if (!decoding_.empty()) return false;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS ||
        (channels != 1 && channels != 2))
      return false;
    while (!toDecode_.empty()) {
      const std::string fullPath = std::move(toDecode_.front());
      toDecode_.pop_front();
      if (chunks_.count(fullPath) || undecodable_.count(fullPath)) continue;
      const int id = nextDecodeId_++;
      if (!pageDecodeSound(id, fullPath.c_str(), rate, channels)) continue;
      decoding_[id] = fullPath;
      return true;
    }
    return false;
  }
  int decoding() const { return static_cast<int>(decoding_.size()); }

  // The browser's samples for a sound asked for ahead (an SDL_malloc'd buffer), or none when
  // it could not decode it: then the mixer tries when the sound is played.
  void soundDecoded(int id, Uint8* samples, Uint32 bytes) {
    const auto found = decoding_.find(id);
    if (found == decoding_.end()) {
      SDL_free(samples);
      return;
    }
    const std::string path = found->second;
    decoding_.erase(found);
    if (samples == nullptr) return;
    // Played (and so decoded by the mixer) or let go meanwhile: these samples are not needed.
    if (chunks_.count(path) || unloaded_.count(path)) {
      unloaded_.erase(path);
      SDL_free(samples);
      return;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, bytes);
    if (chunk == nullptr) {
      SDL_free(samples);
      return;
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the samples with it
    chunks_.emplace(path, chunk);
    unplayed_.insert(path);
    ++decodedAhead_;
  }
  int decodedAhead() const { return decodedAhead_; }

private:
  std::map<int, std::string> decoding_; // by the id the page answers with
  std::deque<std::string> toDecode_;    // of the scene to come, in its order
  std::set<std::string> unloaded_;      // let go while the page was decoding them
  std::set<std::string> unplayed_;      // decoded ahead and not played yet
  int nextDecodeId_ = 1;
  int decodedAhead_ = 0;
};

} // namespace

std::unique_ptr<AudioDevice> makeMixerAudioDevice() {
  if (!openMixer()) return makeSilentAudioDevice();
  return std::make_unique<PageAudioDevice>();
}

} // namespace engine

extern "C" {
EMSCRIPTEN_KEEPALIVE Uint8* train_game_sound_buffer(int bytes) {
  return bytes > 0 ? static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes))) : nullptr;
}
EMSCRIPTEN_KEEPALIVE void train_game_sound_decoded(int id, Uint8* samples, int bytes) {
  if (engine::pageDevice == nullptr) {
    SDL_free(samples);
    return;
  }
  engine::pageDevice->soundDecoded(id, samples, static_cast<Uint32>(std::max(0, bytes)));
}
// How many sounds the browser decoded ahead, and how many it is decoding, for the page's tests.
EMSCRIPTEN_KEEPALIVE int train_game_sounds_decoded_ahead() {
  return engine::pageDevice ? engine::pageDevice->decodedAhead() : 0;
}
EMSCRIPTEN_KEEPALIVE int train_game_sounds_being_decoded() {
  return engine::pageDevice ? engine::pageDevice->decoding() : 0;
}
}
