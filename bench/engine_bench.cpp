// One frame of a busy scene: 1,000 sprites, each moving back and forth and
// blinking, ticked and drawn by the software renderer onto a 1024 by 768 canvas.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/action.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/particles.hpp"
#include "engine/renderer.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"

namespace {

constexpr int kSprites = 1000;
constexpr float kFrame = 1.0f / 60;

// The scene and a software canvas, set up once per benchmark run.
class BusyScene {
public:
  // The order matters: the director is reset and given its view before the renderer is built,
  // because the renderer takes that view. Passing 0 sprites leaves an empty scene for a benchmark
  // to fill itself.
  explicit BusyScene(uint8_t opacity, int sprites = kSprites) {
    engine::setLogToStderr(false);
    auto& director = engine::Director::instance();
    director.reset();
    director.setAnimationInterval(kFrame);
    director.setView(std::make_shared<engine::View>("My Game"));
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = std::make_unique<engine::Renderer>(sdl_, *director.view());

    const auto texture = engine::Texture::blank(32, 32);
    auto scene = engine::Scene::create();
    for (int i = 0; i < sprites; ++i) {
      auto sprite = engine::Sprite::createWithTexture(texture);
      // Fixed strides scatter the sprites the same way on each run: sprite 30 lands at 1110 % 1024
      // = 86 and 1590 % 768 = 54.
      const engine::Vec2 start{static_cast<float>((i * 37) % 1024),
                               static_cast<float>((i * 53) % 768)};
      sprite->setPosition(start);
      sprite->setOpacity(opacity);
      // One round lasts 1 + 1 + 0.5 = 2.5 seconds, or 150 ticks, and the second move returns to
      // the start, so sprites don't drift however many iterations run.
      sprite->runAction(engine::repeatForever(
          engine::sequence({engine::moveTo(1.0f, start + engine::Vec2{40, 20}),
                            engine::moveTo(1.0f, start), engine::blink(0.5f, 2)})));
      scene->addChild(sprite, i % 7);
    }
    director.runWithScene(scene);
    director.mainLoopStep(kFrame); // the scene enters
    scene_ = scene;
  }
  // Teardown runs from user to used: the director lets go first, then the engine renderer, then
  // the textures' copies while the SDL renderer they belong to still exists. The surface goes last
  // because the software renderer draws onto it.
  ~BusyScene() {
    engine::Director::instance().reset();
    renderer_.reset();
    engine::Texture::releaseRendererTextures(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }
  // A copy would destroy the same SDL renderer and surface a second time.
  BusyScene(const BusyScene&) = delete;
  BusyScene& operator=(const BusyScene&) = delete;

  engine::Scene& scene() { return *scene_; }
  // Steps by a fixed 1/60 second rather than by elapsed time, so a slow machine simulates the same
  // motion per iteration as a fast one.
  void tick() { engine::Director::instance().mainLoopStep(kFrame); }
  // The flush in present() is part of the measured cost, since batched drawing reaches the surface
  // only there.
  size_t draw() {
    renderer_->clear();
    engine::Director::instance().drawScene(*renderer_);
    renderer_->present();
    return renderer_->quadsDrawn();
  }

private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<engine::Renderer> renderer_;
  engine::ScenePtr scene_;
};

// What the game's scenes look like: opaque pictures.
void BM_FrameOfThousandSprites(benchmark::State& state) {
  BusyScene scene(255);
  size_t quads = 0;
  // Only this loop is timed, so building the scene stays out of the result. The counter reports
  // the quads of the last frame, not a sum.
  for (auto _ : state) {
    scene.tick();
    quads = scene.draw();
    benchmark::DoNotOptimize(quads);
  }
  state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_FrameOfThousandSprites)->Unit(benchmark::kMicrosecond);

// Half-transparent pictures take SDL's slower blending path in software.
void BM_FrameOfThousandFadedSprites(benchmark::State& state) {
  BusyScene scene(128);
  size_t quads = 0;
  for (auto _ : state) {
    scene.tick();
    quads = scene.draw();
    benchmark::DoNotOptimize(quads);
  }
  state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_FrameOfThousandFadedSprites)->Unit(benchmark::kMicrosecond);

// The scene graph alone: timers and actions of 1,000 sprites, nothing drawn.
void BM_TickOfThousandSprites(benchmark::State& state) {
  // Uses the same scene as the opaque frame benchmark, so the difference between the two results
  // is roughly the cost of drawing.
  BusyScene scene(255);
  for (auto _ : state) scene.tick();
}
BENCHMARK(BM_TickOfThousandSprites)->Unit(benchmark::kMicrosecond);

// The worst an effect file can ask for: the most particles an effect may hold, small ones.
void BM_FrameOfFullestParticleEffect(benchmark::State& state) {
  BusyScene scene(255, 0);
  const auto path = std::filesystem::temp_directory_path() / "engine_bench_fullest.plist";
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before the effect is loaded from it. The huge maxParticles leaves the count to the
  // engine's own limit.
  std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                         "<key>maxParticles</key><real>1e12</real>"
                         "<key>duration</key><real>-1</real>"
                         "<key>particleLifespan</key><real>1</real>"
                         "<key>speed</key><real>200</real><key>angleVariance</key><real>180</real>"
                         "<key>startParticleSize</key><real>8</real>"
                         "<key>startColorAlpha</key><real>1</real></dict></plist>";
  auto effect = engine::ParticleSystem::create(path.string());
  // Removed before the null check, so a failed load leaves no file behind either.
  std::filesystem::remove(path);
  if (!effect) {
    state.SkipWithError("the effect did not load");
    return;
  }
  effect->setPosition(512, 384);
  scene.scene().addChild(effect);
  // 90 ticks are 1.5 seconds, longer than the particles' one-second life, so timing starts once
  // old particles are already being replaced by new ones.
  for (int i = 0; i < 90; ++i) scene.tick(); // fills up
  size_t quads = 0;
  for (auto _ : state) {
    scene.tick();
    quads = scene.draw();
    benchmark::DoNotOptimize(quads);
  }
  state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_FrameOfFullestParticleEffect)->Unit(benchmark::kMicrosecond);

} // namespace

// A child's name in three scripts, shaped and drawn afresh each time (a page's first frame),
// then measured only (what laying out a page costs for each line).
void BM_DrawLineInThreeScripts(benchmark::State& state) {
  engine::setLogToStderr(false);
  for (auto _ : state) {
    engine::clearTextCache();
    benchmark::DoNotOptimize(engine::renderText("Zoë 小明 ليلى", 22.5f, {255, 255, 255}, 1));
  }
}
BENCHMARK(BM_DrawLineInThreeScripts)->Unit(benchmark::kMicrosecond);

void BM_MeasureLineInThreeScripts(benchmark::State& state) {
  engine::setLogToStderr(false);
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::measureText(state.range(0) ? "Zoë 小明 ليلى" : "Sam", 22.5f));
}
BENCHMARK(BM_MeasureLineInThreeScripts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
