// The game's own scenes on the software renderer at 1024 by 768, driven headless with drawing
// on: each scene's frames (tick + draw), entering a scene against a bare decode of the same
// pictures, the longest frames around each switch of a whole journey, and peak memory over a
// hundred switches. Times are wall-clock milliseconds and reported as counters.

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/pictures_ahead.hpp"
#include "app/scene_names.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/picture_decoder.hpp"
#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double worst(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Kilobytes of resident memory from /proc: "VmRSS" now, "VmHWM" the peak.
long residentKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}

// Lets the kernel start counting the peak afresh.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One frame as the player gets it: the tick, then drawing it in software.
double timedFrame(harness::Game& game) {
  const auto start = Clock::now();
  game.frame();
  game.runner().renderFrame();
  return millisecondsSince(start);
}

const NamedScene& scene(const char* shortName) { return *findNamedScene(shortName); }

// The results scene shows a game result; the others ignore the journey state set here.
void prepareJourneyState() { sceneNum = 1; }

// --- each scene's frames ------------------------------------------------------

constexpr int kFramesPerScene = 360; // six seconds of play at 60 frames a second

void BM_SceneFrames(benchmark::State& state, const char* shortName) {
  std::vector<double> frames;
  for (auto _ : state) {
    harness::Game game(harness::withoutLaunch());
    decodePicturesAhead();
    prepareJourneyState();
    game.start(scene(shortName).create());
    frames.clear();
    for (int i = 0; i < kFramesPerScene; ++i) frames.push_back(timedFrame(game));
  }
  state.counters["median_ms"] = median(frames);
  state.counters["worst_ms"] = worst(frames);
  state.counters["budget_pct"] = median(frames) / (1000.0 / 60) * 100;
}

// --- entering a scene ---------------------------------------------------------

constexpr int kEntries = 5;

// Every texture the cache holds can be drawn without waiting for its pixels.
bool everyPictureReady(const engine::TextureCache& cache) {
  for (const auto& path : cache.cachedPaths()) {
    const auto texture = cache.textureForKey(path);
    if (texture && texture->isWaitingForPixels() &&
        !engine::PictureDecoder::instance().holds(texture->path()))
      return false;
  }
  return true;
}

// From the title (a small scene) into the scene: from the request to the first frame drawn,
// against IMG_Load of every picture the scene then holds, one after the other, in the same run.
// The first frame is under the wipe's curtain, which uncovers what the scene shows over the
// frames that follow, and the pictures it shows may still be decoding: from the request until
// the scene is whole (every picture it loaded decoded) is measured too, and from the request to
// the last frame of the wipe, with the longest of those frames.
void BM_SceneEntry(benchmark::State& state, const char* shortName) {
  std::vector<double> entries, whole, throughWipe, wipeFrames, decodes;
  size_t pictures = 0;
  double onDemand = 0;
  for (auto _ : state) {
    harness::Game game(harness::withoutLaunch());
    decodePicturesAhead();
    prepareJourneyState();
    for (int i = 0; i < kEntries; ++i) {
      game.start(scene("title").create());
      game.advance(0.5);
      // Nothing decoded before: the pictures come from the files, as on a first visit.
      engine::PictureDecoder::instance().dropPixels();
      auto& director = engine::Director::instance();
      const size_t before = engine::PictureDecoder::instance().decodedOnDemand();
      const auto start = Clock::now();
      director.replaceScene(scene(shortName).create());
      game.frame();
      game.runner().renderFrame();
      entries.push_back(millisecondsSince(start));
      const auto paths = director.textureCache().cachedPaths();
      // Whole: no picture the scene has loaded is still on its way (the workers go on while the
      // frame loop would sleep); a picture nobody decodes any more is given a second.
      const auto firstFrameDrawn = Clock::now();
      while (!everyPictureReady(director.textureCache()) &&
             Clock::now() - firstFrameDrawn < std::chrono::seconds(1))
        std::this_thread::yield();
      whole.push_back(millisecondsSince(start));
      while (director.isInTransition()) wipeFrames.push_back(timedFrame(game));
      throughWipe.push_back(millisecondsSince(start));
      onDemand = static_cast<double>(engine::PictureDecoder::instance().decodedOnDemand() - before);
      // The bare decode runs alone, after what was decoded ahead for the scene's later frames.
      engine::PictureDecoder::instance().waitUntilIdle();

      pictures = paths.size();
      const auto decodeStart = Clock::now();
      for (const auto& path : paths) {
        SDL_Surface* decoded =
            IMG_Load(engine::FileUtils::instance().fullPathForFilename(path).c_str());
        benchmark::DoNotOptimize(decoded);
        SDL_FreeSurface(decoded);
      }
      decodes.push_back(millisecondsSince(decodeStart));
    }
  }
  state.counters["entry_ms"] = median(entries);
  state.counters["entry_worst_ms"] = worst(entries);
  state.counters["img_load_ms"] = median(decodes);
  state.counters["ratio"] = median(decodes) > 0 ? median(entries) / median(decodes) : 0;
  state.counters["whole_ms"] = median(whole);
  state.counters["whole_ratio"] = median(decodes) > 0 ? median(whole) / median(decodes) : 0;
  state.counters["through_wipe_ms"] = median(throughWipe);
  state.counters["through_wipe_ratio"] =
      median(decodes) > 0 ? median(throughWipe) / median(decodes) : 0;
  state.counters["wipe_worst_frame_ms"] = worst(wipeFrames);
  state.counters["pictures"] = static_cast<double>(pictures);
  state.counters["decoded_on_main"] = onDemand; // in the last entry
}

// --- a whole journey -------------------------------------------------------------

std::string shortClass(const std::string& className) {
  for (const auto& named : namedScenes()) {
    if (className == named.className) return named.shortName;
  }
  return className;
}

// Plays a journey from the hub as a child does (each game left with the back key), timing every
// frame; a frame is drawn whenever a switch is near, and every sixth frame otherwise. Paced, the
// frames of a switch each take a sixtieth of a second at least, as the game's frame loop sleeps
// away what is left of each (the decoder's workers go on meanwhile); otherwise they follow one
// another at once.
class Journey {
public:
  explicit Journey(harness::Game& game) : game_(game) {
    observer_ = engine::Director::instance().addSceneChangeObserver(
        [this](engine::Scene& entered) { entered_ = entered.contentClassName(); });
    from_ = shortClass(game.runningClass());
  }
  ~Journey() { engine::Director::instance().removeObserver(observer_); }
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;

  void play(bool paced) {
    paced_ = paced;
    for (int stop = 0; stop < 5; ++stop) {
      run(11); // the route map closes after 10 s
      if (auto hub = game_.layer<KemoChooseScene>(); hub && hub->exclamationMark) {
        const engine::Rect box = hub->exclamationMark->boundingBox();
        input([&] { game_.runner().touchBegan({box.midX(), box.midY()}); });
        run(1.0 / 60);
        input([&] { game_.runner().touchEnded({box.midX(), box.midY()}); });
      }
      run(1.5);
      input([] { engine::Director::instance().eventDispatcher().dispatchKeyReleased(27); });
      run(1.5);
    }
    run(17); // the end of the route, then the journey result
    run(6);
    input([] { engine::Director::instance().eventDispatcher().dispatchKeyReleased(27); });
    nextName_ = "shop"; // the hub's class, opening with the dress-up shop
    run(1.5);
  }

  // The longest frame of each switch: its own frame and the half second after it.
  struct Switch {
    std::string from, to;
    double longestMs = 0;
    double switchFrameMs = 0;
    // The longest frame's parts: the touch or key that asked for the switch (the new scene is
    // made there), the tick (the switch itself, its first steps), drawing (pixels taken,
    // textures made); and what it decoded itself, which frame after the switch it was.
    double inputMs = 0, tickMs = 0, drawMs = 0;
    size_t decodedOnMain = 0;
    int frameAfterSwitch = 0;
  };
  const std::vector<Switch>& switches() const { return switches_; }
  double longestOutsideSwitches() const { return longestOutside_; }

private:
  static constexpr int kFramesAfterSwitch = 30;

  void run(double seconds) {
    const int frames = std::max(1, static_cast<int>(seconds * 60 + 0.5));
    for (int i = 0; i < frames; ++i) step();
  }

  // A touch or key goes in at the start of the next frame, as on a screen: its time (making
  // the scene it asks for) counts to that frame.
  template <typename Action> void input(Action action) {
    const auto start = Clock::now();
    action();
    inputMs_ += millisecondsSince(start);
  }

  void step() {
    entered_.clear();
    auto& decoder = engine::PictureDecoder::instance();
    const size_t decodedBefore = decoder.decodedOnDemand();
    const auto start = Clock::now();
    game_.frame();
    const double tickMs = millisecondsSince(start);
    const bool switched = !entered_.empty();
    if (switched) {
      const std::string to = nextName_.empty() ? shortClass(entered_) : nextName_;
      nextName_.clear();
      switches_.push_back({from_, to});
      from_ = to;
      framesLeft_ = kFramesAfterSwitch;
    }
    const bool draw = framesLeft_ > 0 || ++undrawn_ % 6 == 0;
    if (draw) game_.runner().renderFrame();
    const double ms = millisecondsSince(start) + inputMs_;
    if (framesLeft_ > 0) {
      Switch& current = switches_.back();
      if (switched) current.switchFrameMs = ms;
      if (ms > current.longestMs) {
        current.longestMs = ms;
        current.inputMs = inputMs_;
        current.tickMs = tickMs;
        current.drawMs = ms - inputMs_ - tickMs;
        current.decodedOnMain = decoder.decodedOnDemand() - decodedBefore;
        current.frameAfterSwitch = kFramesAfterSwitch - framesLeft_;
      }
      --framesLeft_;
      if (paced_) std::this_thread::sleep_until(start + std::chrono::microseconds(16'667));
    } else if (draw) {
      longestOutside_ = std::max(longestOutside_, ms);
    }
    inputMs_ = 0;
  }

  harness::Game& game_;
  int observer_ = 0;
  std::string entered_, from_;
  std::string nextName_; // what the next scene is called when its class does not say
  std::vector<Switch> switches_;
  bool paced_ = false;
  int framesLeft_ = 0;
  long undrawn_ = 0;
  double inputMs_ = 0;
  double longestOutside_ = 0;
};

void BM_JourneySwitches(benchmark::State& state) {
  std::map<std::string, std::vector<double>> longest;
  double longestOfAll = 0, longestOutside = 0;
  for (auto _ : state) {
    harness::Game game;
    Journey journey(game);
    journey.play(state.range(0) != 0);
    for (const auto& one : journey.switches()) {
      longest[one.from + ">" + one.to].push_back(one.longestMs);
      longestOfAll = std::max(longestOfAll, one.longestMs);
      if (std::getenv("SCENE_BENCH_PARTS"))
        std::fprintf(stderr,
                     "%s>%s: longest %.1f ms (frame %d after the switch): input %.1f, tick %.1f, "
                     "draw %.1f, %zu decoded on the main thread\n",
                     one.from.c_str(), one.to.c_str(), one.longestMs, one.frameAfterSwitch,
                     one.inputMs, one.tickMs, one.drawMs, one.decodedOnMain);
    }
    longestOutside = std::max(longestOutside, journey.longestOutsideSwitches());
  }
  for (const auto& [name, values] : longest) state.counters[name + "_ms"] = worst(values);
  state.counters["longest_ms"] = longestOfAll;
  state.counters["longest_outside_switch_ms"] = longestOutside;
}

// Peak resident memory while journeys go on for at least a hundred switches.
void BM_PeakMemoryOverHundredSwitches(benchmark::State& state) {
  long peak = 0, plateau = 0;
  size_t switches = 0;
  for (auto _ : state) {
    resetPeakMemory();
    harness::Game game;
    switches = 0;
    while (switches < 100) {
      Journey journey(game);
      journey.play(false);
      if (journey.switches().size() < 5) {
        state.SkipWithError("the journey did not go round");
        return;
      }
      switches += journey.switches().size();
      plateau = std::max(plateau, residentKilobytes("VmRSS"));
      // The journey ended in the shop; the next one starts at the station.
      game.start(KemoChooseScene::createScene(false));
      ++switches;
    }
    peak = residentKilobytes("VmHWM");
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
  state.counters["rss_after_journey_MB"] = static_cast<double>(plateau) / 1024;
  state.counters["switches"] = static_cast<double>(switches);
}

// --- the soft change between scenes ------------------------------------------------

// The frames of the wipe into the scene (from the title, a small scene), tick and draw, against
// the same frames with a plain cut: the wipe must fit the frame budget on the software renderer.
void BM_TransitionFrames(benchmark::State& state, const char* shortName) {
  const bool wipe = state.range(0) != 0;
  std::vector<double> frames;
  for (auto _ : state) {
    harness::Game game(harness::withoutLaunch());
    decodePicturesAhead();
    prepareJourneyState();
    auto& director = engine::Director::instance();
    director.setSceneTransitionSeconds(wipe ? engine::Director::kSceneTransitionSeconds : 0);
    frames.clear();
    for (int entry = 0; entry < kEntries; ++entry) {
      game.start(scene("title").create());
      game.advance(0.5);
      director.replaceScene(scene(shortName).create());
      const int wipeFrames =
          static_cast<int>(engine::Director::kSceneTransitionSeconds * 60 + 0.5f) + 1;
      // The frame of the switch itself is the scene's entry, measured on its own above.
      game.frame();
      game.runner().renderFrame();
      for (int i = 1; i < wipeFrames; ++i) frames.push_back(timedFrame(game));
    }
  }
  state.counters["median_ms"] = median(frames);
  state.counters["worst_ms"] = worst(frames);
  state.counters["budget_pct"] = worst(frames) / (1000.0 / 60) * 100;
}

void registerAll() {
  for (const auto& named : namedScenes()) {
    benchmark::RegisterBenchmark((std::string("BM_TransitionFrames/") + named.shortName).c_str(),
                                 BM_TransitionFrames, named.shortName)
        ->ArgName("wipe")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& named : namedScenes()) {
    benchmark::RegisterBenchmark((std::string("BM_SceneFrames/") + named.shortName).c_str(),
                                 BM_SceneFrames, named.shortName)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& named : namedScenes()) {
    benchmark::RegisterBenchmark((std::string("BM_SceneEntry/") + named.shortName).c_str(),
                                 BM_SceneEntry, named.shortName)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_JourneySwitches", BM_JourneySwitches)
      ->ArgName("paced")
      ->Arg(0)
      ->Arg(1)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PeakMemoryOverHundredSwitches", BM_PeakMemoryOverHundredSwitches)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
  // SCENE_BENCH_BUDGET_MB tries another budget for decoded pictures kept between scenes.
  if (const char* budget = std::getenv("SCENE_BENCH_BUDGET_MB"))
    engine::PictureDecoder::instance().setBudgetBytes(std::stoul(budget) << 20);
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
