// One frame of a busy scene: 1,000 sprites, each moving back and forth and
// blinking, ticked and drawn by the software renderer onto a 1024 by 768 canvas.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/action.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/renderer.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"

namespace {

constexpr int kSprites = 1000;
constexpr float kFrame = 1.0f / 60;

void BM_FrameOfThousandSprites(benchmark::State& state) {
  engine::setLogToStderr(false);
  auto& director = engine::Director::instance();
  director.reset();
  director.setAnimationInterval(kFrame);
  director.setView(std::make_shared<engine::View>("My Game"));

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    engine::Renderer renderer(sdl, *director.view());
    const auto texture = engine::Texture::blank(32, 32);
    auto scene = engine::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
      auto sprite = engine::Sprite::createWithTexture(texture);
      const engine::Vec2 start{static_cast<float>((i * 37) % 1024),
                               static_cast<float>((i * 53) % 768)};
      sprite->setPosition(start);
      sprite->setOpacity(static_cast<uint8_t>(128 + i % 128));
      sprite->runAction(engine::repeatForever(
          engine::sequence({engine::moveTo(1.0f, start + engine::Vec2{40, 20}),
                            engine::moveTo(1.0f, start), engine::blink(0.5f, 2)})));
      scene->addChild(sprite, i % 7);
    }
    director.runWithScene(scene);
    director.mainLoopStep(kFrame); // the scene enters

    for (auto _ : state) {
      director.mainLoopStep(kFrame);
      renderer.clear();
      director.drawScene(renderer);
      renderer.present();
      benchmark::DoNotOptimize(renderer.quadsDrawn());
    }
    state.counters["quads"] = static_cast<double>(renderer.quadsDrawn());
    director.reset();
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameOfThousandSprites)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
