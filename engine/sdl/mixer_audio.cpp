// Sound through SDL_mixer. A short buffer keeps a tap's click within a frame
// or two of the finger. Everything here fails soft: a sound that cannot be
// decoded is logged once and skipped, and without an audio device the game
// plays silently.

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "engine/audio.hpp"
#include "engine/log.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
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
#endif

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024; // about 23 ms at 44.1 kHz
constexpr int kEffectChannels = 16;

class MixerAudioDevice;
#ifdef __EMSCRIPTEN__
MixerAudioDevice* pageDevice = nullptr; // the one the page's decoded sounds go to
#endif

class MixerAudioDevice final : public AudioDevice {
public:
  ~MixerAudioDevice() override {
#ifdef __EMSCRIPTEN__
    if (pageDevice == this) pageDevice = nullptr;
#endif
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (music_ != nullptr) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void playMusic(const std::string& fullPath, bool loop) override {
    Mix_HaltMusic();
    if (music_ == nullptr || musicPath_ != fullPath) {
      releaseMusic();
      music_ = Mix_LoadMUS(fullPath.c_str());
      if (music_ == nullptr) {
        reportOnce(fullPath);
        return;
      }
      musicPath_ = fullPath;
    }
    Mix_PlayMusic(music_, loop ? -1 : 1);
  }

  void stopMusic(bool releaseData) override {
    Mix_HaltMusic();
    if (releaseData) releaseMusic();
  }

  void pauseMusic() override { Mix_PauseMusic(); }
  void resumeMusic() override { Mix_ResumeMusic(); }
  bool isMusicPlaying() const override { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

  // Pitch is accepted and ignored: the game only ever plays at 1.0.
  void playEffect(const std::string& fullPath, bool loop, float, float pan, float gain) override {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (chunk == nullptr) return;
#ifdef __EMSCRIPTEN__
    unplayed_.erase(fullPath);
#endif
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return; // every channel busy: this click is dropped
    Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - clampedPan));
    const auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + clampedPan));
    Mix_SetPanning(channel, left, right);
  }

  void unloadEffect(const std::string& fullPath) override {
#ifdef __EMSCRIPTEN__
    for (const auto& [id, path] : decoding_) {
      if (path == fullPath) unloaded_.insert(fullPath);
    }
    unplayed_.erase(fullPath);
#endif
    const auto found = chunks_.find(fullPath);
    if (found == chunks_.end()) return;
    // A chunk still playing must be stopped before its samples are freed.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
      if (Mix_GetChunk(channel) == found->second) Mix_HaltChannel(channel);
    Mix_FreeChunk(found->second);
    chunks_.erase(found);
  }

  void pauseAllEffects() override { Mix_Pause(-1); }
  void resumeAllEffects() override { Mix_Resume(-1); }
  void stopAllEffects() override { Mix_HaltChannel(-1); }
  void setMusicVolume(float volume) override {
    Mix_VolumeMusic(static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

#ifdef __EMSCRIPTEN__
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
#endif

private:
  Mix_Chunk* chunkFor(const std::string& fullPath) {
    if (const auto found = chunks_.find(fullPath); found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (chunk == nullptr) {
      reportOnce(fullPath);
      return nullptr;
    }
    chunks_.emplace(fullPath, chunk);
    return chunk;
  }

  void releaseMusic() {
    if (music_ != nullptr) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
  }

  void reportOnce(const std::string& fullPath) {
    if (undecodable_.insert(fullPath).second)
      log("sound cannot be played :%s (%s)", fullPath.c_str(), Mix_GetError());
  }

  std::map<std::string, Mix_Chunk*> chunks_;
  Mix_Music* music_ = nullptr;
  std::string musicPath_;
  std::set<std::string> undecodable_;
#ifdef __EMSCRIPTEN__
  std::map<int, std::string> decoding_; // by the id the page answers with
  std::deque<std::string> toDecode_;    // of the scene to come, in its order
  std::set<std::string> unloaded_;      // let go while the page was decoding them
  std::set<std::string> unplayed_;      // decoded ahead and not played yet
  int nextDecodeId_ = 1;
  int decodedAhead_ = 0;
#endif
};

} // namespace

std::unique_ptr<AudioDevice> makeMixerAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("no audio device (%s); playing silently", SDL_GetError());
    return makeSilentAudioDevice();
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    log("no audio device (%s); playing silently", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return makeSilentAudioDevice();
  }
  Mix_AllocateChannels(kEffectChannels);
  auto device = std::make_unique<MixerAudioDevice>();
#ifdef __EMSCRIPTEN__
  pageDevice = device.get();
#endif
  return device;
}

} // namespace engine

#ifdef __EMSCRIPTEN__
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
#endif
