/*
 * Keeps the game's sound requests apart from the device that plays them. AudioEngine records each
 * play, stop, pause, resume or unload in a bounded history, then passes it to the current device,
 * which is silent until setDevice supplies another. Paths are checked before playing, so a missing
 * file is still recorded but never reaches the device's play calls. Effect names may first be
 * exchanged through heardAs_, and volumes come from the mix each sound belongs to.
 */
#include "engine/audio.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"

namespace engine {
namespace {

// Plays nothing but tracks the music's state, so isMusicPlaying still answers sensibly: starting
// or stopping clears a pause, and resuming after a stop does not bring the music back.
class SilentAudioDevice final : public AudioDevice {
public:
  void playMusic(const std::string&, bool) override {
    hasMusic_ = true;
    paused_ = false;
  }
  void stopMusic(bool) override {
    hasMusic_ = false;
    paused_ = false;
  }
  void pauseMusic() override { paused_ = true; }
  void resumeMusic() override { paused_ = false; }
  bool isMusicPlaying() const override { return hasMusic_ && !paused_; }
  void playEffect(const std::string&, bool, float, float, float) override {}
  void unloadEffect(const std::string&) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void stopAllEffects() override {}

private:
  bool hasMusic_ = false;
  bool paused_ = false;
};

// Paths already reported missing: a scene that plays a missing click on every tap logs it once.
std::set<std::string>& reportedMissing() {
  static std::set<std::string> paths;
  return paths;
}

// The full path of a sound, or empty (logged once) when there is no such file.
std::string existingSound(const std::string& path) {
  FileUtils& files = FileUtils::instance();
  if (!path.empty()) files.artAsked(path);
  if (!path.empty() && files.isFileExist(path)) return files.fullPathForFilename(path);
  // insert reports true only for a path not yet in the set, which is what limits the log to one
  // line per path; an empty path is reported the same way.
  if (reportedMissing().insert(path).second) log("sound not found :%s", path.c_str());
  return {};
}

} // namespace

std::unique_ptr<AudioDevice> makeSilentAudioDevice() {
  return std::make_unique<SilentAudioDevice>();
}

AudioEngine& AudioEngine::instance() {
  static AudioEngine engine;
  return engine;
}

AudioEngine::AudioEngine() : device_(makeSilentAudioDevice()) {}

// Null selects the silent device, so device_ can be used everywhere without a check. runDesktop
// relies on this to destroy the mixer device before SDL_Quit. A new device knows no volume yet, so
// the music's is passed on at once.
void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : makeSilentAudioDevice();
  device_->setMusicVolume(mixVolume(SoundMix::Music));
}

// The history grows to twice kHistoryKept, then is cut to the newest kHistoryKept. With a limit of
// 100, the request that finds 200 entries drops the oldest 100 and leaves 101.
void AudioEngine::record(AudioRequest request) {
  request.gameTime = gameTime();
  // Dropped in batches, so each request costs the same on average.
  if (history_.size() >= 2 * kHistoryKept)
    history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(kHistoryKept));
  history_.push_back(std::move(request));
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  AudioRequest request{AudioRequest::Kind::PlayMusic, path, loop};
  request.mixVolume = mixVolume(SoundMix::Music);
  record(std::move(request));
  // The request counts even when the file is missing: the scene asked for this music.
  currentMusic_ = path;
  const std::string fullPath = existingSound(path);
  if (fullPath.empty()) {
    // Without this the previous track would play on under a scene that asked for another. Passing
    // false does not ask for its data to be released.
    device_->stopMusic(false);
    return;
  }
  device_->setMusicVolume(mixVolume(SoundMix::Music));
  device_->playMusic(fullPath, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  // Recorded before the name is cleared, so the history tells which music was stopped.
  record({AudioRequest::Kind::StopMusic, currentMusic_});
  currentMusic_.clear();
  device_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
  record({AudioRequest::Kind::PauseMusic, currentMusic_});
  device_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  record({AudioRequest::Kind::ResumeMusic, currentMusic_});
  device_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const { return device_->isMusicPlaying(); }

// Names go through heardAs_ as in playEffect, so what is prepared is what will be played. Missing
// files are skipped without a log line or a history entry.
void AudioEngine::prepareEffects(const std::vector<std::string>& paths) {
  FileUtils& files = FileUtils::instance();
  std::vector<std::string> fullPaths;
  for (const auto& asked : paths) {
    const std::string path = heardAs_ ? heardAs_(asked) : asked;
    if (!path.empty() && files.isFileExist(path))
      fullPaths.push_back(files.fullPathForFilename(path));
  }
  device_->prepareEffects(fullPaths);
}

bool AudioEngine::prepareNextEffect() { return device_->prepareNextEffect(); }

unsigned AudioEngine::playEffect(const std::string& asked, bool loop, float pitch, float pan,
                                 float gain) {
  // The mix is looked up under the name the game asked for, before heardAs_ changes it, so the
  // keys of effectMixes_ must be the asked names.
  const float volume = mixVolume(mixOf(asked));
  const std::string path = heardAs_ ? heardAs_(asked) : asked;
  AudioRequest request{AudioRequest::Kind::PlayEffect, path, loop, pitch, pan, gain};
  request.mixVolume = volume;
  record(std::move(request));
  const std::string fullPath = existingSound(path);
  if (fullPath.empty()) return 0;
  // The device gets one combined gain: 0.5 in a mix at 0.5 plays at 0.25. The history keeps the
  // two factors apart.
  device_->playEffect(fullPath, loop, pitch, pan, gain * volume);
  // Also covers the counter wrapping round. The id says the file was found, not that it was heard:
  // the mixer device drops an effect when every channel is busy.
  if (nextId_ == 0) nextId_ = 1; // 0 means "not played"
  return nextId_++;
}

void AudioEngine::unloadEffect(const std::string& asked) {
  const std::string path = heardAs_ ? heardAs_(asked) : asked;
  record({AudioRequest::Kind::UnloadEffect, path});
  device_->unloadEffect(FileUtils::instance().fullPathForFilename(path));
}

void AudioEngine::pauseAllEffects() {
  record({AudioRequest::Kind::PauseAllEffects, {}});
  device_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
  record({AudioRequest::Kind::ResumeAllEffects, {}});
  device_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
  record({AudioRequest::Kind::StopAllEffects, {}});
  device_->stopAllEffects();
}

// Music changes at once, while other mixes apply only to effects started afterwards, since
// playEffect reads the volume once at the start.
void AudioEngine::setMixVolume(SoundMix mix, float volume) {
  volumes_[static_cast<int>(mix)] = std::clamp(volume, 0.0f, 1.0f);
  if (mix == SoundMix::Music) device_->setMusicVolume(volumes_[static_cast<int>(mix)]);
}

float AudioEngine::mixVolume(SoundMix mix) const { return volumes_[static_cast<int>(mix)]; }

void AudioEngine::setEffectMixes(std::unordered_map<std::string, SoundMix> mixes) {
  effectMixes_ = std::move(mixes);
}

void AudioEngine::setHeardAs(std::function<std::string(const std::string&)> heardAs) {
  heardAs_ = std::move(heardAs);
}

SoundMix AudioEngine::mixOf(const std::string& path) const {
  const auto found = effectMixes_.find(path);
  return found == effectMixes_.end() ? SoundMix::Effect : found->second;
}

// Lists the paths after heardAs_, oldest first, including effects whose file was missing; requests
// already trimmed from the history are absent.
std::vector<std::string> AudioEngine::playedEffects() const {
  std::vector<std::string> paths;
  for (const AudioRequest& request : history_)
    if (request.kind == AudioRequest::Kind::PlayEffect) paths.push_back(request.path);
  return paths;
}

} // namespace engine
