// The real mix of a whole journey, as SDL writes it with its disk audio driver:
// the journey is played headless, then every sound request it made is replayed
// through the game's SDL_mixer device at its game time, buffer by buffer. No
// sample may reach full scale, and the voices must stand clearly above the music.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "assets/manifest.hpp"
#include "engine/audio.hpp"
#include "engine/file_utils.hpp"
#include "harness/harness.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"

namespace {

using engine::AudioRequest;
using Kind = AudioRequest::Kind;

struct Request {
  AudioRequest request;
  std::string fullPath;
};

// The sound requests of a whole journey with each game played a while, the
// journey result, every game's result and the title, in game time.
std::vector<Request> recordAJourney() {
  harness::Game game;
  const std::vector<int> order = basicNumArr;
  for (size_t stop = 0; stop < order.size(); ++stop) {
    game.advance(11); // the route map closes after 10 s
    auto hub = game.layer<KemoChooseScene>();
    if (!hub || !hub->exclamationMark) break;
    const engine::Rect box = hub->exclamationMark->boundingBox();
    game.tap(box.midX(), box.midY());
    game.advance(8); // the game's opening and its first question
    game.key();
    game.frame();
  }
  game.advance(24); // the end of the route, then the journey result
  for (int played = 1; played <= 5; ++played) {
    sceneNum = played;
    gameSucCount = 3;
    game.start(KemoWonderfulScene::createScene());
    game.advance(8);
  }
  game.start(KemoStartScene::createScene());
  game.advance(4);

  std::vector<Request> requests;
  auto& files = engine::FileUtils::instance();
  for (const AudioRequest& request : engine::AudioEngine::instance().history()) {
    const bool named = !request.path.empty() && files.isFileExist(request.path);
    requests.push_back({request, named ? files.fullPathForFilename(request.path) : ""});
  }
  return requests;
}

// Hands the recorded requests to the device as the mix reaches their game time.
struct Replay {
  std::vector<Request> requests;
  engine::AudioDevice* device = nullptr;
  int rate = 0;
  std::atomic<bool> started{false};
  int64_t framesBeforeStart = 0; // silence the device wrote while the test got ready
  int64_t framesMixed = 0;
  size_t next = 0;
  double endTime = 0;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;

  void apply(const Request& r) {
    const AudioRequest& q = r.request;
    switch (q.kind) {
    case Kind::PlayMusic:
      if (!r.fullPath.empty()) device->playMusic(r.fullPath, q.loop);
      break;
    case Kind::StopMusic:
      device->stopMusic(false);
      break;
    case Kind::PauseMusic:
      device->pauseMusic();
      break;
    case Kind::ResumeMusic:
      device->resumeMusic();
      break;
    case Kind::PlayEffect:
      if (!r.fullPath.empty()) device->playEffect(r.fullPath, q.loop, q.pitch, q.pan, q.gain);
      break;
    case Kind::UnloadEffect:
      if (!r.fullPath.empty()) device->unloadEffect(r.fullPath);
      break;
    case Kind::PauseAllEffects:
      device->pauseAllEffects();
      break;
    case Kind::ResumeAllEffects:
      device->resumeAllEffects();
      break;
    case Kind::StopAllEffects:
      device->stopAllEffects();
      break;
    }
  }

  // Runs on the audio thread after each buffer is mixed; what it starts sounds
  // from the next buffer on.
  static void afterBuffer(void* self, Uint8* /*stream*/, int bytes) {
    auto& replay = *static_cast<Replay*>(self);
    if (!replay.started) {
      replay.framesBeforeStart += bytes / 4; // 16-bit stereo
      return;
    }
    replay.framesMixed += bytes / 4;
    const double now = static_cast<double>(replay.framesMixed) / replay.rate;
    while (replay.next < replay.requests.size() &&
           replay.requests[replay.next].request.gameTime < now)
      replay.apply(replay.requests[replay.next++]);
    if (replay.next == replay.requests.size() && now > replay.endTime) {
      std::lock_guard<std::mutex> hold(replay.lock);
      replay.done = true;
      replay.finished.notify_all();
    }
  }
};

double rmsOf(const std::vector<int16_t>& samples, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < samples.size(); ++i)
    sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / std::max<size_t>(1, count)) / 32768.0;
}

TEST(Mix, AWholeJourneyNeverClipsAndTheVoicesStandAboveTheMusic) {
  const std::vector<Request> requests = recordAJourney();
  ASSERT_GT(requests.size(), 50u);

  const auto folder = std::filesystem::temp_directory_path() /
                      ("train-mix-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "journey.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1); // as fast as the mixer goes: nothing waits on a clock

  Replay replay;
  replay.requests = requests;
  replay.endTime = requests.back().request.gameTime + 3;
  std::map<std::string, double> seconds; // each effect's length
  {
    auto device = engine::makeMixerAudioDevice();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1) << "no disk audio device";
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    replay.rate = rate;
    replay.device = device.get();
    Mix_SetPostMix(&Replay::afterBuffer, &replay);
    for (const Request& r : requests) {
      if (r.request.kind != Kind::PlayEffect || r.fullPath.empty() || seconds.count(r.fullPath))
        continue;
      Mix_Chunk* chunk = Mix_LoadWAV(r.fullPath.c_str());
      ASSERT_TRUE(chunk) << r.fullPath;
      seconds[r.fullPath] = double(chunk->alen) / 4 / rate;
      Mix_FreeChunk(chunk);
    }
    replay.started = true;
    std::unique_lock<std::mutex> hold(replay.lock);
    replay.finished.wait(hold, [&] { return replay.done; });
    hold.unlock();
    Mix_SetPostMix(nullptr, nullptr);
  } // closing the device writes the last of the file

  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> stereo;
  {
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t skipped = static_cast<size_t>(replay.framesBeforeStart) * 4;
    ASSERT_GE(bytes.size(), skipped);
    stereo.resize((bytes.size() - skipped) / 2);
    std::copy_n(bytes.data() + skipped, stereo.size() * 2, reinterpret_cast<char*>(stereo.data()));
  }
  std::filesystem::remove_all(folder);
  const double heard = double(stereo.size()) / 2 / replay.rate;
  ASSERT_GT(heard, replay.endTime - 1);

  // Nothing at full scale: the mixer clamps there, and a clamped wave crackles.
  int peak = 0;
  size_t atFullScale = 0;
  for (int16_t sample : stereo) {
    peak = std::max(peak, std::abs(int(sample)));
    if (sample >= 32767 || sample <= -32767) ++atFullScale;
  }
  std::printf("%.0f s of sound, loudest sample %.2f of full scale\n", heard, peak / 32768.0);
  EXPECT_EQ(atFullScale, 0u);

  // The level of 50 ms stretches, in the mix.
  const size_t window = static_cast<size_t>(replay.rate / 20) * 2;
  auto levelAt = [&](double time) {
    const size_t at = static_cast<size_t>(time * replay.rate) * 2;
    return at + window <= stereo.size() ? rmsOf(stereo, at, window) : 0.0;
  };

  // The voices, from the manifest; when each one sounds, and until when.
  std::set<std::string> voices;
  for (const auto& entry : assets::parseManifest(assets::manifestText(), nullptr))
    if (entry.keyword == "voice") voices.insert(entry.path);
  struct Span {
    double from, to;
  };
  std::vector<Span> effectSpans, voiceSpans;
  for (size_t i = 0; i < requests.size(); ++i) {
    const AudioRequest& q = requests[i].request;
    if (q.kind != Kind::PlayEffect || requests[i].fullPath.empty()) continue;
    double to = q.gameTime + seconds[requests[i].fullPath];
    for (size_t j = i + 1; j < requests.size() && requests[j].request.gameTime < to; ++j) {
      const AudioRequest& later = requests[j].request;
      if (later.kind == Kind::StopAllEffects || later.kind == Kind::PauseAllEffects ||
          (later.kind == Kind::UnloadEffect && later.path == q.path))
        to = later.gameTime;
    }
    effectSpans.push_back({q.gameTime, to});
    if (voices.count(q.path) && to - q.gameTime > 0.5) voiceSpans.push_back({q.gameTime, to});
  }
  ASSERT_GT(voiceSpans.size(), 20u);

  // The music alone: stretches with music on and no effect sounding.
  std::vector<double> musicAlone;
  bool musicOn = false;
  size_t nextRequest = 0;
  for (double t = 0; t < heard - 0.1; t += 0.05) {
    for (; nextRequest < requests.size() && requests[nextRequest].request.gameTime <= t;
         ++nextRequest) {
      const Kind kind = requests[nextRequest].request.kind;
      if (kind == Kind::PlayMusic) musicOn = true;
      if (kind == Kind::StopMusic) musicOn = false;
    }
    const bool effectSounding = std::any_of(effectSpans.begin(), effectSpans.end(), [&](Span s) {
      return t + 0.05 > s.from - 0.05 && t < s.to + 0.1;
    });
    const double level = levelAt(t);
    if (musicOn && !effectSounding && level > 0.001) musicAlone.push_back(level);
  }
  ASSERT_GT(musicAlone.size(), 200u);
  std::sort(musicAlone.begin(), musicAlone.end());
  const double music = musicAlone[musicAlone.size() / 2];

  // Each voice, by its loudest quarter of a second (its stressed syllables), at
  // least twice the music's level: 6 dB, clearly above it.
  double quietestVoice = 1;
  for (const Span& span : voiceSpans) {
    std::vector<double> levels;
    for (double t = span.from; t + 0.05 < span.to; t += 0.05) levels.push_back(levelAt(t));
    std::sort(levels.rbegin(), levels.rend());
    levels.resize(std::min<size_t>(levels.size(), 5));
    double voice = 0;
    for (double level : levels) voice += level / static_cast<double>(levels.size());
    quietestVoice = std::min(quietestVoice, voice);
    EXPECT_GE(voice, 2 * music) << "a voice at " << span.from << " s";
  }
  std::printf("music alone %.3f, the quietest voice %.3f (RMS of 50 ms, full scale 1)\n", music,
              quietestVoice);
}

} // namespace
