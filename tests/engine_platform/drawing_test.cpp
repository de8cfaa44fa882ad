// What a child would see: the software frame of the headless runner, read
// back pixel by pixel, and the PNG it writes.

#include <SDL_image.h>

#include "engine/headless.hpp"
#include "engine/scene.hpp"
#include "engine/scroll_view.hpp"
#include "engine/sprite.hpp"
#include "platform_support.hpp"

namespace {

using namespace platform_test;
using engine::Director;
using engine::HeadlessRunner;
using engine::Vec2;

// Puts a running scene on a headless runner, with two small pictures to draw. A test adds sprites,
// renders a frame and reads single pixels in design coordinates, where y grows upwards.
class DrawingTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    runner_ = std::make_unique<HeadlessRunner>();
    // 40 by 20: red on the left half, blue on the right.
    picture_ = writePicture(dir_.file("half_and_half.png"), 40, 20,
                            [](int x, int) { return x < 20 ? kRed : kBlue; });
    green_ = writePicture(dir_.file("green.png"), 10, 10, [](int, int) { return kGreen; });
    scene_ = engine::Scene::create();
    Director::instance().runWithScene(scene_);
    // One frame brings the scene on stage before a test adds anything to it.
    runner_->frame();
  }
  void TearDown() override {
    // The fixture lets go of its scene before the runner, and of both before the base class tears
    // down.
    scene_.reset();
    runner_.reset();
    EngineTest::TearDown();
  }
  // Places a sprite by its middle, the default anchor. A picture that fails to load is reported
  // here but does not stop the test, so callers that use the result must check it for null.
  engine::SpritePtr addSprite(const std::string& path, Vec2 position, int z = 0) {
    auto sprite = engine::Sprite::create(path);
    EXPECT_NE(sprite, nullptr) << path;
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    scene_->addChild(sprite, z);
    return sprite;
  }
  uint32_t at(float x, float y) const { return runner_->pixelAt({x, y}); }

  TempDir dir_;
  std::string picture_;
  std::string green_;
  std::unique_ptr<HeadlessRunner> runner_;
  engine::ScenePtr scene_;
};

struct PlacementCase {
  const char* name;
  std::function<void(engine::Sprite&)> change;
  Vec2 probe;
  Rgba expected;
};

// GoogleTest finds this by argument lookup and uses it to name a failing case. Without it the
// parameter would be printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.name << " at (" << c.probe.x << ", " << c.probe.y << ")";
}

class SpritePlacement : public DrawingTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, PixelsLandWhereTheNodeSaysTheyShould) {
  const PlacementCase& c = GetParam();
  auto sprite = addSprite(picture_, {200, 300});
  ASSERT_NE(sprite, nullptr);
  // The change is made before rendering, since pixels are read from the last drawn frame and not
  // from the sprite.
  c.change(*sprite);
  runner_->renderFrame();
  EXPECT_EQ(at(c.probe.x, c.probe.y), packed(c.expected))
      << c.name << " at (" << c.probe.x << ", " << c.probe.y << ")";
}

const auto unchanged = [](engine::Sprite&) {};

// Probes sit a few pixels away from the edges, so rounding at a border cannot decide a case.
// Scaling by 2 covers x 160..240 and y 280..320, so (235, 318) is hit only when both directions
// grow. Scaling x alone leaves y at 290..310, so (200, 312) stays black.
INSTANTIATE_TEST_SUITE_P(
    Headless, SpritePlacement,
    ::testing::Values(
        // Middle anchor: the picture covers x 180..220, y 290..310.
        PlacementCase{"left half", unchanged, {185, 300}, kRed},
        PlacementCase{"right half", unchanged, {215, 300}, kBlue},
        PlacementCase{"just outside", unchanged, {222, 300}, kBlack},
        PlacementCase{"below", unchanged, {200, 288}, kBlack},
        // Anchor at the bottom left: x 200..240, y 300..320.
        PlacementCase{"bottom-left anchor",
                      [](engine::Sprite& s) {
                        s.setAnchorPoint({0, 0});
                      },
                      {205, 318},
                      kRed},
        PlacementCase{"bottom-left anchor, old place empty",
                      [](engine::Sprite& s) {
                        s.setAnchorPoint({0, 0});
                      },
                      {185, 295},
                      kBlack},
        // Twice the size around the same middle: x 160..240.
        PlacementCase{"scaled", [](engine::Sprite& s) { s.setScale(2); }, {165, 300}, kRed},
        PlacementCase{"scaled", [](engine::Sprite& s) { s.setScale(2); }, {235, 318}, kBlue},
        PlacementCase{
            "scaled in x only", [](engine::Sprite& s) { s.setScaleX(2); }, {200, 312}, kBlack},
        // Mirrored: blue on the left.
        PlacementCase{"flipped", [](engine::Sprite& s) { s.setFlippedX(true); }, {185, 300}, kBlue},
        PlacementCase{"flipped", [](engine::Sprite& s) { s.setFlippedX(true); }, {215, 300}, kRed},
        PlacementCase{"hidden", [](engine::Sprite& s) { s.setVisible(false); }, {185, 300}, kBlack},
        PlacementCase{
            "transparent", [](engine::Sprite& s) { s.setOpacity(0); }, {185, 300}, kBlack}));

TEST_F(DrawingTest, HalfOpacityBlendsOverWhatIsBelow) {
  auto sprite = addSprite(picture_, {200, 300});
  ASSERT_NE(sprite, nullptr);
  sprite->setOpacity(128);
  runner_->renderFrame();
  const uint32_t pixel = at(185, 300);
  // Full red at opacity 128 over black gives about 255 * 128 / 255 = 128. The tolerance of 3
  // allows for rounding in the blend.
  EXPECT_NEAR(red(pixel), 128, 3);
  EXPECT_EQ(blue(pixel), 0);
}

TEST_F(DrawingTest, HigherZDrawsOnTopWhateverTheOrderAdded) {
  // The green square covers only x 195..205 and y 295..305, so the larger picture stays visible
  // around it.
  addSprite(green_, {200, 300}, 5);
  addSprite(picture_, {200, 300}, 1); // added later, drawn below
  runner_->renderFrame();
  EXPECT_EQ(at(200, 300), packed(kGreen));
  EXPECT_EQ(at(185, 300), packed(kRed)); // the big one still shows round the small one
}

TEST_F(DrawingTest, EqualZDrawsInTheOrderAdded) {
  addSprite(green_, {200, 300});
  addSprite(picture_, {200, 300});
  runner_->renderFrame();
  // The picture starts at x 180 and turns blue after 20 pixels, so x 200 is its first blue column.
  // Green here would mean that the sprite added first was drawn last.
  EXPECT_EQ(at(200, 300), packed(kBlue));
}

TEST_F(DrawingTest, NegativeZChildDrawsBehindItsParent) {
  auto parent = addSprite(picture_, {200, 300});
  ASSERT_NE(parent, nullptr);
  auto behind = engine::Sprite::create(green_);
  auto front = engine::Sprite::create(green_);
  ASSERT_TRUE(behind && front);
  // Child points: the parent's bottom left is (0, 0). Behind at its left half, front at its right.
  behind->setPosition(10, 10);
  // The parent's bottom left lies at (180, 290) in the scene, so the children's middles land at
  // (190, 300) and (210, 300), the two points probed below.
  front->setPosition(30, 10);
  // A negative z puts the child before its parent in the drawing order, while a positive one puts
  // it after.
  parent->addChild(behind, -1);
  parent->addChild(front, 1);
  runner_->renderFrame();
  EXPECT_EQ(at(190, 300), packed(kRed));   // covered by the parent
  EXPECT_EQ(at(210, 300), packed(kGreen)); // over the parent
}

TEST_F(DrawingTest, ScreenshotWritesTheWholeFrameAsAPng) {
  addSprite(picture_, {200, 300});
  const std::string shot = dir_.file("shot.png");
  // No frame has been rendered since the sprite was added, so the screenshot has to draw the
  // current scene itself.
  ASSERT_TRUE(runner_->screenshot(shot));
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->w, 1024);
  EXPECT_EQ(loaded->h, 768);
  // The loaded PNG may have any pixel layout. This format guarantees the byte order red, green,
  // blue, alpha on every host, which the byte reads below depend on. Rows are stepped by pitch
  // because a surface may pad them.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  // Design (185, 300) is row 767 - 300 from the top.
  const auto* bytes =
      static_cast<const uint8_t*>(rgba->pixels) + (767 - 300) * rgba->pitch + 185 * 4;
  EXPECT_EQ(packed({bytes[0], bytes[1], bytes[2], bytes[3]}), packed(kRed));
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
}

TEST_F(DrawingTest, ScreenshotToAnUnwritablePlaceFails) {
  engine::LogCapture log;
  // The parent folders do not exist and are not created: the call returns false and logs the
  // reason once.
  EXPECT_FALSE(runner_->screenshot(dir_.file("no/such/folder/shot.png")));
  EXPECT_EQ(log.count("cannot write the screenshot"), 1u);
}

TEST_F(DrawingTest, PixelsOutsideTheFrameReadAsNothing) {
  runner_->renderFrame();
  // Valid points run from 0 to 1023 in x and 0 to 767 in y, so 1024 and 768 are the first ones
  // outside. They read as zero instead of touching memory beyond the frame.
  EXPECT_EQ(at(-1, 10), 0u);
  EXPECT_EQ(at(10, 768), 0u);
  EXPECT_EQ(at(1024, 10), 0u);
  EXPECT_EQ(at(0, 0), packed(kBlack));
}

TEST_F(DrawingTest, ScrollViewShowsOnlyItsViewport) {
  // A 100 by 100 viewport at (300, 300) over a row of green squares from x 0 to 400 of the
  // container.
  auto scroll = engine::ScrollView::create({100, 100});
  ASSERT_NE(scroll, nullptr);
  scroll->setPosition(300, 300);
  scroll->setDirection(engine::ScrollView::Direction::Horizontal);
  auto strip = engine::Sprite::create(green_);
  ASSERT_NE(strip, nullptr);
  // With its bottom left at the container's origin, the strip grows only to the right and upwards
  // when scaled.
  strip->setAnchorPoint({0, 0});
  // The 10 by 10 square becomes 400 wide and 100 high, exactly the content size set below.
  strip->setScaleX(40);
  strip->setScaleY(10);
  scroll->container()->addChild(strip);
  scroll->setContentSize({400, 100});
  scene_->addChild(scroll);
  runner_->frame();
  runner_->renderFrame();
  EXPECT_EQ(at(350, 350), packed(kGreen));
  EXPECT_EQ(at(395, 350), packed(kGreen));
  // The strip itself runs on to x 700 in the scene, so black at 405 shows that the viewport cut it
  // off.
  EXPECT_EQ(at(405, 350), packed(kBlack)); // right of the viewport
  EXPECT_EQ(at(350, 405), packed(kBlack)); // above it
  EXPECT_EQ(at(295, 350), packed(kBlack)); // left of it
}

} // namespace
