/*
 * Drives a horizontal scroll view of 1024 by 768 points over content 1350 wide, laid over a layer
 * whose own listener swallows touches. The tests send touches straight to the director's
 * dispatcher, then read the view's offset, its dragging state, the notices its delegate got and
 * the touches the layer heard. A gesture has to begin with a began touch, because that sets the
 * point from which the first move is measured. The last test instead draws the scene into a
 * software canvas and reads pixels back.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

#include "engine/events.hpp"
#include "engine/renderer.hpp"
#include "engine/scroll_view.hpp"
#include "engine/sprite.hpp"
#include "engine/view.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::ScrollView;
using engine::Touch;
using engine::Vec2;
using engine_test::EngineTest;

// Keeps the offset seen at each notice, so a test can check how many notices came as well as their
// values.
class Counter : public engine::ScrollViewDelegate {
public:
  void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->contentOffset()); }
  void scrollViewDidZoom(ScrollView*) override { ++zooms; }
  std::vector<Vec2> offsets;
  int zooms = 0;
};

class Scrolling : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = startScene();
    layer_ = std::make_shared<engine::Layer>();
    scene_->addChild(layer_);
    // Like the hub: its own listener claims and swallows every touch that reaches it.
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Since this listener swallows touches, the drags in these tests can only work if the view
    // hears a touch before the layer does.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](const Touch&) {
      ++sceneBegan_;
      return true;
    };
    listener->onTouchEnded = [this](const Touch&) { ++sceneEnded_; };
    director().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer_.get());

    auto content = engine::Node::create();
    // The content is 326 points wider than the view and exactly as tall, so it has room to move
    // sideways and none to move up or down.
    content->setContentSize({1350, 768});
    view_ = ScrollView::create({1024, 768}, content);
    view_->setDirection(ScrollView::Direction::Horizontal);
    view_->setDelegate(delegate_);
    layer_->addChild(view_, 610, 620);
  }

  void began(Vec2 at) {
    // The first move after this touch reports the point stored here as its previous place.
    last_ = at;
    director().eventDispatcher().dispatchTouchBegan({0, at, at, at});
  }
  void moved(Vec2 at) {
    // The old `last_` goes out with the touch before it is overwritten; in the other order every
    // move would have a length of zero.
    director().eventDispatcher().dispatchTouchMoved({0, at, last_, start_});
    last_ = at;
  }
  void ended(Vec2 at) { director().eventDispatcher().dispatchTouchEnded({0, at, last_, start_}); }
  // From one point to another in ten moves.
  void drag(Vec2 from, Vec2 to) {
    start_ = from;
    began(from);
    // A drag from (600, 400) to (500, 300) becomes ten moves of (-10, -10). Each point is worked
    // out from the start and not from the one before, so rounding does not add up.
    for (int i = 1; i <= 10; ++i) moved(from + (to - from) * (static_cast<float>(i) / 10));
    ended(to);
  }

  engine::ScenePtr scene_;
  std::shared_ptr<engine::Layer> layer_;
  std::shared_ptr<ScrollView> view_;
  std::shared_ptr<Counter> delegate_ = std::make_shared<Counter>();
  int sceneBegan_ = 0, sceneEnded_ = 0;
  Vec2 last_, start_;
};

TEST_F(Scrolling, OffsetStaysBetweenTheEndsOfTheContent) {
  EXPECT_EQ(view_->contentSize(), engine::Size(1350, 768));
  // The lowest offset is the view size less the content size: 1024 - 1350 = -326 across and 768 -
  // 768 = 0 down.
  EXPECT_EQ(view_->minContainerOffset(), Vec2(-326, 0));
  EXPECT_EQ(view_->maxContainerOffset(), Vec2(0, 0));
  view_->setContentOffset({-500, 50});
  EXPECT_EQ(view_->contentOffset(), Vec2(-326, 0));
  view_->setContentOffset({80, 0});
  EXPECT_EQ(view_->contentOffset(), Vec2(0, 0));
  view_->setContentOffset({0, 0}); // no change, no notice
  // Notices carry the offset after it was held to its range: -500 is recorded as -326 and 80 as 0.
  EXPECT_EQ(delegate_->offsets, (std::vector<Vec2>{{-326, 0}, {0, 0}}));
  EXPECT_EQ(view_->container()->position(), view_->contentOffset());
}

TEST_F(Scrolling, ContentSmallerThanTheViewDoesNotMove) {
  view_->setContentSize({500, 300});
  // View less content would give 1024 - 500 = 524 here, a minimum above the maximum of 0, so the
  // range closes to the single offset (0, 0).
  EXPECT_EQ(view_->minContainerOffset(), Vec2(0, 0));
  view_->setContentOffset({-100, -100});
  EXPECT_EQ(view_->contentOffset(), Vec2(0, 0));
}

TEST_F(Scrolling, DraggingMovesAlongTheAllowedDirectionAndNotifies) {
  // The finger moves 100 points left and 100 down, but only the sideways part counts in a
  // horizontal view.
  drag({600, 400}, {500, 300});
  EXPECT_EQ(view_->contentOffset(), Vec2(-100, 0));
  EXPECT_FALSE(delegate_->offsets.empty());
  EXPECT_EQ(delegate_->offsets.back(), Vec2(-100, 0));
  // Another 500 points left would lead to -600.
  drag({600, 400}, {100, 400});
  EXPECT_EQ(view_->contentOffset(), Vec2(-326, 0)) << "held at the end of the content";
  // The way back counts from the held offset: -326 + 200 = -126. If the overshoot to -600 were
  // remembered, the content would not move at all.
  drag({100, 400}, {300, 400});
  EXPECT_EQ(view_->contentOffset(), Vec2(-126, 0));
  EXPECT_EQ(delegate_->zooms, 0);
}

TEST_F(Scrolling, ItClaimsWithoutSwallowingSoTheSceneStillSeesTheTap) {
  drag({600, 400}, {500, 400});
  EXPECT_EQ(sceneBegan_, 1);
  EXPECT_EQ(sceneEnded_, 1);
  began({300, 300});
  // Dragging is reported as soon as the touch is claimed, before it has moved.
  EXPECT_TRUE(view_->isDragging());
  ended({300, 300});
  EXPECT_FALSE(view_->isDragging());
  EXPECT_EQ(sceneEnded_, 2);
}

TEST_F(Scrolling, SecondFingerNeitherJumpsNorStopsTheDrag) {
  auto& dispatcher = director().eventDispatcher();
  // The last two fields of a touch are its previous point and its starting point; here both get
  // `before`.
  const auto touch = [](int id, Vec2 at, Vec2 before) { return Touch{id, at, before, before}; };
  dispatcher.dispatchTouchBegan(touch(1, {600, 400}, {600, 400}));
  dispatcher.dispatchTouchMoved(touch(1, {580, 400}, {600, 400}));
  // A second finger lands far away and lifts again while the first one drags on.
  dispatcher.dispatchTouchBegan(touch(2, {100, 300}, {100, 300}));
  // Were the second finger's (100, 300) taken as the previous point, this move to 560 would read
  // as a jump of 460 to the right.
  dispatcher.dispatchTouchMoved(touch(1, {560, 400}, {580, 400}));
  EXPECT_EQ(view_->contentOffset(), Vec2(-40, 0));
  // Lifting finger 2 must leave finger 1's drag alone, so the next move still adds its 20 points.
  dispatcher.dispatchTouchEnded(touch(2, {100, 300}, {100, 300}));
  dispatcher.dispatchTouchMoved(touch(1, {540, 400}, {560, 400}));
  EXPECT_EQ(view_->contentOffset(), Vec2(-60, 0));
  EXPECT_TRUE(view_->isDragging());
  dispatcher.dispatchTouchEnded(touch(1, {540, 400}, {560, 400}));
  EXPECT_FALSE(view_->isDragging());
  EXPECT_EQ(sceneBegan_, 2) << "the scene still hears both fingers";
}

TEST_F(Scrolling, ShakyTapIsNotADrag) {
  // The finger ends 4 points across and 2 up from where it landed, too little to count as a drag,
  // so not even one notice is sent.
  drag({600, 400}, {604, 402});
  EXPECT_EQ(view_->contentOffset(), Vec2(0, 0));
  EXPECT_TRUE(delegate_->offsets.empty());
}

TEST_F(Scrolling, TouchOffTheViewportOrWithTouchOffIsNotClaimed) {
  view_->setViewSize({400, 300});
  // The viewport now reaches from (100, 100) to (500, 400): the first drag starts outside it, the
  // later ones at (300, 200) inside.
  view_->setPosition(100, 100);
  drag({700, 600}, {600, 600});
  EXPECT_FALSE(view_->isDragging());
  EXPECT_TRUE(delegate_->offsets.empty());
  view_->setTouchEnabled(false);
  drag({300, 200}, {200, 200});
  EXPECT_TRUE(delegate_->offsets.empty());
  // The same drag works once touch is on again, which shows that the switch stopped it and not the
  // place.
  view_->setTouchEnabled(true);
  drag({300, 200}, {200, 200});
  EXPECT_EQ(view_->contentOffset(), Vec2(-100, 0));
}

TEST_F(Scrolling, ViewportAndContainerArePlacedByTheirCornersWhateverTheirAnchors) {
  // If the anchor counted, a view at (0, 0) would have its corner at (-512, -384).
  view_->setAnchorPoint({0.5f, 0.5f});
  view_->container()->setAnchorPoint({0.5f, 0.5f});
  view_->setPosition(0, 0);
  EXPECT_EQ(view_->boundingBox(), engine::Rect(0, 0, 1024, 768));
  view_->setContentOffset({-100, 0});
  // A card at (224, 376) of the content is seen 100 points further left.
  EXPECT_EQ(view_->container()->convertToWorldSpace({224, 376}), Vec2(124, 376));
}

TEST_F(Scrolling, DrawingIsClippedToTheViewport) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(sdl);
  auto picture = engine::Sprite::create(makePicture("trainGame/wide.png", 300, 300));
  ASSERT_TRUE(picture);
  picture->setAnchorPoint({0, 0});
  view_->container()->addChild(picture);
  view_->setViewSize({100, 100});
  // The viewport covers (100, 100) to (200, 200) while the picture reaches on to (400, 400), so
  // (250, 250) lies in the picture but outside the viewport.
  view_->setPosition(100, 100);
  engine::View window("test");
  {
    // The block ends the engine's renderer before the pixels are read and before the SDL renderer
    // under it is destroyed.
    engine::Renderer renderer(sdl, window);
    renderer.clear();
    director().drawScene(renderer);
  }
  // Surface rows count from the top and design points from the bottom, so y = 150 is row 617; a
  // pixel takes four bytes, red first.
  auto lit = [&](int x, int y) {
    const auto* pixel =
        static_cast<const uint8_t*>(surface->pixels) + (767 - y) * surface->pitch + x * 4;
    return pixel[0] == 255;
  };
  EXPECT_TRUE(lit(150, 150));
  EXPECT_FALSE(lit(250, 250)) << "the rest of the content is cut off";
  EXPECT_FALSE(lit(50, 150));
  // SDL frees a renderer's textures along with it, so the engine has to let go of them first. The
  // surface goes last because the software renderer draws into it.
  engine::Texture::releaseRendererTextures(sdl);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

} // namespace
