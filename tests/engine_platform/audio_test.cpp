// The audio engine: what the game asked to hear, with the game time, and
// sound that never fails the game.

#include <cstdlib>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "engine/headless.hpp"
#include "engine/scene.hpp"
#include "platform_support.hpp"

namespace {

using namespace platform_test;
using engine::AudioEngine;
using engine::AudioRequest;
using Kind = engine::AudioRequest::Kind;

// A tenth of a second of a quiet tone, as a PCM WAV file.
std::string wavFile() {
  // 22050 / 10 gives 2205 samples. Each is one 16-bit value, so the sound data comes to 4410
  // bytes.
  const uint32_t rate = 22050, samples = rate / 10;
  std::string data;
  // WAV numbers are little-endian, so the bytes are pushed lowest first by shifting, and the
  // result is the same whatever the byte order of the machine.
  const auto put32 = [&data](uint32_t v) {
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto put16 = [&data](uint16_t v) {
    data.push_back(static_cast<char>(v & 0xff));
    data.push_back(static_cast<char>(v >> 8));
  };
  data += "RIFF";
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8
  // of the data header make 36, and with the 4410 bytes of sound it is 4446.
  put32(36 + samples * 2);
  data += "WAVEfmt ";
  put32(16);
  // Format 1 is plain PCM; the 1 after it is the number of channels.
  put16(1);
  put16(1);
  put32(rate);
  // Bytes per second, 44100 here, then bytes per sample frame and bits per sample. The three must
  // agree with the rate and the single 16-bit channel.
  put32(rate * 2);
  put16(2);
  put16(16);
  data += "data";
  put32(samples * 2);
  // A ramp from 0 to 4900 that starts again every 50 samples: 441 times a second, at less than a
  // sixth of the 16-bit peak.
  for (uint32_t i = 0; i < samples; ++i) put16(static_cast<uint16_t>((i % 50) * 100));
  return data;
}

// Gives each test the shared engine with a silent device and one real sound file. A test that
// needs another device replaces the silent one in its own body.
class AudioTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    AudioEngine::instance().setDevice(engine::makeSilentAudioDevice());
    click_ = dir_.write("click.wav", wavFile());
  }
  void TearDown() override {
    // The engine is a singleton and outlives the test, so the device is replaced here instead of
    // being left for the next test.
    AudioEngine::instance().setDevice(nullptr);
    EngineTest::TearDown();
  }
  TempDir dir_;
  std::string click_;
};

TEST_F(AudioTest, HistoryKeepsEveryRequestWithTheGameTime) {
  engine::HeadlessRunner runner;
  auto scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  auto& audio = AudioEngine::instance();
  audio.playBackgroundMusic(click_, true);
  runner.advance(1.0);
  const double oneSecond = engine::gameTime();
  // Guards the time checks below: with a clock stuck at 0, both requests would carry 0 and those
  // checks would still pass.
  ASSERT_GT(oneSecond, 0.9);
  // No frame runs from here to the end, so this request must carry exactly the time read above.
  audio.playEffect(click_, false, 1.0f, -0.5f, 0.8f);
  audio.pauseBackgroundMusic();
  audio.pauseAllEffects();
  audio.resumeBackgroundMusic();
  audio.resumeAllEffects();
  audio.unloadEffect(click_);
  audio.stopAllEffects();
  audio.stopBackgroundMusic(true);

  const auto& history = audio.history();
  // Nine is the number of calls made above, so the test also relies on a history that was empty
  // when it began.
  ASSERT_EQ(history.size(), 9u);
  const Kind kinds[] = {Kind::PlayMusic,       Kind::PlayEffect,     Kind::PauseMusic,
                        Kind::PauseAllEffects, Kind::ResumeMusic,    Kind::ResumeAllEffects,
                        Kind::UnloadEffect,    Kind::StopAllEffects, Kind::StopMusic};
  for (size_t i = 0; i < history.size(); ++i) EXPECT_EQ(history[i].kind, kinds[i]) << i;
  EXPECT_TRUE(history[0].loop);
  EXPECT_LT(history[0].gameTime, 0.1);
  EXPECT_DOUBLE_EQ(history[1].gameTime, oneSecond);
  EXPECT_FLOAT_EQ(history[1].pan, -0.5f);
  EXPECT_FLOAT_EQ(history[1].gain, 0.8f);
  EXPECT_EQ(history[1].path, click_);
  // The same file was asked for as music too, yet it is listed once: music requests do not count
  // as effects.
  EXPECT_EQ(audio.playedEffects(), (std::vector<std::string>{click_}));
  EXPECT_EQ(audio.currentMusic(), "");
}

TEST_F(AudioTest, SilentDeviceTracksTheMusicOnly) {
  auto& audio = AudioEngine::instance();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.playBackgroundMusic(click_, true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(audio.currentMusic(), click_);
  audio.pauseBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.resumeBackgroundMusic();
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.stopBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  // Even a silent device gives a handle other than 0; 0 is kept for a sound that was not found.
  EXPECT_NE(audio.playEffect(click_), 0u);
}

TEST_F(AudioTest, MissingSoundIsLoggedOnceAndIgnored) {
  engine::LogCapture log;
  auto& audio = AudioEngine::instance();
  // The process id makes a name that no real file should have.
  const std::string missing = "trainGame/music/never_made_" + std::to_string(getpid()) + ".mp3";
  EXPECT_EQ(audio.playEffect(missing), 0u);
  EXPECT_EQ(audio.playEffect(missing), 0u);
  // The third request for the same path, this time as music. One log line for all three shows that
  // the note of what was already reported is shared by effects and music.
  audio.playBackgroundMusic(missing, true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(log.count("sound not found :" + missing), 1u);
  // Still recorded: the scene asked for it.
  EXPECT_EQ(audio.playedEffects().size(), 2u);
  // What was asked for and what is heard are kept apart: the missing file is the current music
  // although nothing plays.
  EXPECT_EQ(audio.currentMusic(), missing);
}

TEST_F(AudioTest, RelativePathsResolveUnderTheAssetRoot) {
  auto& files = engine::FileUtils::instance();
  // The asset root belongs to the shared FileUtils, so it is remembered here and put back at the
  // end for the tests that follow.
  const std::string oldRoot = files.assetRoot();
  std::filesystem::create_directories(dir_.file("trainGame/music"));
  dir_.write("trainGame/music/button.wav", wavFile());
  files.setAssetRoot(dir_.file(""));
  engine::LogCapture log;
  EXPECT_NE(AudioEngine::instance().playEffect("trainGame/music/button.wav"), 0u);
  // Counts the message without a path, so a complaint about any sound would show.
  EXPECT_EQ(log.count("sound not found"), 0u);
  files.setAssetRoot(oldRoot);
}

TEST_F(AudioTest, NoDeviceMeansNoSoundAndNoFailure) {
  // No such driver: the mixer cannot open a device and falls back to silence.
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the text that getenv pointed to. Afterwards the old
  // pointer is only tested for null.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::LogCapture log;
  auto device = engine::makeMixerAudioDevice();
  // Put back before the first assertion, because a failing ASSERT leaves the test at once and
  // would skip the clean-up.
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  // A driver that cannot be opened still yields a device object. The calls below have no results
  // to check; they only have to return.
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(log.count("no audio device"), 1u);
  device->playMusic(click_, true);
  device->playEffect(click_, false, 1, 0, 1);
  device->pauseAllEffects();
  device->resumeAllEffects();
  device->stopMusic(true);
}

TEST_F(AudioTest, MixerPlaysOnTheDummyDriver) {
  // Must come before the mixer is made, since SDL reads the variable when it opens the audio. The
  // dummy driver needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Listens before the device is made, so that the last check would also catch a failure to open
  // it.
  engine::LogCapture log;
  AudioEngine::instance().setDevice(engine::makeMixerAudioDevice());
  auto& audio = AudioEngine::instance();
  audio.playBackgroundMusic(click_, true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  audio.pauseBackgroundMusic();
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  audio.resumeBackgroundMusic();
  // This effect and the next go to the two ends of the pan range, 1 and -1.
  EXPECT_NE(audio.playEffect(click_, false, 1.0f, 1.0f, 0.5f), 0u);
  EXPECT_NE(audio.playEffect(click_, true, 1.0f, -1.0f, 1.0f), 0u);
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  audio.unloadEffect(click_);              // while it loops
  EXPECT_NE(audio.playEffect(click_), 0u); // loads again
  audio.stopAllEffects();
  audio.stopBackgroundMusic(true);
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  // A file that is not a sound: logged once, never fatal.
  const std::string noise = dir_.write("noise.mp3", "definitely not audio");
  audio.playEffect(noise);
  audio.playEffect(noise);
  EXPECT_EQ(log.count("sound cannot be played :" + noise), 1u);
  EXPECT_EQ(log.count("no audio device"), 0u);
}

// A long afternoon of play keeps only the recent requests, the newest always last.
TEST_F(AudioTest, TheHistoryKeepsTheRecentRequestsOnly) {
  auto& audio = AudioEngine::instance();
  audio.clearHistory();
  // Far more than is kept, so the history has to be cut along the way; the extra 3 keeps the total
  // off a round multiple.
  const size_t played = 5 * AudioEngine::kHistoryKept + 3;
  // These files need not exist, as a request is recorded whether or not its sound is found.
  for (size_t i = 0; i < played; ++i) audio.playEffect("trainGame/music/" + std::to_string(i));
  const auto& history = audio.history();
  EXPECT_GE(history.size(), AudioEngine::kHistoryKept);
  // The size may lie anywhere from kHistoryKept up to just under twice that, which leaves the
  // engine free to drop old requests in bulk instead of one by one.
  EXPECT_LT(history.size(), 2 * AudioEngine::kHistoryKept);
  // Walks back from the newest, so a gap or a swap anywhere in what is kept fails, not just a
  // wrong last entry.
  for (size_t back = 0; back < history.size(); ++back)
    ASSERT_EQ(history[history.size() - 1 - back].path,
              "trainGame/music/" + std::to_string(played - 1 - back));
}

} // namespace

// The device as the mixes leave it: the gain each effect is played at, the music's volume.
class RecordingDevice final : public engine::AudioDevice {
public:
  // The engine owns the device once it is set, so the records live in the test's own vectors. They
  // must exist for as long as the device is called.
  explicit RecordingDevice(std::vector<float>& gains, std::vector<float>& musicVolumes)
      : gains_(gains), musicVolumes_(musicVolumes) {}
  void playMusic(const std::string&, bool) override {}
  void stopMusic(bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() const override { return false; }
  // Receives the gain after the engine has applied the mix, which is the value the test is after.
  void playEffect(const std::string&, bool, float, float, float gain) override {
    gains_.push_back(gain);
  }
  void unloadEffect(const std::string&) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void stopAllEffects() override {}
  void setMusicVolume(float volume) override { musicVolumes_.push_back(volume); }

private:
  std::vector<float>& gains_;
  std::vector<float>& musicVolumes_;
};

TEST_F(AudioTest, EachEffectPlaysAtItsMixVolumeAndTheMusicFollowsAtOnce) {
  std::vector<float> gains, musicVolumes;
  auto& audio = AudioEngine::instance();
  audio.setDevice(std::make_unique<RecordingDevice>(gains, musicVolumes));
  const std::string voice = dir_.write("voice.wav", wavFile());
  // Only the voice file is given a mix; a path that is not listed, such as click_, counts as
  // Effect.
  audio.setEffectMixes({{voice, engine::SoundMix::Voice}});
  audio.setMixVolume(engine::SoundMix::Voice, 0.5f);
  audio.setMixVolume(engine::SoundMix::Effect, 1.5f); // clamped
  audio.setMixVolume(engine::SoundMix::Music, 0.25f);
  EXPECT_FLOAT_EQ(audio.mixVolume(engine::SoundMix::Effect), 1);
  EXPECT_EQ(audio.mixOf(voice), engine::SoundMix::Voice);
  EXPECT_EQ(audio.mixOf(click_), engine::SoundMix::Effect);

  // 0.8 asked at a Voice volume of 0.5 reaches the device as 0.4. The click after it stays at 0.8,
  // where an unclamped 1.5 would have made it 1.2.
  audio.playEffect(voice, false, 1, 0, 0.8f);
  audio.playEffect(click_, false, 1, 0, 0.8f);
  audio.setMixVolume(engine::SoundMix::Effect, -2); // clamped
  // Asked at the default gain of 1, but the volume of -2 was clamped to 0, so the device gets 0
  // and still gets the call.
  audio.playEffect(click_);
  ASSERT_EQ(gains.size(), 3u);
  EXPECT_FLOAT_EQ(gains[0], 0.4f);
  EXPECT_FLOAT_EQ(gains[1], 0.8f);
  EXPECT_FLOAT_EQ(gains[2], 0);
  // The history keeps what the game asked for and the mix's volume beside it.
  const auto& last = audio.history().back();
  EXPECT_FLOAT_EQ(last.gain, 1);
  EXPECT_FLOAT_EQ(last.mixVolume, 0);

  ASSERT_FALSE(musicVolumes.empty());
  // Looks at the latest volume and not at how many were sent. It has arrived although no music has
  // been started yet.
  EXPECT_FLOAT_EQ(musicVolumes.back(), 0.25f);
  audio.playBackgroundMusic(click_, true);
  EXPECT_FLOAT_EQ(musicVolumes.back(), 0.25f);
  EXPECT_FLOAT_EQ(audio.history().back().mixVolume, 0.25f);

  // Volumes and mixes live in the shared engine, so they go back to full and to none for the tests
  // that follow.
  for (auto mix : {engine::SoundMix::Music, engine::SoundMix::Voice, engine::SoundMix::Effect})
    audio.setMixVolume(mix, 1);
  audio.setEffectMixes({});
}

namespace {

// Uses the test's vector as its queue, so the test can see what is still waiting after each step.
class PreparingDevice final : public engine::AudioDevice {
public:
  explicit PreparingDevice(std::vector<std::string>& prepared) : prepared_(prepared) {}
  void playMusic(const std::string&, bool) override {}
  void stopMusic(bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() const override { return false; }
  void playEffect(const std::string&, bool, float, float, float) override {}
  void unloadEffect(const std::string&) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void stopAllEffects() override {}
  // Replaces the waiting list instead of adding to it.
  void prepareEffects(const std::vector<std::string>& fullPaths) override { prepared_ = fullPaths; }
  // Takes the oldest entry. True means one was taken by this call, so the call that empties the
  // queue still returns true and only the next returns false.
  bool prepareNextEffect() override {
    if (prepared_.empty()) return false;
    prepared_.erase(prepared_.begin());
    return true;
  }

private:
  std::vector<std::string>& prepared_;
};

} // namespace

TEST_F(AudioTest, EffectsToComeReachTheDeviceByTheirFullPathsAndAMissingOneIsLeftOut) {
  std::vector<std::string> prepared;
  auto& audio = AudioEngine::instance();
  audio.setDevice(std::make_unique<PreparingDevice>(prepared));
  audio.clearHistory();
  const std::string voice = dir_.write("voice.wav", wavFile());
  // Four paths go in and two come out: the missing file and the empty name are dropped, and the
  // others keep their order.
  audio.prepareEffects({click_, dir_.file("missing.wav"), "", voice});
  EXPECT_EQ(prepared, (std::vector<std::string>{click_, voice}));
  EXPECT_TRUE(audio.history().empty()) << "nothing was asked to be heard";
  // The device takes them one at a time, when a frame has room.
  EXPECT_TRUE(audio.prepareNextEffect());
  EXPECT_EQ(prepared, (std::vector<std::string>{voice}));
  EXPECT_TRUE(audio.prepareNextEffect());
  EXPECT_FALSE(audio.prepareNextEffect()) << "nothing left to decode";
}
