/*
 * Plays touches at chosen points over menu buttons and checks which button fires, which picture it
 * shows while held, and when the touch falls through to the scene. The fixture puts a layer with a
 * listener of its own on a running scene, and the menus are added as children of that layer. A
 * press adds the button's tag to presses_, and a touch the menus let through raises sceneTouches_,
 * so the two together tell where a touch went.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/menu.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::Menu;
using engine::MenuItemImage;
using engine::Touch;
using engine::Vec2;
using engine_test::EngineTest;

class Menus : public EngineTest {
protected:
  void SetUp() override {
    // Must come first: it resets the director and sets up the temporary asset root into which
    // makePicture writes.
    EngineTest::SetUp();
    scene_ = startScene();
    layer_ = std::make_shared<engine::Layer>();
    scene_->addChild(layer_);
    // The scene's own listener claims and swallows every touch that reaches it.
    sceneListener_ = engine::EventListenerTouchOneByOne::create();
    sceneListener_->setSwallowTouches(true);
    sceneListener_->onTouchBegan = [this](const Touch&) {
      ++sceneTouches_;
      return true;
    };
    // Tied to the layer, whose child menus are drawn above it, so the menus are asked before this
    // listener.
    director().eventDispatcher().addEventListenerWithSceneGraphPriority(sceneListener_,
                                                                        layer_.get());
    normal_ = makePicture("trainGame/btn.png", 60, 40);
    selected_ = makePicture("trainGame/btn_sel.png", 60, 40);
  }

  // A button centred on (200, 200) of the layer, in a menu of its own.
  std::shared_ptr<MenuItemImage> addButton(int tag = 4) {
    auto item = MenuItemImage::create(
        normal_, selected_, [this](MenuItemImage* sender) { presses_.push_back(sender->tag()); });
    // The tag is used twice: on the item it is what a press records, and on the menu, given to
    // addChild below, it lets a test find the menu with getChildByTag.
    item->setTag(tag);
    auto menu = Menu::createWithItem(item);
    item->setPosition(200, 200);
    layer_->addChild(menu, 1, tag);
    return item;
  }

  // These helpers always use id 0, so they play a single finger; a test with two fingers builds
  // its own touches.
  void began(Vec2 at) { director().eventDispatcher().dispatchTouchBegan({0, at, at, at}); }
  void moved(Vec2 at) { director().eventDispatcher().dispatchTouchMoved({0, at, at, at}); }
  void ended(Vec2 at) { director().eventDispatcher().dispatchTouchEnded({0, at, at, at}); }
  void tap(Vec2 at) {
    began(at);
    ended(at);
  }

  engine::ScenePtr scene_;
  std::shared_ptr<engine::Layer> layer_;
  std::shared_ptr<engine::EventListenerTouchOneByOne> sceneListener_;
  std::string normal_, selected_;
  int sceneTouches_ = 0;
  std::vector<int> presses_;
};

TEST_F(Menus, TapOnAButtonPressesItAndTheSceneNeverSeesIt) {
  addButton(4);
  tap({200, 200});
  // The picture covers 170 to 230 by 180 to 220, so this is one point inside on both axes.
  tap({171, 181}); // near the corner, still on the picture
  EXPECT_EQ(presses_, (std::vector<int>{4, 4}));
  EXPECT_EQ(sceneTouches_, 0);
  // Beside the 60 by 40 picture but within the 96 points a small finger needs: still a press.
  tap({240, 200});
  tap({200, 246});
  EXPECT_EQ(presses_, (std::vector<int>{4, 4, 4, 4}));
  EXPECT_EQ(sceneTouches_, 0);
  // 96 points centred on 200 reach to 248: 246 above was still a press, while 250 is outside and
  // goes to the scene.
  tap({250, 200});
  EXPECT_EQ(sceneTouches_, 1);
  EXPECT_EQ(presses_.size(), 4u);
}

TEST_F(Menus, WhereTwoButtonsReachOverEachOtherTheNearerOneIsPressed) {
  // Two keys 60 points apart: their touch areas meet between them.
  addButton(1); // at (200, 200)
  auto second = addButton(2);
  // The touch areas run from 152 to 248 and from 212 to 308, so they overlap between 212 and 248.
  // A tap at 236 is 36 from the first centre and 24 from the second; 224 is the mirror image.
  second->setPosition({200, 260});
  tap({200, 236}); // on neither picture, nearer the second
  tap({200, 224}); // on neither picture, nearer the first
  EXPECT_EQ(presses_, (std::vector<int>{2, 1}));
}

TEST_F(Menus, MenuSitsAtTheOriginSoItemsUseTheirParentsPoints) {
  auto menu = Menu::create();
  EXPECT_EQ(menu->anchorPoint(), Vec2(0, 0));
  EXPECT_EQ(menu->position(), Vec2(0, 0));
  auto item = addButton();
  EXPECT_EQ(item->anchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(item->contentSize(), engine::Size(60, 40));
  // The anchor is the middle, so the corner is (200 - 30, 200 - 20). With the menu at the origin
  // these are the layer's points too.
  EXPECT_EQ(item->boundingBox(), engine::Rect(170, 180, 60, 40));
}

TEST_F(Menus, HeldButtonShowsItsSelectedPictureOnlyWhileTheFingerIsOnIt) {
  auto item = addButton();
  began({200, 200});
  EXPECT_TRUE(item->isSelected());
  EXPECT_TRUE(item->selectedImage()->isVisible());
  EXPECT_FALSE(item->normalImage()->isVisible());
  // Selection follows the finger while the touch lasts: it goes when the finger leaves and comes
  // back on return, and a release there still counts as one press.
  moved({400, 400});
  EXPECT_FALSE(item->isSelected());
  EXPECT_TRUE(item->normalImage()->isVisible());
  moved({205, 195});
  EXPECT_TRUE(item->isSelected());
  ended({205, 195});
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(presses_.size(), 1u);
}

// The button sinks in about its middle as the finger lands, and only its pictures do: the box a
// release is tested against stays the button's own.
TEST_F(Menus, HeldButtonPressesInAboutItsMiddleWhileItsBoxStaysTheSame) {
  auto item = addButton();
  const engine::Rect box = item->boundingBox();
  began({200, 200});
  const auto& shown = item->selectedImage();
  EXPECT_LT(shown->scale(), 1.0f);
  EXPECT_GT(shown->scale(), 0.8f);
  // This box is in the button's own space, so its middle is (30, 20) and not (200, 200).
  const engine::Rect pressed = shown->boundingBox();
  EXPECT_FLOAT_EQ(pressed.midX(), 30); // the middle of the 60 by 40 button
  EXPECT_FLOAT_EQ(pressed.midY(), 20);
  EXPECT_EQ(item->boundingBox(), box);
  // At the very rim of the button, outside the shrunk picture, the release still presses it.
  ended({box.maxX(), box.maxY()});
  EXPECT_EQ(presses_.size(), 1u);
  // The shrinking must be undone on release, or the button would stay small after its first press.
  EXPECT_FLOAT_EQ(item->normalImage()->scale(), 1.0f);
  EXPECT_EQ(item->normalImage()->boundingBox(), engine::Rect(0, 0, 60, 40));
}

TEST_F(Menus, ReleasingOffTheButtonPressesNothing) {
  auto item = addButton();
  began({200, 200});
  moved({400, 400});
  ended({400, 400});
  EXPECT_TRUE(presses_.empty());
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(sceneTouches_, 0) << "the touch began on the button, so the menu kept it";
}

TEST_F(Menus, DisabledOrHiddenButtonLetsTheTouchThrough) {
  auto item = addButton(4);
  // The cast is unchecked and relies on addButton having put a Menu under this tag.
  auto menu = std::static_pointer_cast<Menu>(layer_->getChildByTag(4));
  // The obstacles are tried one at a time, each undone before the next, so each tap tests just
  // one: item disabled, menu disabled, item hidden, layer hidden.
  item->setEnabled(false);
  tap({200, 200});
  item->setEnabled(true);
  menu->setEnabled(false);
  tap({200, 200});
  menu->setEnabled(true);
  item->setVisible(false);
  tap({200, 200});
  item->setVisible(true);
  // Hides the button through its ancestor. The layer's own listener still counts this tap, so
  // being hidden stops a menu but not a plain listener.
  layer_->setVisible(false);
  tap({200, 200});
  layer_->setVisible(true);
  EXPECT_TRUE(presses_.empty());
  EXPECT_EQ(sceneTouches_, 4);
  tap({200, 200});
  EXPECT_EQ(presses_.size(), 1u);
}

TEST_F(Menus, TwoFingersOnTwoButtonsPressEachWhereItIsLifted) {
  auto left = addButton(4);
  // Built by hand because addButton gives each button a menu of its own; here one menu has to
  // follow two touches at once.
  auto right = MenuItemImage::create(
      normal_, selected_, [this](MenuItemImage* sender) { presses_.push_back(sender->tag()); });
  right->setTag(5);
  right->setPosition(400, 200);
  std::static_pointer_cast<Menu>(layer_->getChildByTag(4))->addChild(right);
  auto& dispatcher = director().eventDispatcher();
  const auto touch = [](int id, Vec2 at) { return Touch{id, at, at, at}; };
  // A small hand: one finger rests on the left button while another taps the right one.
  dispatcher.dispatchTouchBegan(touch(1, {200, 200}));
  dispatcher.dispatchTouchBegan(touch(2, {400, 200}));
  EXPECT_TRUE(left->isSelected());
  EXPECT_TRUE(right->isSelected());
  dispatcher.dispatchTouchMoved(touch(1, {205, 200}));
  // The second finger lifts first, so 5 is recorded before 4: presses come in the order of
  // lifting, not of landing. The left button must stay held meanwhile.
  dispatcher.dispatchTouchEnded(touch(2, {400, 200}));
  EXPECT_EQ(presses_, (std::vector<int>{5}));
  EXPECT_TRUE(left->isSelected());
  EXPECT_FALSE(right->isSelected());
  dispatcher.dispatchTouchEnded(touch(1, {205, 200}));
  EXPECT_EQ(presses_, (std::vector<int>{5, 4}));
  EXPECT_FALSE(left->isSelected());
  EXPECT_EQ(sceneTouches_, 0);
}

TEST_F(Menus, ButtonDisabledWhileHeldDoesNotFire) {
  auto item = addButton();
  began({200, 200});
  // Deselects at once, without waiting for the next touch event, and the release on the same spot
  // then finds nothing to press.
  item->setEnabled(false);
  EXPECT_FALSE(item->isSelected());
  ended({200, 200});
  EXPECT_TRUE(presses_.empty());
}

TEST_F(Menus, UpperOfTwoOverlappingButtonsTakesTheTap) {
  addButton(4);
  auto upper = MenuItemImage::create(
      normal_, selected_, [this](MenuItemImage* sender) { presses_.push_back(sender->tag()); });
  upper->setTag(5);
  upper->setPosition(220, 200);
  layer_->addChild(Menu::createWithItem(upper), 2, 5);
  // 10 points from both centres, at 200 and 220, so nearness cannot decide; the menu with z 2 wins
  // over the one with z 1.
  tap({210, 200});
  EXPECT_EQ(presses_, (std::vector<int>{5}));
}

TEST_F(Menus, MissingSelectedPictureIsLoggedAndTheNormalOneIsShownWhileHeld) {
  // Must exist before the button is created, since the message is logged during creation.
  engine::LogCapture log;
  auto item = MenuItemImage::create(normal_, "trainGame/none_sel.png", nullptr);
  ASSERT_TRUE(item);
  EXPECT_TRUE(log.contains("image not found :trainGame/none_sel.png"));
  ASSERT_TRUE(item->selectedImage());
  EXPECT_EQ(item->selectedImage()->texture(), item->normalImage()->texture());
}

TEST_F(Menus, MissingNormalPictureGivesNoButton) {
  // Unlike a missing selected picture, this has no fallback: create returns null, so a caller has
  // to check the result.
  EXPECT_EQ(MenuItemImage::create("trainGame/none.png", selected_, nullptr), nullptr);
}

TEST_F(Menus, PressThatRemovesTheWholeContentIsSafe) {
  auto item = MenuItemImage::create(normal_, selected_, [this](MenuItemImage*) {
    presses_.push_back(0);
    // Takes away the menu and the very item whose callback is running, so the code after the
    // callback must not count on either being on the layer.
    layer_->removeAllChildren(true);
  });
  item->setPosition(200, 200);
  layer_->addChild(Menu::createWithItem(item));
  std::weak_ptr<MenuItemImage> weak = item;
  // Drops the test's own reference, so that weak can expire once the layer lets go of the menu.
  item.reset();
  tap({200, 200});
  EXPECT_EQ(presses_.size(), 1u);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(layer_->children().empty());
  // No button is left, but the layer's own listener outlives its children. The count of 1 is this
  // tap, so the first did not reach the scene.
  tap({200, 200});
  EXPECT_EQ(sceneTouches_, 1);
}

TEST_F(Menus, MenuOffStageClaimsNothing) {
  auto item = addButton(4);
  auto menu = layer_->getChildByTag(4);
  // The local pointer keeps the menu alive off stage. Added back below, it takes touches again
  // without being set up anew.
  menu->removeFromParent(false);
  tap({200, 200});
  EXPECT_EQ(sceneTouches_, 1);
  layer_->addChild(menu, 1, 4);
  tap({200, 200});
  EXPECT_EQ(presses_.size(), 1u);
}

} // namespace
