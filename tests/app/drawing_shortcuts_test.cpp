// The renderer's shortcuts (opaque pictures copied, unseen quads left out, scaled and mirrored
// sprites drawn from a copy, see-through parts of pictures left out) never change a pixel: every
// scene at several moments, drawn with and without each of them.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/scene_names.hpp"
#include "engine/renderer.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "harness/harness.hpp"
#include "named_scene_printer.hpp"
#include "store/game_state.hpp"

namespace {

using Shortcut = bool engine::DrawingShortcuts::*;

// A scaled sprite drawn from its copy is blended by SDL's plain blitter instead of its scaling
// one, which rounds the edges of half-transparent pixels differently: at most two steps of 255
// in a channel, never visible. Everything else is exact.
constexpr int kBlendRounding = 2;

struct NamedShortcut {
  const char* name;
  Shortcut flag;
  int largestStep;
};

const NamedShortcut kShortcuts[] = {
    {"opaque pictures copied", &engine::DrawingShortcuts::opaqueUnblended, 0},
    {"unseen quads left out", &engine::DrawingShortcuts::skipUnseen, 0},
    {"scaled copies", &engine::DrawingShortcuts::scaledCopies, kBlendRounding},
    {"see-through parts left out", &engine::DrawingShortcuts::clearSkipped, 0},
};

// The whole canvas, row by row, as 0xRRGGBBAA.
std::vector<uint32_t> drawCanvas(harness::Game& game) {
  game.runner().renderFrame();
  std::vector<uint32_t> pixels;
  pixels.reserve(1024 * 768);
  for (int y = 0; y < 768; ++y) {
    for (int x = 0; x < 1024; ++x)
      pixels.push_back(
          game.runner().pixelAt({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}));
  }
  return pixels;
}

// How far two canvases are apart: the pixels that differ, the largest step in any channel and
// the first place, for the message.
struct Difference {
  size_t pixels = 0;
  int largestStep = 0;
  std::string first;
};

Difference compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  Difference difference;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    ++difference.pixels;
    for (int shift = 0; shift < 32; shift += 8) {
      const int step = std::abs(static_cast<int>((a[i] >> shift) & 0xff) -
                                static_cast<int>((b[i] >> shift) & 0xff));
      difference.largestStep = std::max(difference.largestStep, step);
    }
    if (difference.first.empty()) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%zu, %zu): %08x with, %08x without", i % 1024,
                    i / 1024, a[i], b[i]);
      difference.first = text;
    }
  }
  return difference;
}

class ShortcutsRestored {
public:
  ~ShortcutsRestored() { engine::Renderer::shortcuts() = engine::DrawingShortcuts{}; }
};

void expectSameWithAndWithoutEachShortcut(harness::Game& game, const std::string& where) {
  ShortcutsRestored restore;
  engine::Renderer::shortcuts() = engine::DrawingShortcuts{};
  const auto withAll = drawCanvas(game);
  for (const auto& shortcut : kShortcuts) {
    engine::Renderer::shortcuts().*shortcut.flag = false;
    const Difference difference = compare(withAll, drawCanvas(game));
    EXPECT_LE(difference.largestStep, shortcut.largestStep)
        << where << ", without " << shortcut.name << ": " << difference.pixels
        << " pixels differ, the first " << difference.first;
    engine::Renderer::shortcuts().*shortcut.flag = true;
  }
  engine::Renderer::shortcuts() = engine::DrawingShortcuts{false, false, false, false};
  const Difference difference = compare(withAll, drawCanvas(game));
  EXPECT_LE(difference.largestStep, kBlendRounding)
      << where << ", without any: " << difference.pixels << " pixels differ, the first "
      << difference.first;
}

class EverySceneDrawn : public testing::TestWithParam<NamedScene> {};

TEST_P(EverySceneDrawn, LooksTheSameWithAndWithoutTheShortcuts) {
  harness::Game game(harness::withoutLaunch());
  const NamedScene& named = GetParam();
  // The results scene shows the journey result too.
  for (const int result : {1, 20}) {
    sceneNum = result;
    game.start(named.create());
    double shown = 0;
    for (const double moment : {0.0, 0.5, 2.0, 6.0, 12.0}) {
      game.advance(moment - shown);
      shown = moment;
      expectSameWithAndWithoutEachShortcut(game, std::string(named.shortName) + " (sceneNum " +
                                                     std::to_string(result) + ") at " +
                                                     std::to_string(moment) + " s");
    }
  }
}

// Art with crisp edges: pictures made only of wholly clear and wholly opaque tiles, as real
// art has and the placeholder pack does not. Drawn here, over a striped map that must show
// through every clear part.
struct CrispArt {
  const char* what;
  int width, height;
  // Whether the pixel at (x, y) of the picture is opaque; the rest is wholly clear.
  std::function<bool(int x, int y)> opaqueAt;
  float scale;
  engine::Vec2 bottomLeft;
  engine::Vec2 clearPoint; // a design point under a clear part of the picture
};

SDL_Surface* paint(int width, int height, const std::function<SDL_Color(int, int)>& colourAt) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < height; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < width; ++x) {
      const SDL_Color c = colourAt(x, y);
      row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
    }
  }
  return surface;
}

engine::SpritePtr spriteOf(SDL_Surface* surface, const std::filesystem::path& file) {
  IMG_SavePNG(surface, file.string().c_str());
  SDL_FreeSurface(surface);
  auto sprite = engine::Sprite::createWithTexture(engine::Texture::load(file.string()));
  if (sprite) sprite->setAnchorPoint({0, 0});
  return sprite;
}

TEST(CrispEdgedArt, LooksTheSameWithAndWithoutTheShortcutsAndShowsWhatLiesUnder) {
  const CrispArt cases[] = {
      {"a route-map frame with a 64-px border and a clear middle",
       1024,
       768,
       [](int x, int y) { return x < 64 || y < 64 || x >= 960 || y >= 704; },
       1.0f,
       {0, 0},
       {512, 384}},
      {"a cut-out panel with a clear left half, scaled",
       256,
       192,
       [](int x, int) { return x >= 128; },
       1.5f,
       {300, 200},
       {350, 300}},
      {"pixel art: clear and opaque tiles in a chequer",
       128,
       128,
       [](int x, int y) { return (x / 32 + y / 32) % 2 == 0; },
       1.0f,
       {640, 320},
       {680, 420}},
  };
  harness::Game game(harness::withoutLaunch());
  int made = 0;
  for (const CrispArt& art : cases) {
    SCOPED_TRACE(art.what);
    auto scene = engine::Scene::create();
    const SDL_Color stripes[] = {{230, 80, 40, 255}, {40, 160, 230, 255}, {250, 220, 60, 255}};
    auto map = spriteOf(paint(1024, 768, [&](int x, int) { return stripes[(x / 24) % 3]; }),
                        game.dataDir() / ("map" + std::to_string(made) + ".png"));
    auto picture = spriteOf(
        paint(art.width, art.height,
              [&](int x, int y) {
                return art.opaqueAt(x, y) ? SDL_Color{90, 60, 40, 255} : SDL_Color{0, 0, 0, 0};
              }),
        game.dataDir() / ("art" + std::to_string(made++) + ".png"));
    ASSERT_TRUE(map && picture);
    EXPECT_FALSE(picture->texture()->isOpaque()) << "a picture with clear parts covers nothing";
    picture->setScale(art.scale);
    picture->setPosition(art.bottomLeft);
    scene->addChild(map, 0);
    scene->addChild(picture, 1);
    game.start(scene);
    // Past any change-over from the scene before, so only this picture and its map show.
    game.advance(2);
    expectSameWithAndWithoutEachShortcut(game, art.what);
    // With every shortcut on, the map shows through the clear part.
    engine::Renderer::shortcuts() = engine::DrawingShortcuts{};
    game.runner().renderFrame();
    const uint32_t under = game.runner().pixelAt(art.clearPoint);
    const bool isStripe = std::any_of(std::begin(stripes), std::end(stripes), [&](SDL_Color c) {
      return under >> 8 == (uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
    });
    EXPECT_TRUE(isStripe) << std::hex << under;
  }
}

INSTANTIATE_TEST_SUITE_P(Pack, EverySceneDrawn, testing::ValuesIn(namedScenes()),
                         [](const testing::TestParamInfo<NamedScene>& param) {
                           return std::string(param.param.shortName);
                         });

} // namespace
