// What the renderer leaves out: quads off the screen and quads wholly under an opaque picture
// drawn above them, never a quad that shows anywhere. Also which pictures count as opaque, and
// that scaled and mirrored sprites look the same drawn from their copy.

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/renderer.hpp"
#include "engine/sprite.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::Sprite;
using engine_test::EngineTest;

constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
// Alpha 128 lets about half of what lies beneath show through.
constexpr SDL_Color kSeeThrough{0, 0, 255, 128};

// Draws node trees into a software canvas and gives back both the number of quads drawn or left
// out and a copy of the pixels. The tests use the two together: the counts show that a shortcut
// was taken, and the same tree drawn with the shortcut off shows that it changed nothing visible.
class Unseen : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface_);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(sdl_);
  }
  void TearDown() override {
    // The shortcut settings are shared by all renderers and some tests switch one off. Setting
    // them back here, and not at the end of a test, also covers a test that stops at a failed
    // assertion.
    engine::Renderer::shortcuts() = engine::DrawingShortcuts{};
    engine::Texture::releaseRendererTextures(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    EngineTest::TearDown();
  }

  struct Counts {
    size_t drawn = 0, skipped = 0;
  };
  // Whether a quad is covered can only be known once the quads above it have come in, so the
  // counts are read after the picture is finished. The renderer is new for each call, so they
  // stand for this one draw.
  Counts draw(engine::Node& root) {
    engine::Renderer renderer(sdl_, view_);
    renderer.clear();
    root.visit(renderer, engine::Transform{}, 1);
    renderer.present();
    return {renderer.quadsDrawn(), renderer.quadsSkipped()};
  }
  // Returns a copy, so that a later draw into the same surface leaves it unchanged. It takes in
  // whole rows by their pitch.
  std::vector<uint8_t> pixels() const {
    const auto* bytes = static_cast<const uint8_t*>(surface_->pixels);
    return {bytes, bytes + static_cast<size_t>(surface_->pitch) * 768};
  }
  // A sprite of one colour, its bottom left at (x, y).
  engine::SpritePtr addPicture(engine::Node& root, const char* name, float x, float y, int width,
                               int height, SDL_Color color) {
    auto sprite = Sprite::create(makePicture(name, width, height, color));
    // Google Test's fatal assertions work only in functions that return nothing, so a failure is
    // noted here and a null sprite is returned for the caller to check.
    EXPECT_TRUE(sprite);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(x, y);
    root.addChild(sprite);
    return sprite;
  }

  engine::View view_{"test"};
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

TEST_F(Unseen, OnlyPicturesWithoutASingleSeeThroughPixelAreOpaque) {
  // The loader is given a full path, so the relative name from the helper is looked up first.
  EXPECT_TRUE(engine::Texture::load(engine::FileUtils::instance().fullPathForFilename(
                                        makePicture("trainGame/red.png", 8, 8, kRed)))
                  ->isOpaque());
  EXPECT_FALSE(engine::Texture::load(engine::FileUtils::instance().fullPathForFilename(
                                         makePicture("trainGame/glass.png", 8, 8, kSeeThrough)))
                   ->isOpaque());
  // One corner pixel let through is enough.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 255, 0, 0, 255));
  const SDL_Rect corner{7, 7, 1, 1};
  // An alpha of 254 is just one step below opaque. The pixel is the last of the 64, so a scan that
  // stops early would miss it.
  SDL_FillRect(picture, &corner, SDL_MapRGBA(picture->format, 255, 0, 0, 254));
  const std::string path = (root_ / "corner.png").string();
  IMG_SavePNG(picture, path.c_str());
  SDL_FreeSurface(picture);
  EXPECT_FALSE(engine::Texture::load(path)->isOpaque());
  EXPECT_TRUE(engine::Texture::blank(4, 4)->isOpaque());
}

// One cover to lay over the green picture, and whether the green quad is then expected to be left
// out.
struct CoverCase {
  const char* what;
  // The cover drawn above a 100x100 green picture at (200, 200).
  float x, y;
  int width, height;
  SDL_Color color;
  uint8_t opacity;
  engine::BlendMode blend;
  bool hides;
};

// Google Test finds this by the argument's type and prints the description in its messages in
// place of the struct's bytes.
void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.what; }

class Covers : public Unseen, public testing::WithParamInterface<CoverCase> {};

TEST_P(Covers, AQuadIsLeftOutOnlyWhenAnOpaquePictureAboveCoversItWholly) {
  const CoverCase c = GetParam();
  auto root = engine::Node::create();
  addPicture(*root, "trainGame/under.png", 200, 200, 100, 100, kGreen);
  // The cover is added second at the same level, so it is drawn above the green picture.
  auto cover = addPicture(*root, "trainGame/cover.png", c.x, c.y, c.width, c.height, c.color);
  ASSERT_TRUE(cover);
  cover->setOpacity(c.opacity);
  cover->setBlendMode(c.blend);
  const Counts counts = draw(*root);
  // When the cover hides the green quad, one is skipped and one drawn; otherwise both are drawn.
  EXPECT_EQ(counts.skipped, c.hides ? 1u : 0u);
  EXPECT_EQ(counts.drawn, c.hides ? 1u : 2u);
  const auto shortcut = pixels();
  // The same tree is drawn again in full. Equal pixels show that the quad left out could not be
  // seen.
  engine::Renderer::shortcuts().skipUnseen = false;
  draw(*root);
  EXPECT_EQ(pixels(), shortcut) << "the picture changed";
}

// The snug cover spans 198 to 302 and so goes past the green picture's 200 to 300 on every side.
// The one at (210, 150) leaves the strip from 200 to 210 showing. A faded, half-transparent or
// additive cover never hides, since what lies under it still affects the colour. Tests are named
// by index because the descriptions hold spaces and commas, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Renderer, Covers,
    testing::Values(CoverCase{"the whole screen", 0, 0, 1024, 768, kRed, 255,
                              engine::BlendMode::Alpha, true},
                    CoverCase{"a snug cover, a pixel to spare each way", 198, 198, 104, 104, kRed,
                              255, engine::BlendMode::Alpha, true},
                    CoverCase{"exactly the same place, which rounding may not cover", 200, 200, 100,
                              100, kRed, 255, engine::BlendMode::Alpha, false},
                    CoverCase{"one side left showing", 210, 150, 200, 200, kRed, 255,
                              engine::BlendMode::Alpha, false},
                    CoverCase{"a faded opaque picture", 0, 0, 1024, 768, kRed, 254,
                              engine::BlendMode::Alpha, false},
                    CoverCase{"a half-transparent picture", 0, 0, 1024, 768, kSeeThrough, 255,
                              engine::BlendMode::Alpha, false},
                    CoverCase{"an additive glow", 0, 0, 1024, 768, kRed, 255,
                              engine::BlendMode::Additive, false}),
    [](const testing::TestParamInfo<CoverCase>& param) { return std::to_string(param.index); });

TEST_F(Unseen, QuadsOffTheScreenAreLeftOutAndThoseAtItsEdgeAreNot) {
  auto root = engine::Node::create();
  // The picture spans -60 to -10 across, so no part of it reaches the screen.
  addPicture(*root, "trainGame/left.png", -60, 100, 50, 50, kGreen);  // beyond the left edge
  addPicture(*root, "trainGame/above.png", 100, 800, 50, 50, kGreen); // above the top
  // It spans 1000 to 1050, and the columns up to 1024 are visible, so it has to be drawn.
  addPicture(*root, "trainGame/edge.png", 1000, 100, 50, 50, kRed);   // half on screen
  const Counts counts = draw(*root);
  EXPECT_EQ(counts.skipped, 2u);
  EXPECT_EQ(counts.drawn, 1u);
}

TEST_F(Unseen, AClippedCoverHidesOnlyWhatItsClipLetsItCover) {
  auto root = engine::Node::create();
  addPicture(*root, "trainGame/under.png", 200, 200, 100, 100, kGreen);
  auto cover = addPicture(*root, "trainGame/cover.png", 0, 0, 1024, 768, kRed);
  ASSERT_TRUE(cover);
  // The cover is clipped to a band that leaves the top of the green picture showing.
  class Clipped : public engine::Node {
  public:
    void visit(engine::Renderer& renderer, const engine::Transform& parent,
               float opacity) override {
      // The clip is in force only while the children are visited and is taken off again
      // afterwards, so the green picture is drawn without it. It ends at y = 250, while the green
      // picture reaches from 200 to 300.
      renderer.pushClip({0, 0, 1024, 250});
      Node::visit(renderer, parent, opacity);
      renderer.popClip();
    }
  };
  auto clip = std::make_shared<Clipped>();
  // The cover leaves the root before it gets its new parent; the local pointer keeps it alive in
  // between.
  cover->removeFromParent();
  clip->addChild(cover);
  root->addChild(clip);
  // By its own size the cover would hide the green picture, so both quads are drawn only if the
  // clip is taken into account.
  EXPECT_EQ(draw(*root).skipped, 0u);
  // Reads the point (250, 280), inside the green picture and above the clip. An `SDL_Color` is
  // four bytes in the order red, green, blue, alpha, which matches this surface format.
  const SDL_Color* top = reinterpret_cast<const SDL_Color*>(
      static_cast<const uint8_t*>(surface_->pixels) + (767 - 280) * surface_->pitch + 250 * 4);
  EXPECT_EQ(top->g, 255) << "the part above the clip still shows";
}

TEST_F(Unseen, ScaledAndMirroredSpritesLookTheSameFromTheirCopy) {
  auto root = engine::Node::create();
  // Half-transparent pictures take the blending path; the opaque ones the plain copy.
  const struct {
    // A negative scale mirrors the sprite along that axis.
    float scaleX, scaleY;
    SDL_Color color;
  } sprites[] = {{0.5f, 0.5f, kRed},          {0.65f, 0.65f, kGreen}, {-0.9f, 0.9f, kRed},
                 {-1.0f, 1.0f, kGreen},       {1.3f, -1.0f, kRed},    {0.5f, 0.5f, kSeeThrough},
                 {-0.65f, 0.65f, kSeeThrough}};
  float x = 20;
  int index = 0;
  for (const auto& one : sprites) {
    // Each sprite gets a picture file of its own, so the entries do not share a texture.
    const std::string name = "trainGame/scaled" + std::to_string(index++) + ".png";
    // The sides are odd, so halving them gives a fraction (101 to 50.5) and rounding comes into
    // play.
    auto sprite = addPicture(*root, name.c_str(), x, 300, 101, 77, one.color);
    ASSERT_TRUE(sprite);
    // The helper anchors by the corner; from the middle, a negative scale flips the sprite in
    // place instead of throwing it to the other side of its position.
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setScaleX(one.scaleX);
    sprite->setScaleY(one.scaleY);
    // The widest sprite is 1.3 * 101, about 131 points, so steps of 140 keep them from
    // overlapping.
    x += 140;
  }
  draw(*root);
  const auto fromCopies = pixels();
  draw(*root); // the copies made before are used again
  EXPECT_EQ(pixels(), fromCopies);
  // From here the sprites are scaled anew at every draw, which gives the picture to compare with.
  engine::Renderer::shortcuts().scaledCopies = false;
  draw(*root);
  // SDL's plain blitter rounds half-transparent pixels a little differently from its scaling
  // one; opaque pictures come out exact.
  const auto scaledEachFrame = pixels();
  int largestStep = 0;
  // Compares every byte of the two pictures and keeps the largest difference. The bytes become
  // `int` before they are subtracted, so the result can be negative without wrapping round.
  for (size_t i = 0; i < fromCopies.size(); ++i)
    largestStep = std::max(largestStep, std::abs(fromCopies[i] - scaledEachFrame[i]));
  EXPECT_LE(largestStep, 2);
  // This is the surface row for y = 300, which runs through the middle of the sprites.
  const size_t opaqueRow = static_cast<size_t>(767 - 300) * static_cast<size_t>(surface_->pitch);
  // The fifth sprite has its middle at 580 and ends near 646, and the sixth, half-transparent one
  // starts near 695, so 650 pixels take in just the opaque five.
  const size_t opaqueEnd = opaqueRow + 650 * 4; // through the five opaque sprites
  EXPECT_TRUE(std::equal(fromCopies.begin() + static_cast<long>(opaqueRow),
                         fromCopies.begin() + static_cast<long>(opaqueEnd),
                         scaledEachFrame.begin() + static_cast<long>(opaqueRow)));
}

} // namespace

namespace {

// A 100 by 70 picture: see-through on the left, opaque in the middle, half-transparent on the
// right, so its tiles of 32 fall into runs of each kind.
SDL_Surface* threeBands() {
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 100, 70, 32, SDL_PIXELFORMAT_RGBA32);
  // The first two bands are one tile wide each. The last is 36 wide, a full tile and one of 4, so
  // two tiles have to be joined into one run.
  const SDL_Rect clear{0, 0, 32, 70}, opaque{32, 0, 32, 70}, glass{64, 0, 36, 70};
  // A fill writes the colour with its alpha as given and does not blend, so each band gets exactly
  // these values.
  SDL_FillRect(picture, &clear, SDL_MapRGBA(picture->format, 0, 0, 0, 0));
  SDL_FillRect(picture, &opaque, SDL_MapRGBA(picture->format, 255, 0, 0, 255));
  SDL_FillRect(picture, &glass, SDL_MapRGBA(picture->format, 0, 0, 255, 100));
  // The caller owns the surface and has to free it.
  return picture;
}

TEST(Spans, LeaveOutSeeThroughTilesAndMarkOpaqueOnes) {
  SDL_Surface* picture = threeBands();
  const auto spans = engine::Texture::spansOf(picture);
  // The spans are read after the picture is gone, so they have to stand on their own.
  SDL_FreeSurface(picture);
  EXPECT_TRUE(spans.worthwhile);
  // Three rows of tiles (32, 32 and 6 high), each an opaque run and a half-transparent one.
  ASSERT_EQ(spans.spans.size(), 6u);
  // Spans come row by row and from left to right, so each row takes two places: the opaque run,
  // then the half-transparent one. The see-through tile at x = 0 leaves no entry.
  for (size_t row = 0; row < 3; ++row) {
    const auto& opaque = spans.spans[row * 2];
    const auto& glass = spans.spans[row * 2 + 1];
    EXPECT_EQ(opaque.x, 32);
    EXPECT_EQ(opaque.width, 32);
    EXPECT_TRUE(opaque.opaque);
    EXPECT_EQ(glass.x, 64);
    EXPECT_EQ(glass.width, 36);
    EXPECT_FALSE(glass.opaque);
    EXPECT_EQ(opaque.y, static_cast<int>(row) * 32);
    // The picture is 70 high, so the last row of tiles has 70 - 64 = 6 lines left.
    EXPECT_EQ(opaque.height, row < 2 ? 32 : 6);
  }
}

TEST_F(Unseen, APictureDrawnSpanBySpanLooksTheSameAsDrawnWhole) {
  SDL_Surface* picture = threeBands();
  const std::string name = "trainGame/bands.png";
  std::filesystem::create_directories(root_ / "trainGame");
  IMG_SavePNG(picture, (root_ / name).string().c_str());
  SDL_FreeSurface(picture);
  auto root = engine::Node::create();
  // A background over the whole screen shows through the clear and half-transparent bands, so a
  // part wrongly left out or blended twice would change the pixels.
  addPicture(*root, "trainGame/under.png", 0, 0, 1024, 768, {40, 200, 90, 255});
  // At fractional places, faded, tinted, scaled (from a copy) and cut to a frame.
  const struct {
    float x, y, scale;
    uint8_t opacity;
    engine::Color3B tint;
  } places[] = {{10.5f, 20.25f, 1, 255, {255, 255, 255}},
                {200.7f, 300.5f, 1, 128, {255, 255, 255}},
                {400, 100, 1, 255, {200, 100, 50}},
                {600.3f, 500.6f, 0.65f, 255, {255, 255, 255}},
                {-20.5f, 700.5f, 1, 255, {255, 255, 255}}};
  for (const auto& place : places) {
    auto sprite = Sprite::create(name);
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(place.x, place.y);
    sprite->setScale(place.scale);
    sprite->setOpacity(place.opacity);
    sprite->setColor(place.tint);
    root->addChild(sprite);
  }
  // The cut runs from x = 20 to 80: it starts inside the clear band and ends inside the
  // half-transparent one, so the runs have to be trimmed on both sides. Its 40 lines also cross
  // from one row of tiles into the next.
  auto frame = Sprite::createWithSpriteFrame(engine::SpriteFrame::create(name, {20, 10, 60, 40}));
  ASSERT_TRUE(frame);
  frame->setPosition(800.5f, 200.5f);
  root->addChild(frame);
  draw(*root);
  const auto bySpans = pixels();
  // Now the pictures are drawn whole. Scaled copies stay on for both draws, so the only difference
  // is the spans, and the pixels must match exactly.
  engine::Renderer::shortcuts().clearSkipped = false;
  draw(*root);
  EXPECT_EQ(pixels(), bySpans);
}

} // namespace
