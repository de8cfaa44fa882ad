// The exact-fit view and the quad renderer, drawn onto small software canvases.

#include <SDL.h>

#include "engine/renderer.hpp"
#include "engine/view.hpp"
#include "platform_support.hpp"

namespace {

using namespace platform_test;
using engine::Quad;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Vec2;
using engine::View;

struct MappingCase {
  Size window;
  Vec2 pixel;  // window pixel, from the top left
  Vec2 design; // design point, from the bottom left
};

void PrintTo(const MappingCase& c, std::ostream* out) {
  *out << "window " << c.window.width << "x" << c.window.height << ", pixel (" << c.pixel.x << ", "
       << c.pixel.y << ")";
}

class ViewMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ViewMapping, WindowPixelsMapToDesignPointsAndBack) {
  const MappingCase c = GetParam();
  View view("My Game", c.window);
  view.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
  const Vec2 design = view.windowToDesign(c.pixel);
  EXPECT_NEAR(design.x, c.design.x, 1e-3);
  EXPECT_NEAR(design.y, c.design.y, 1e-3);
  const Vec2 back = view.designToWindow(c.design);
  EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
  EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    ExactFit, ViewMapping,
    ::testing::Values(
        // Same size: only the vertical axis turns round.
        MappingCase{{1024, 768}, {0, 0}, {0, 768}},
        MappingCase{{1024, 768}, {1024, 768}, {1024, 0}},
        MappingCase{{1024, 768}, {100, 700}, {100, 68}},
        // Twice as wide, same height: x halves, y as before (stretched, not letter-boxed).
        MappingCase{{2048, 768}, {1024, 384}, {512, 384}},
        MappingCase{{2048, 768}, {2048, 0}, {1024, 768}},
        // Half size both ways.
        MappingCase{{512, 384}, {256, 96}, {512, 576}},
        // A tall window: the factors differ.
        MappingCase{{600, 1200}, {300, 300}, {512, 576}}));

TEST(View, UnsizedWindowMapsOneToOne) {
  View view("My Game", {0, 0});
  const Vec2 design = view.windowToDesign({10, 20});
  EXPECT_FLOAT_EQ(design.x, 10);
  EXPECT_FLOAT_EQ(design.y, 748);
}

TEST(View, KeepsItsTitleAndIgnoresAnEmptyDesignSize) {
  View view("My Game");
  EXPECT_EQ(view.title(), "My Game");
  view.setDesignResolutionSize(0, 0, engine::ResolutionPolicy::ExactFit);
  EXPECT_EQ(view.designResolutionSize(), (Size{1024, 768}));
}

// A software renderer on a canvas of any size, cleared black.
class Canvas {
public:
  Canvas(int width, int height)
      : view_("My Game", {static_cast<float>(width), static_cast<float>(height)}) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = std::make_unique<Renderer>(sdl_, view_);
    renderer_->clear();
  }
  ~Canvas() {
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Renderer& renderer() { return *renderer_; }
  void fill(Rect design, Rgba colour, float opacity = 1,
            engine::BlendMode blend = engine::BlendMode::Alpha) {
    Quad quad;
    quad.destination = design;
    quad.color = {colour.r, colour.g, colour.b};
    quad.opacity = opacity;
    quad.blend = blend;
    renderer_->drawQuad(quad);
  }
  // Pixel of the canvas, from the top left.
  uint32_t pixel(int x, int y) {
    renderer_->present();
    const auto* bytes = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return packed({bytes[0], bytes[1], bytes[2], bytes[3]});
  }

private:
  View view_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

TEST(Renderer, StretchesTheDesignAreaOverTheWholeCanvas) {
  Canvas canvas(512, 192); // a quarter of the width, a quarter of the height... and not 4:3
  // The bottom-left quarter of the design area.
  canvas.fill({0, 0, 512, 384}, kRed);
  EXPECT_EQ(canvas.pixel(0, 191), packed(kRed));     // bottom left corner
  EXPECT_EQ(canvas.pixel(255, 96), packed(kRed));    // its top right corner
  EXPECT_EQ(canvas.pixel(256, 191), packed(kBlack)); // right of it
  EXPECT_EQ(canvas.pixel(0, 95), packed(kBlack));    // above it
  EXPECT_EQ(canvas.renderer().quadsDrawn(), 1u);
}

TEST(Renderer, NegativeSizesMirrorInsteadOfVanishing) {
  Canvas canvas(1024, 768);
  canvas.fill({100, 100, -50, -50}, kGreen); // covers 50..100 both ways
  EXPECT_EQ(canvas.pixel(75, 768 - 75), packed(kGreen));
  EXPECT_EQ(canvas.pixel(125, 768 - 75), packed(kBlack));
}

TEST(Renderer, OpacityAndAdditiveBlending) {
  Canvas canvas(1024, 768);
  canvas.fill({0, 0, 100, 100}, kRed, 0.5f);
  canvas.fill({200, 0, 100, 100}, kRed);
  canvas.fill({200, 0, 100, 100}, kGreen, 1, engine::BlendMode::Additive);
  canvas.fill({400, 0, 100, 100}, kRed, 0); // fully transparent: not even counted
  const uint32_t half = canvas.pixel(50, 700);
  EXPECT_NEAR(red(half), 128, 2);
  EXPECT_EQ(green(half), 0);
  const uint32_t glow = canvas.pixel(250, 700);
  EXPECT_EQ(red(glow), 255);
  EXPECT_EQ(green(glow), 255);
  EXPECT_EQ(canvas.pixel(450, 700), packed(kBlack));
  EXPECT_EQ(canvas.renderer().quadsDrawn(), 3u);
}

TEST(Renderer, NestedClipsShowOnlyWhatAllOfThemShow) {
  Canvas canvas(1024, 768);
  Renderer& renderer = canvas.renderer();
  renderer.pushClip({100, 100, 200, 200}); // 100..300
  renderer.pushClip({200, 0, 300, 250});   // together: x 200..300, y 100..250
  canvas.fill({0, 0, 1024, 768}, kRed);
  renderer.popClip(); // back to the outer clip
  canvas.fill({0, 0, 150, 768}, kGreen);
  renderer.popClip();
  canvas.fill({1000, 0, 24, 24}, kBlue); // no clip left

  // Design y to canvas row: 768 - y.
  EXPECT_EQ(canvas.pixel(250, 768 - 200), packed(kRed));
  EXPECT_EQ(canvas.pixel(150, 768 - 200), packed(kBlack)); // outside the inner clip
  EXPECT_EQ(canvas.pixel(250, 768 - 275), packed(kBlack)); // above the inner clip
  EXPECT_EQ(canvas.pixel(120, 768 - 200), packed(kGreen)); // outer clip only
  EXPECT_EQ(canvas.pixel(50, 768 - 200), packed(kBlack));  // outside the outer one
  EXPECT_EQ(canvas.pixel(1010, 768 - 10), packed(kBlue));
}

TEST(Renderer, DisjointClipsDropEverything) {
  Canvas canvas(1024, 768);
  Renderer& renderer = canvas.renderer();
  renderer.pushClip({0, 0, 100, 100});
  renderer.pushClip({500, 500, 100, 100});
  canvas.fill({0, 0, 1024, 768}, kRed);
  EXPECT_EQ(canvas.pixel(50, 768 - 50), packed(kBlack));
  EXPECT_EQ(canvas.pixel(550, 768 - 550), packed(kBlack));
  EXPECT_EQ(renderer.quadsDrawn(), 0u);
  renderer.popClip();
  renderer.popClip();
  renderer.popClip(); // one too many is harmless
  canvas.fill({0, 0, 1024, 768}, kRed);
  EXPECT_EQ(canvas.pixel(550, 768 - 550), packed(kRed));
}

TEST(Renderer, ClearStartsAFrameWithoutTheOldClip) {
  Canvas canvas(1024, 768);
  canvas.renderer().pushClip({0, 0, 10, 10});
  canvas.renderer().clear({0, 0, 255});
  canvas.fill({500, 500, 10, 10}, kRed);
  EXPECT_EQ(canvas.pixel(505, 768 - 505), packed(kRed));
  EXPECT_EQ(canvas.pixel(0, 0), packed(kBlue));
}

} // namespace
