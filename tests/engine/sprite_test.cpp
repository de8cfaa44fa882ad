/*
 * Checks how sprites, frames and animations get their pictures through the director's caches and
 * when those caches let go, then draws small node trees and compares pixel colours. The cache
 * tests need no renderer and work by shared ownership: a texture or frame is unused once nothing
 * but the cache holds it. The drawing tests share one software canvas per test, wiped at the start
 * of each draw, so a test can change a node and draw again. Textures made for an SDL renderer have
 * to be released before that renderer is destroyed.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/renderer.hpp"
#include "engine/sprite.hpp"
#include "engine/view.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::Sprite;
using engine_test::EngineTest;

// Each channel is either 0 or 255, so the tests can compare colours exactly.
constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};

class Sprites : public EngineTest {};

TEST_F(Sprites, PictureHasItsRealSizeAndTheMiddleAsAnchor) {
  // Odd sizes make the half points visible in the box checked below.
  const std::string path = makePicture("trainGame/pics/box.png", 37, 21);
  engine::LogCapture log;
  auto sprite = Sprite::create(path);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->contentSize(), engine::Size(37, 21));
  EXPECT_EQ(sprite->anchorPoint(), engine::Vec2(0.5f, 0.5f));
  sprite->setPosition(100, 100);
  // The anchor is the middle, so the corner lies half the size away: 100 - 18.5 = 81.5 and 100 -
  // 10.5 = 89.5.
  EXPECT_EQ(sprite->boundingBox(), engine::Rect(81.5f, 89.5f, 37, 21));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Sprites, MissingOrBrokenPictureGivesNoSpriteAndOnlyABrokenOneSaysWhy) {
  // The broken file is written by hand, without the picture helper, so its folder has to be made
  // first.
  std::filesystem::create_directories(root_ / "trainGame");
  FILE* broken = std::fopen((root_ / "trainGame/broken.png").c_str(), "w");
  ASSERT_TRUE(broken);
  std::fputs("not a picture", broken);
  std::fclose(broken);
  engine::LogCapture log;
  EXPECT_EQ(Sprite::create("trainGame/missing.png"), nullptr);
  EXPECT_EQ(Sprite::create(""), nullptr);
  EXPECT_TRUE(log.lines().empty()) << "the callers log what they could not find";
  // A file that is there but broken: the callers' line, and this one to say why.
  EXPECT_EQ(Sprite::create("trainGame/broken.png"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  // The line names the full path under `root_`, although the sprite was asked for by its relative
  // path.
  EXPECT_EQ(log.count("cannot decode " + (root_ / "trainGame/broken.png").string() + ": "), 1u);
  EXPECT_EQ(director().textureCache().size(), 0u) << "nothing cached for a failure";
}

TEST_F(Sprites, EmptySpriteShowsNothingButHasTheSizeItIsGiven) {
  auto sprite = Sprite::create();
  sprite->setContentSize({50, 40});
  EXPECT_EQ(sprite->spriteFrame(), nullptr);
  EXPECT_EQ(sprite->texture(), nullptr);
  // Taking the frame away must not reset the size to zero: the 50 by 40 set by hand stays.
  sprite->setSpriteFrame(nullptr);
  EXPECT_EQ(sprite->contentSize(), engine::Size(50, 40));
}

TEST_F(Sprites, CacheKeepsOneTexturePerGamePath) {
  const std::string path = makePicture("trainGame/a.png", 4, 4);
  auto& cache = director().textureCache();
  auto first = cache.addImage(path);
  auto second = cache.addImage(path);
  ASSERT_TRUE(first);
  // Both calls return the same object, not two textures with equal content.
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache.textureForKey(path), first);
  // The key is the relative path as it was passed in, not the full path it leads to.
  EXPECT_EQ(cache.cachedPaths(), std::vector<std::string>{path});
  EXPECT_EQ(Sprite::create(path)->texture(), first);
}

TEST_F(Sprites, UnusedTexturesGoAndUsedOnesStay) {
  auto& cache = director().textureCache();
  const std::string bySprite = makePicture("trainGame/sprite.png", 4, 4);
  const std::string byFrame = makePicture("trainGame/frame.png", 4, 4);
  const std::string byAnimation = makePicture("trainGame/animation.png", 4, 4);
  const std::string unused = makePicture("trainGame/unused.png", 4, 4);
  // From here one texture is held by a sprite, one by a frame and one by an animation through the
  // frame inside it.
  auto sprite = Sprite::create(bySprite);
  auto frame = engine::SpriteFrame::create(byFrame, {0, 0, 4, 4});
  auto animation =
      engine::Animation::create({engine::SpriteFrame::create(byAnimation, {0, 0, 4, 4})}, 0.1f);
  // The returned pointer is dropped at the end of this statement, which leaves the cache as the
  // only holder.
  ASSERT_TRUE(cache.addImage(unused));
  cache.removeUnusedTextures();
  // Four pictures were loaded and one had no user.
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_FALSE(cache.textureForKey(unused));
  sprite.reset();
  animation.reset();
  // Letting go of the sprite and the animation frees their textures too, so of the three only the
  // frame's is left.
  cache.removeUnusedTextures();
  EXPECT_EQ(cache.cachedPaths(), std::vector<std::string>{byFrame});
  // Unlike the call before, this one also drops textures that are in use; the frame's own pointer
  // keeps its picture alive.
  cache.removeAllTextures();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_TRUE(frame->texture()) << "a frame keeps its picture even when the cache lets go";
}

TEST_F(Sprites, FrameCacheDropsFramesNothingElseHolds) {
  auto& frames = director().spriteFrameCache();
  auto kept = engine::SpriteFrame::create(makePicture("trainGame/k.png", 4, 4), {0, 0, 4, 4});
  frames.addSpriteFrame(kept, "kept");
  // This frame is held by the cache alone, while `kept` also has the local pointer above.
  frames.addSpriteFrame(
      engine::SpriteFrame::create(makePicture("trainGame/d.png", 4, 4), {0, 0, 4, 4}), "dropped");
  frames.addSpriteFrame(nullptr, "none");
  // Three calls leave two entries because a null frame is not stored.
  EXPECT_EQ(frames.size(), 2u);
  frames.removeUnusedSpriteFrames();
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames.spriteFrameByName("kept"), kept);
  EXPECT_EQ(frames.spriteFrameByName("dropped"), nullptr);
}

TEST_F(Sprites, FrameOfAMissingPictureIsNone) {
  EXPECT_EQ(engine::SpriteFrame::create("trainGame/nothing.png", {0, 0, 4, 4}), nullptr);
}

// Draws into a 1024 by 768 software canvas and reads its pixels back.
class Drawing : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    // When an assertion fails here Google Test skips the test body, so the tests can use both
    // pointers without checking them.
    ASSERT_TRUE(surface_);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(sdl_);
  }
  // Takes things down in the reverse order of their making: the textures belong to the SDL
  // renderer, and that renderer draws into the surface.
  void TearDown() override {
    engine::Texture::releaseRendererTextures(sdl_);
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    EngineTest::TearDown();
  }
  // Each call makes a new engine renderer on the same SDL renderer. The tree is visited with a
  // default transform and full opacity, so positions in `root` are design points, one to a pixel.
  void draw(engine::Node& root) {
    engine::Renderer renderer(sdl_, view_);
    renderer.clear();
    root.visit(renderer, engine::Transform{}, 1);
    renderer.present();
  }
  // Colour at a design point (origin bottom left).
  SDL_Color at(float x, float y) const {
    // The bottom line of the design, y = 0, is row 767 of the surface, and y = 91 is row 676.
    // Fractions are cut off. Rows are stepped by the pitch, which is in bytes and may be more than
    // 1024 * 4.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) +
                      (767 - static_cast<int>(y)) * surface_->pitch;
    const uint8_t* pixel = row + static_cast<int>(x) * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
  }
  // Alpha is left out, so only the visible colour decides.
  static bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

  // A picture red on its left half and blue on its right.
  std::string makeHalves(const std::string& relativePath, int width, int height) {
    // The file is written under `root_`, but the relative path is returned because that is what
    // sprites are created from.
    const std::filesystem::path full = root_ / relativePath;
    std::filesystem::create_directories(full.parent_path());
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, width / 2, height};
    // The right part takes what is left, so an odd width has no unpainted column: 5 splits into 2
    // and 3.
    SDL_Rect right{width / 2, 0, width - width / 2, height};
    SDL_FillRect(picture, &left, SDL_MapRGBA(picture->format, 255, 0, 0, 255));
    SDL_FillRect(picture, &right, SDL_MapRGBA(picture->format, 0, 0, 255, 255));
    IMG_SavePNG(picture, full.string().c_str());
    SDL_FreeSurface(picture);
    return relativePath;
  }

  engine::View view_{"test"};
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

TEST_F(Drawing, SpriteCoversItsBoundingBox) {
  auto root = engine::Node::create();
  auto sprite = Sprite::create(makePicture("trainGame/red.png", 40, 20, kRed));
  // With its middle at (100, 100) the sprite covers 80 to 120 across and 90 to 110 up. The first
  // two points checked lie just inside opposite corners, the other two just outside the left and
  // top edges.
  sprite->setPosition(100, 100);
  root->addChild(sprite);
  draw(*root);
  EXPECT_TRUE(same(at(81, 91), kRed));
  EXPECT_TRUE(same(at(119, 109), kRed));
  EXPECT_TRUE(same(at(78, 100), {0, 0, 0, 255}));
  EXPECT_TRUE(same(at(100, 112), {0, 0, 0, 255}));
}

TEST_F(Drawing, MirroringFlipsThePictureNotItsPlace) {
  auto root = engine::Node::create();
  auto sprite = Sprite::create(makeHalves("trainGame/halves.png", 40, 20));
  // Red covers x from 80 to 100 and blue from 100 to 120; after mirroring the same two points have
  // to swap colours.
  sprite->setPosition(100, 100);
  root->addChild(sprite);
  draw(*root);
  EXPECT_TRUE(same(at(85, 100), kRed));
  EXPECT_TRUE(same(at(115, 100), kBlue));
  sprite->setFlippedX(true);
  draw(*root);
  EXPECT_TRUE(same(at(85, 100), kBlue));
  EXPECT_TRUE(same(at(115, 100), kRed));
}

TEST_F(Drawing, ParentsScaleAndOpacityReachTheChild) {
  auto root = engine::Node::create();
  auto parent = engine::Node::create();
  parent->setPosition(200, 200);
  // Doubled, the 10 by 10 picture covers 190 to 210 both ways. Without the parent's scale it would
  // end at 195 and 205 and miss both points checked.
  parent->setScale(2);
  auto sprite = Sprite::create(makePicture("trainGame/blue.png", 10, 10, kBlue));
  sprite->setPosition(0, 0);
  root->addChild(parent);
  parent->addChild(sprite);
  draw(*root);
  EXPECT_TRUE(same(at(191, 191), kBlue)) << "twice the size around the parent's position";
  EXPECT_TRUE(same(at(209, 209), kBlue));
  // The sprite's own opacity is untouched; the parent's zero alone has to make it vanish.
  parent->setOpacity(0);
  draw(*root);
  EXPECT_TRUE(same(at(200, 200), {0, 0, 0, 255}));
}

TEST_F(Drawing, NegativeZChildIsCoveredByItsParent) {
  auto root = engine::Node::create();
  auto parent = Sprite::create(makePicture("trainGame/red.png", 20, 20, kRed));
  parent->setPosition(300, 300);
  // The child covers 280 to 320 both ways and the parent only 290 to 310, so they overlap at (300,
  // 300), while (315, 315) belongs to the child alone.
  auto below = Sprite::create(makePicture("trainGame/blue.png", 40, 40, kBlue));
  below->setPosition(10, 10); // the parent's middle, in its own points
  parent->addChild(below, -1);
  root->addChild(parent);
  draw(*root);
  EXPECT_TRUE(same(at(300, 300), kRed));
  EXPECT_TRUE(same(at(315, 315), kBlue));
}

TEST_F(Drawing, FrameCutLargerThanItsPictureShowsOnlyThePicture) {
  auto root = engine::Node::create();
  auto texture = director().textureCache().addImage(makePicture("trainGame/s.png", 10, 10, kRed));
  auto sprite = Sprite::create();
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(500, 500);
  // The frame covers 500 to 520 both ways but the picture fills only 10 by 10 of it: x from 500 to
  // 510 and y from 510 to 520. The rest must stay empty, neither stretched nor repeated.
  sprite->setSpriteFrame(engine::SpriteFrame::createWithTexture(texture, {0, 0, 20, 20}));
  root->addChild(sprite);
  draw(*root);
  // The picture's top-left corner stays at the frame's top-left corner.
  EXPECT_TRUE(same(at(505, 515), kRed));
  EXPECT_TRUE(same(at(505, 505), {0, 0, 0, 255}));
}

TEST_F(Drawing, TextureFollowsANewRenderer) {
  auto root = engine::Node::create();
  auto sprite = Sprite::create(makePicture("trainGame/red.png", 20, 20, kRed));
  sprite->setPosition(50, 50);
  root->addChild(sprite);
  // This draw gives the texture its copy for the first SDL renderer.
  draw(*root);
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
  // An SDL texture works only with the renderer that made it, so the same sprite needs a new one
  // here.
  SDL_Renderer* second = SDL_CreateSoftwareRenderer(other);
  {
    engine::Renderer renderer(second, view_);
    renderer.clear();
    root->visit(renderer, engine::Transform{}, 1);
  }
  // The point (50, 50), the middle of the sprite, is in row 717 of the second canvas.
  const auto* pixel =
      static_cast<const uint8_t*>(other->pixels) + (767 - 50) * other->pitch + 50 * 4;
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[2], 0);
  // The second renderer's textures are let go before it is destroyed, or the sprite would be left
  // with a dead handle.
  engine::Texture::releaseRendererTextures(second);
  SDL_DestroyRenderer(second);
  SDL_FreeSurface(other);
  // Going back to the first renderer has to work as well, though the sprite was last drawn with
  // another.
  draw(*root);
  EXPECT_TRUE(same(at(50, 50), kRed));
}

} // namespace
