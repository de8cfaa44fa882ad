// Sound through SDL_mixer. A short buffer keeps a tap's click within a frame
// or two of the finger. Everything here fails soft: a sound that cannot be
// decoded is logged once and skipped, and without an audio device the game
// plays silently.

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/audio.hpp"
#include "engine/log.hpp"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024; // about 23 ms at 44.1 kHz
// The number of effects that can sound at once. Music has its own stream and takes none of these
// channels.
constexpr int kEffectChannels = 16;

// Owns the decoded effects, kept by full path, and at most one loaded piece of music.
class MixerAudioDevice final : public AudioDevice {
public:
  // Playback stops first because the mixer reads from the chunks and music freed next. The
  // remaining calls undo makeMixerAudioDevice in reverse order.
  ~MixerAudioDevice() override {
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
    // The same path reuses the loaded music and starts it from the beginning. After a failed load
    // music_ stays null, so the next request tries the file again.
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
  // SDL_mixer still counts paused music as playing, hence the second test.
  bool isMusicPlaying() const override { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

  // Pitch is accepted and ignored: the game only ever plays at 1.0.
  void playEffect(const std::string& fullPath, bool loop, float, float pan, float gain) override {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (chunk == nullptr) return;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return; // every channel busy: this click is dropped
    // Volume belongs to the channel, not the chunk, so it is set on each play; otherwise a sound
    // would inherit the level of the one before. A gain of 0.5 becomes 64 out of 128.
    Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0.5 gives left 127 and right 255, while 0 leaves both at
    // 255.
    const auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - clampedPan));
    const auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + clampedPan));
    Mix_SetPanning(channel, left, right);
  }

  void unloadEffect(const std::string& fullPath) override {
    // A path that is not loaded is ignored. One chunk may sound on several channels, so the loop
    // checks them all; -1 makes Mix_AllocateChannels report the count without changing it.
    const auto found = chunks_.find(fullPath);
    if (found == chunks_.end()) return;
    // A chunk still playing must be stopped before its samples are freed.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
      if (Mix_GetChunk(channel) == found->second) Mix_HaltChannel(channel);
    Mix_FreeChunk(found->second);
    chunks_.erase(found);
  }

  // In these three calls -1 means every effect channel; the music is not touched.
  void pauseAllEffects() override { Mix_Pause(-1); }
  void resumeAllEffects() override { Mix_Resume(-1); }
  void stopAllEffects() override { Mix_HaltChannel(-1); }
  void setMusicVolume(float volume) override {
    Mix_VolumeMusic(static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }

private:
  // Decodes on first use and keeps the chunk until unloadEffect or the destructor. A failure is
  // not remembered here, so each later play tries the load again.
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
    // insert returns true only for a path new to the set, which limits the log to one line per
    // path, music and effects alike.
    if (undecodable_.insert(fullPath).second)
      log("sound cannot be played :%s (%s)", fullPath.c_str(), Mix_GetError());
  }

  std::map<std::string, Mix_Chunk*> chunks_;
  Mix_Music* music_ = nullptr;
  std::string musicPath_;
  std::set<std::string> undecodable_;
};

} // namespace

// Each failure closes what was opened before it and returns a silent device instead of null.
std::unique_ptr<AudioDevice> makeMixerAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("no audio device (%s); playing silently", SDL_GetError());
    return makeSilentAudioDevice();
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // The 2 asks for stereo output, which panning needs.
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    log("no audio device (%s); playing silently", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return makeSilentAudioDevice();
  }
  Mix_AllocateChannels(kEffectChannels);
  return std::make_unique<MixerAudioDevice>();
}

} // namespace engine
