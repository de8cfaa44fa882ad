// The renderer's shortcuts (opaque pictures copied, unseen quads left out, scaled and mirrored
// sprites drawn from a copy, see-through parts of pictures left out) never change a pixel: every
// scene at several moments, drawn with and without each of them.

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scene_names.hpp"
#include "engine/renderer.hpp"
#include "harness/harness.hpp"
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

INSTANTIATE_TEST_SUITE_P(Pack, EverySceneDrawn, testing::ValuesIn(namedScenes()),
                         [](const testing::TestParamInfo<NamedScene>& param) {
                           return std::string(param.param.shortName);
                         });

} // namespace
