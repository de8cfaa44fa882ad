#pragma once
// The audio engine: one background-music channel and sound effects. The
// recent requests are also kept in a history with the game time, so tests (and
// the trace) can see what the game asked to hear. The sound itself goes to an
// audio device: SDL_mixer on the desktop, silence when there is none.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The three volumes a parent sets: the background music, the spoken voices (requests,
// narration, characters' lines) and the effects (taps, stars, right and wrong).
enum class SoundMix { Music, Voice, Effect };

struct AudioRequest {
  enum class Kind {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    PlayEffect,
    UnloadEffect,
    PauseAllEffects,
    ResumeAllEffects,
    StopAllEffects,
  };
  Kind kind;
  std::string path; // the clip heard: as the game wrote it ("trainGame/music/..."), or its
                    // clip in the game's language
  bool loop = false;
  float pitch = 1, pan = 0, gain = 1;
  double gameTime = 0;
  // The volume of the sound's mix when it was asked for (music plays and effects).
  float mixVolume = 1;
};

// Where the sound goes. Paths are full paths. Must never fail the game.
class AudioDevice {
public:
  virtual ~AudioDevice() = default;
  virtual void playMusic(const std::string& fullPath, bool loop) = 0;
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual bool isMusicPlaying() const = 0;
  virtual void playEffect(const std::string& fullPath, bool loop, float pitch, float pan,
                          float gain) = 0;
  virtual void unloadEffect(const std::string& fullPath) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  // 0 to 1; music that is playing follows at once.
  virtual void setMusicVolume(float /*volume*/) {}
  // The effects a scene about to open plays: a device that can decode them without holding
  // up the frames (a page, through the browser's own decoder) lists them to decode, and lets
  // go of those it decoded for an earlier scene that were never played.
  virtual void prepareEffects(const std::vector<std::string>& /*fullPaths*/) {}
  // Starts decoding the next effect listed when none is under way, from a frame's spare time:
  // the browser then hands the samples back one sound at a time between frames, never a
  // station's thirty in one gap. Whether one started.
  virtual bool prepareNextEffect() { return false; }
};

// Plays nothing; remembers only whether music would be playing.
std::unique_ptr<AudioDevice> makeSilentAudioDevice();
// SDL_mixer with a short buffer; falls back to silence (logged) without a device.
std::unique_ptr<AudioDevice> makeMixerAudioDevice();

class AudioEngine {
public:
  static AudioEngine& instance();
  void setDevice(std::unique_ptr<AudioDevice> device);

  void playBackgroundMusic(const std::string& path, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  // Returns a sound id (never 0 for a file that exists).
  unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1, float pan = 0,
                      float gain = 1);
  void unloadEffect(const std::string& path);
  // Effects a scene about to open plays: where the device can, they are decoded ahead, so
  // that the first play does not stop a frame to decode it. Missing files are left for
  // playEffect to report.
  void prepareEffects(const std::vector<std::string>& paths);
  // In a frame's spare time: the next of them, where the device decodes them one at a time.
  bool prepareNextEffect();
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();

  // 0 to 1 (clamped). Music that plays follows at once; every effect started from now on
  // plays at its gain times its mix's volume.
  void setMixVolume(SoundMix mix, float volume);
  float mixVolume(SoundMix mix) const;
  // Which mix each effect belongs to, by the path the game plays it with; an effect not
  // listed is an effect. Music is always music.
  void setEffectMixes(std::unordered_map<std::string, SoundMix> mixes);
  SoundMix mixOf(const std::string& path) const;
  // The clip an effect is heard as: a spoken line in the child's language, say. Played,
  // prepared and unloaded as that clip; its mix is still the one of the path asked for.
  void setHeardAs(std::function<std::string(const std::string& path)> heardAs);

  // At least the last kHistoryKept requests, oldest first; older ones are dropped, so a long
  // afternoon of play does not fill the memory with sounds long played.
  static constexpr size_t kHistoryKept = 1024;
  const std::vector<AudioRequest>& history() const { return history_; }
  void clearHistory() { history_.clear(); }
  // The paths of the played effects in the history, in order.
  std::vector<std::string> playedEffects() const;
  // The path of the last music started and not stopped since, or empty.
  const std::string& currentMusic() const { return currentMusic_; }

private:
  AudioEngine();
  void record(AudioRequest request);
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioRequest> history_;
  std::string currentMusic_;
  unsigned nextId_ = 1;
  float volumes_[3] = {1, 1, 1};
  std::unordered_map<std::string, SoundMix> effectMixes_;
  std::function<std::string(const std::string&)> heardAs_;
};

} // namespace engine
