#pragma once
// Sound through SDL_mixer, for the window and, with the browser's decoder added, for a page
// (engine/web/page_audio.cpp).

#include <SDL_mixer.h>
#include <map>
#include <set>
#include <string>

#include "engine/audio.hpp"

namespace engine {

class MixerAudioDevice : public AudioDevice {
public:
  ~MixerAudioDevice() override;

  void playMusic(const std::string& fullPath, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override { Mix_PauseMusic(); }
  void resumeMusic() override { Mix_ResumeMusic(); }
  bool isMusicPlaying() const override;
  void playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                  float gain) override;
  void unloadEffect(const std::string& fullPath) override;
  void pauseAllEffects() override { Mix_Pause(-1); }
  void resumeAllEffects() override { Mix_Resume(-1); }
  void stopAllEffects() override { Mix_HaltChannel(-1); }
  void setMusicVolume(float volume) override;

protected:
  // The decoded sounds by path, whoever decoded them; a path that failed is tried no more.
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> undecodable_;

private:
  Mix_Chunk* chunkFor(const std::string& fullPath);
  void releaseMusic();
  void reportOnce(const std::string& fullPath);

  Mix_Music* music_ = nullptr;
  std::string musicPath_;
};

// Opens SDL's audio and the mixer with a short buffer; false (logged) without a device, and
// the game then plays silently.
bool openMixer();

} // namespace engine
