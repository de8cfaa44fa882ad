// Placement of pictures, buttons, animations and effects, on the headless
// backend with small pictures of known sizes.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "harness/harness.hpp"
#include "scenes/common/basic_layer.hpp"

namespace {

// Runs the BasicLayer helpers on a real running scene and checks what they put on the layer, what
// they log and which callbacks they fire. The fixture draws its own art into the game's data
// folder, points the shared FileUtils at it, and only then starts an empty scene holding a probe
// layer. The probe's overrides note the tags of pressed buttons and ended animations, so a test
// drives taps and time through the game and then reads those lists. The asset root outlives each
// test, so it has to be put back afterwards.
class ProbeLayer : public BasicLayer {
public:
  static std::shared_ptr<ProbeLayer> create() { return createLayer<ProbeLayer>(); }
  void onBtn(engine::Node* sender) override { pressedTags.push_back(sender->tag()); }
  void on_movie_end(engine::Node* sender) override {
    endedTags.push_back(sender->tag());
    endedAt.push_back(engine::gameTime());
  }
  std::vector<int> pressedTags;
  std::vector<int> endedTags;
  // Filled together with endedTags, so the same index in both lists belongs to one ending; clear
  // both or neither.
  std::vector<double> endedAt;
};

// Saves a one-colour PNG of exactly the given size. The tests compare sizes and file names, not
// colours. Missing parent folders are made, and existing ones do no harm, so it can be called for
// each picture in turn.
void writePicture(const std::filesystem::path& path, int width, int height, Uint32 rgba) {
  std::filesystem::create_directories(path.parent_path());
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, rgba);
  IMG_SavePNG(surface, path.string().c_str());
  SDL_FreeSurface(surface);
}

class BasicLayerTest : public testing::Test {
protected:
  void SetUp() override {
    auto& files = engine::FileUtils::instance();
    // Remembered before the root is changed below, because TearDown has nothing else to restore it
    // from.
    savedRoot_ = files.assetRoot();
    art_ = game_.dataDir() / "art";
    writePicture(art_ / "trainGame/t/pic.png", 40, 20, 0xff0000ff);
    writePicture(art_ / "trainGame/t/btn.png", 100, 60, 0x00ff00ff);
    writePicture(art_ / "trainGame/t/btn_select.png", 100, 60, 0x007700ff);
    // Each frame has its own width, 31 for anim1 up to 39 for anim9, so a sprite's size tells
    // which frame it was made from.
    for (int i = 1; i <= 9; ++i)
      writePicture(art_ / ("trainGame/t/anim" + std::to_string(i) + ".png"), 30 + i, 50,
                   0x0000ffff);
    files.setAssetRoot(art_.string());
    game_.start(engine::Scene::create());
    layer_ = ProbeLayer::create();
    game_.scene()->addChild(layer_);
  }
  void TearDown() override { engine::FileUtils::instance().setAssetRoot(savedRoot_); }

  // The file name of the frame a sprite shows, or empty.
  static std::string shownFrame(const engine::Sprite& sprite) {
    const auto& frame = sprite.spriteFrame();
    if (!frame || !frame->texture()) return "";
    return std::filesystem::path(frame->texture()->path()).filename().string();
  }

  // Declared before layer_, so it is built first and destroyed last: the layer's pointer is let go
  // while the game still exists.
  harness::Game game_{harness::withoutLaunch()};
  std::shared_ptr<ProbeLayer> layer_;
  std::filesystem::path art_;
  std::string savedRoot_;
};

TEST_F(BasicLayerTest, PictureIsCentredOnThePointReadByCoordinateType) {
  struct Case {
    int coordType;
    engine::Vec2 expected;
  };
  // The scene is 768 high, so y = 100 read from the top becomes 768 - 100 = 668. The 40 by 20
  // picture then covers 80 to 120 across and 658 to 678 up.
  for (const Case& c : {Case{COORD_SCENE, {100, 100}}, Case{COORD_TOP_LEFT, {100, 668}}}) {
    auto sprite = BasicLayer::addPicAtCenter(100, 100, 3, 7, "trainGame/t/pic.png", layer_.get(),
                                             c.coordType);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->position(), c.expected);
    EXPECT_EQ(sprite->boundingBox(), engine::Rect(c.expected.x - 20, c.expected.y - 10, 40, 20));
    EXPECT_EQ(sprite->localZOrder(), 3);
    // Both cases use tag 7, so the first picture goes before the second is added.
    layer_->removeChild(sprite.get());
  }
}

TEST_F(BasicLayerTest, MissingPictureLogsItsNameAndAddsNothing) {
  EXPECT_EQ(BasicLayer::addPicAtCenter(1, 1, 0, 5, "trainGame/t/none.png", layer_.get(), 0),
            nullptr);
  EXPECT_TRUE(game_.log().contains("image not found :trainGame/t/none.png"));
  EXPECT_EQ(layer_->getChildByTag(5), nullptr);
}

TEST_F(BasicLayerTest, ButtonMenuAndItemShareTheTagAndPressReachesTheScene) {
  auto menu = layer_->addBtnAtCenterByTag(300, 200, 2, 42, "trainGame/t/btn.png",
                                          "trainGame/t/btn_select.png", layer_.get(), 0);
  ASSERT_TRUE(menu);
  EXPECT_EQ(layer_->getChildByTag(42), menu);
  // With the menu's position and anchor both at the origin, the item's position inside the menu is
  // also its place on the layer.
  EXPECT_EQ(menu->position(), engine::Vec2(0, 0));
  EXPECT_EQ(menu->anchorPoint(), engine::Vec2(0, 0));
  auto item = menu->getChildByTag<engine::MenuItemImage>(42);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->position(), engine::Vec2(300, 200));

  game_.tap(340, 220); // inside the 100 by 60 picture
  EXPECT_EQ(layer_->pressedTags, std::vector<int>{42});

  // The result says whether the button was found, not whether it is enabled now: it is true here
  // although the button is being switched off.
  EXPECT_TRUE(BasicLayer::isEnableBtn(42, false, layer_.get()));
  game_.tap(300, 200);
  EXPECT_EQ(layer_->pressedTags.size(), 1u);
  EXPECT_TRUE(BasicLayer::isEnableBtn(42, true, layer_.get()));
  game_.tap(300, 200);
  EXPECT_EQ(layer_->pressedTags.size(), 2u);
}

TEST_F(BasicLayerTest, ButtonOnAnotherParentAndMissingButtons) {
  auto holder = engine::Node::create();
  holder->setPosition(500, 0);
  layer_->addChild(holder);
  auto menu =
      layer_->addBtnAtSpriteByTag(100, 100, 0, 9, "trainGame/t/btn.png",
                                  "trainGame/t/btn_select.png", holder.get(), layer_.get(), 0);
  ASSERT_TRUE(menu);
  EXPECT_EQ(holder->getChildByTag(9), menu);
  game_.tap(600, 100); // the holder's point (100, 100)
  EXPECT_EQ(layer_->pressedTags, std::vector<int>{9});

  // A button without its picture is refused without a log line, unlike a missing picture or
  // animation frame, so the line count must stay as it was.
  const size_t linesBefore = game_.log().lines().size();
  EXPECT_EQ(layer_->addBtnAtCenterByTag(1, 1, 0, 11, "trainGame/t/none.png",
                                        "trainGame/t/btn_select.png", layer_.get(), 0),
            nullptr);
  EXPECT_EQ(game_.log().lines().size(), linesBefore);
  EXPECT_FALSE(BasicLayer::isEnableBtn(11, true, layer_.get()));
  EXPECT_FALSE(BasicLayer::isEnableBtn(9, true, layer_.get())); // it lives on the holder
}

TEST_F(BasicLayerTest, FiniteAnimationsLastOnePassWhateverTheLoopCount) {
  struct Case {
    int frames;
    float delay;
    int loops;
    double seconds;
  };
  int tag = 100;
  // One pass takes frames * delay * 0.1 seconds: 9 * 0.5 * 0.1 = 0.45 and 2 * 1.5 * 0.1 = 0.3. The
  // second case asks for two loops and still lasts 0.3, not 0.6.
  for (const Case& c : {Case{9, 0.5f, 1, 0.45}, Case{2, 1.5f, 2, 0.3}, Case{3, 1, 1, 0.3}}) {
    layer_->endedTags.clear();
    layer_->endedAt.clear();
    const double startedAt = engine::gameTime();
    auto sprite = layer_->addAnimate(512, 384, 0, ++tag, "trainGame/t/anim", c.frames, c.delay,
                                     c.loops, false, layer_.get(), layer_.get(), 0);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->contentSize(), engine::Size(31, 50)); // the first frame's size
    game_.advance(c.seconds - 0.03);
    EXPECT_TRUE(layer_->endedTags.empty()) << c.frames << " frames ended early";
    game_.advance(0.06);
    ASSERT_EQ(layer_->endedTags, std::vector<int>{tag});
    // Endings fall on frame steps, so the time may lie from half a frame before the nominal end to
    // two and a half frames after it.
    EXPECT_NEAR(layer_->endedAt[0] - startedAt, c.seconds + 1.0 / 60, 1.5 / 60);
    // Without the restore flag the last frame stays.
    EXPECT_EQ(shownFrame(*sprite), "anim" + std::to_string(c.frames) + ".png");
  }
}

TEST_F(BasicLayerTest, TwoLoopsShowEveryFrameTwiceAtHalfTheDelay) {
  auto sprite = layer_->addAnimate(0, 0, 0, 1, "trainGame/t/anim", 2, 1.5f, 2, true, layer_.get(),
                                   layer_.get(), 0);
  ASSERT_TRUE(sprite);
  std::vector<std::string> seen;
  // Two passes of two frames share 0.3 s, which gives each showing 0.075 s. The 24 steps reach
  // past the end, so the restored state can be checked too.
  for (int frame = 0; frame < 24; ++frame) {
    game_.frame();
    const std::string shown = shownFrame(*sprite);
    // Notes a name only when it changes, and skips the empty sprite, so a frame shown over several
    // steps counts once.
    if (!shown.empty() && (seen.empty() || seen.back() != shown)) seen.push_back(shown);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"anim1.png", "anim2.png", "anim1.png", "anim2.png"}));
  // The restore flag empties the sprite at the end.
  EXPECT_EQ(shownFrame(*sprite), "");
  EXPECT_EQ(layer_->endedTags, std::vector<int>{1});
}

TEST_F(BasicLayerTest, EndlessAnimationCyclesAndNeverEnds) {
  auto sprite = layer_->addAnimate(0, 0, 0, 1, "trainGame/t/anim", 5, 1, 0, false, layer_.get(),
                                   layer_.get(), 0);
  ASSERT_TRUE(sprite);
  // Each frame lasts 0.1 s and a round 0.5 s. The looks at 0.05, 0.15 and 0.55 s fall in the
  // middle of a frame's time, where a step more or less does not change the answer.
  game_.advance(0.05);
  EXPECT_EQ(shownFrame(*sprite), "anim1.png");
  game_.advance(0.1);
  EXPECT_EQ(shownFrame(*sprite), "anim2.png");
  game_.advance(0.4); // 0.55 s: the second round's first frame
  EXPECT_EQ(shownFrame(*sprite), "anim1.png");
  game_.advance(10);
  EXPECT_TRUE(layer_->endedTags.empty());
}

// Art that is there but broken: the usual line, and one more that tells the artist why.
TEST_F(BasicLayerTest, APictureThatCannotBeDecodedAlsoLogsTheReason) {
  std::ofstream(art_ / "trainGame/t/notes.png") << "a text file saved under a picture's name";
  std::string truncated;
  {
    std::ifstream whole(art_ / "trainGame/t/btn.png", std::ios::binary);
    truncated.assign(std::istreambuf_iterator<char>(whole), {});
  }
  // Half of a real PNG still begins with a valid signature, so this one fails during decoding,
  // while the text file is not recognised as a picture at all.
  std::ofstream(art_ / "trainGame/t/cut.png", std::ios::binary)
      << truncated.substr(0, truncated.size() / 2);
  for (const char* name : {"trainGame/t/notes.png", "trainGame/t/cut.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(BasicLayer::addPicAtCenter(1, 1, 0, 5, name, layer_.get(), 0), nullptr);
    EXPECT_EQ(game_.log().count(std::string("image not found :") + name), 1u);
    EXPECT_EQ(game_.log().count("cannot decode " + (art_ / name).string() + ": "), 1u);
  }
  BasicLayer::addPicAtCenter(1, 1, 0, 5, "trainGame/t/none.png", layer_.get(), 0);
  EXPECT_TRUE(game_.log().contains("image not found :trainGame/t/none.png"));
  EXPECT_EQ(game_.log().count("cannot decode"), 2u) << "a missing file has nothing to decode";
}

TEST_F(BasicLayerTest, AnimationWithoutItsFirstFrameLogsThatFileAndAddsNothing) {
  EXPECT_EQ(layer_->addAnimate(0, 0, 0, 77, "trainGame/t/gone", 4, 1, 1, false, layer_.get(),
                               layer_.get(), 0),
            nullptr);
  EXPECT_TRUE(game_.log().contains("image not found :trainGame/t/gone1.png"));
  EXPECT_EQ(layer_->getChildByTag(77), nullptr);
  // Four frames at this delay would take 0.4 s, so a second is enough for a stray end callback to
  // show up.
  game_.advance(1);
  EXPECT_TRUE(layer_->endedTags.empty());
}

TEST_F(BasicLayerTest, ParticleEffectPlacedOrMissingLogged) {
  // Emission of 0.2 s plus a particle life of 0.3 s ends the effect after about half a second,
  // well within the two seconds advanced below. The texture it names is the fixture's pic.png in
  // the same folder.
  std::ofstream(art_ / "trainGame/t/burst.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>20</integer>
<key>duration</key><real>0.2</real>
<key>particleLifespan</key><real>0.3</real>
<key>speed</key><real>50</real>
<key>startParticleSize</key><real>8</real>
<key>textureFileName</key><string>pic.png</string>
</dict></plist>)";
  auto effect = BasicLayer::addParticleSystemQuad(50, 60, 4, 501, "trainGame/t/burst.plist",
                                                  layer_.get(), layer_.get(), 1);
  ASSERT_TRUE(effect);
  // The last argument, 1, makes y count from the top: 768 - 60 = 708.
  EXPECT_EQ(effect->position(), engine::Vec2(50, 708));
  EXPECT_EQ(layer_->getChildByTag(501), effect);
  game_.advance(2);
  EXPECT_EQ(layer_->getChildByTag(501), nullptr); // removed itself when finished

  EXPECT_EQ(BasicLayer::addParticleSystemQuad(0, 0, 0, 502, "trainGame/t/none.plist", layer_.get(),
                                              layer_.get(), 0),
            nullptr);
  EXPECT_TRUE(game_.log().contains("image not found :trainGame/t/none.plist"));
}

TEST_F(BasicLayerTest, UnloadMusicUnloadsTheTwentyNarrationClips) {
  // The audio engine is shared and keeps its requests, so earlier ones are dropped before
  // counting.
  engine::AudioEngine::instance().clearHistory();
  BasicLayer::unloadMusic();
  std::vector<std::string> unloaded;
  for (const auto& request : game_.audio())
    if (request.kind == engine::AudioRequest::Kind::UnloadEffect) unloaded.push_back(request.path);
  ASSERT_EQ(unloaded.size(), 20u);
  EXPECT_EQ(unloaded.front(), "trainGame/music/002_01.mp3");
  // The order matters as well as the number: four clips come before the first one of 003.
  EXPECT_EQ(unloaded[4], "trainGame/music/003_01.mp3");
  EXPECT_EQ(unloaded.back(), "trainGame/music/007_04.mp3");
}

} // namespace
