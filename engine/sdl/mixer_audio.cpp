// A short buffer keeps a tap's click within a frame or two of the finger. Everything here
// fails soft: a sound that cannot be decoded is logged once and skipped, and without an audio
// device the game plays silently.

#include "mixer_audio.hpp"

#include <SDL.h>
#include <algorithm>

#include "engine/log.hpp"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024; // about 23 ms at 44.1 kHz
// The number of effects that can sound at once. Music has its own stream and takes none of these
// channels.
constexpr int kEffectChannels = 16;

} // namespace

MixerAudioDevice::~MixerAudioDevice() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
  if (music_ != nullptr) Mix_FreeMusic(music_);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioDevice::playMusic(const std::string& fullPath, bool loop) {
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

void MixerAudioDevice::stopMusic(bool releaseData) {
  Mix_HaltMusic();
  if (releaseData) releaseMusic();
}

bool MixerAudioDevice::isMusicPlaying() const {
  return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

// Pitch is accepted and ignored: the game only ever plays at 1.0.
void MixerAudioDevice::playEffect(const std::string& fullPath, bool loop, float, float pan,
                                  float gain) {
  Mix_Chunk* chunk = chunkFor(fullPath);
  if (chunk == nullptr) return;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return; // every channel busy: this click is dropped
  Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
  const auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - clampedPan));
  const auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + clampedPan));
  Mix_SetPanning(channel, left, right);
}

void MixerAudioDevice::unloadEffect(const std::string& fullPath) {
  const auto found = chunks_.find(fullPath);
  if (found == chunks_.end()) return;
  // A chunk still playing must be stopped before its samples are freed.
  for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
    if (Mix_GetChunk(channel) == found->second) Mix_HaltChannel(channel);
  Mix_FreeChunk(found->second);
  chunks_.erase(found);
}

void MixerAudioDevice::setMusicVolume(float volume) {
  Mix_VolumeMusic(static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* MixerAudioDevice::chunkFor(const std::string& fullPath) {
  if (const auto found = chunks_.find(fullPath); found != chunks_.end()) return found->second;
  Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
  if (chunk == nullptr) {
    reportOnce(fullPath);
    return nullptr;
  }
  chunks_.emplace(fullPath, chunk);
  return chunk;
}

void MixerAudioDevice::releaseMusic() {
  if (music_ != nullptr) Mix_FreeMusic(music_);
  music_ = nullptr;
  musicPath_.clear();
}

void MixerAudioDevice::reportOnce(const std::string& fullPath) {
  if (undecodable_.insert(fullPath).second)
    log("sound cannot be played :%s (%s)", fullPath.c_str(), Mix_GetError());
}

bool openMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("no audio device (%s); playing silently", SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
    log("no audio device (%s); playing silently", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kEffectChannels);
  return true;
}

} // namespace engine
