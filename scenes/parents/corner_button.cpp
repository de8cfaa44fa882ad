/*
 * Puts a touchable sprite on a host node and turns a long press on it into ParentsCorner::open. A
 * touch that begins inside starts a one-shot timer on the sprite; sliding off, lifting or
 * cancelling unschedules it, and the corner opens when the timer runs out. The handlers hold the
 * sprite weakly but the host as a plain pointer, so the host must outlive the timer.
 */
#include "scenes/parents/corner_button.hpp"

#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/log.hpp"

namespace parents {

namespace {

constexpr const char* kButtonPicture = "trainGame/parents/parents_button.png";
constexpr const char* kPressedPicture = "trainGame/parents/parents_button_select.png";
constexpr const char* kHoldTimer = "parentsHold";
// Over the hub's map and shop, under the corner itself.
constexpr int kButtonZ = 9000;

void showPicture(engine::Sprite& button, const char* path) {
  if (auto texture = engine::Director::instance().textureCache().addImage(path))
    button.setTexture(texture);
}

} // namespace

engine::SpritePtr addCornerButton(engine::Node& host, ParentsCorner::Closed onClosed) {
  auto button = engine::Sprite::create(kButtonPicture);
  // The touch test uses the bounding box, so a sprite without a picture is given a size by hand.
  if (!button) {
    engine::log("image not found :%s", kButtonPicture);
    button = engine::Sprite::create();
    button->setContentSize({48, 48});
  }
  button->setPosition(kCornerButtonPoint);
  // Quiet: half see-through, so it does not call to a child.
  button->setOpacity(150);
  host.addChild(button, kButtonZ, kCornerButtonTag);

  std::weak_ptr<engine::Sprite> weakButton = button;
  engine::Node* hostNode = &host;
  auto stopHolding = [weakButton] {
    auto held = weakButton.lock();
    if (!held) return;
    held->unschedule(kHoldTimer);
    showPicture(*held, kButtonPicture);
  };
  auto listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Touches inside are the button's alone, so a tap there never reaches the hub.
  auto inside = [weakButton](engine::Vec2 location) {
    auto held = weakButton.lock();
    return held && held->isVisibleOnStage() && held->parent() &&
           held->boundingBox().containsPoint(held->parent()->convertToNodeSpace(location));
  };
  listener->onTouchBegan = [weakButton, inside, hostNode, onClosed](const engine::Touch& touch) {
    // A true inside() means the button is alive, so the pointer locked below is used without a
    // check. An open corner refuses a second hold.
    if (!inside(touch.location) || ParentsCorner::current()) return false;
    auto held = weakButton.lock();
    showPicture(*held, kPressedPicture);
    held->scheduleOnce(kHoldTimer, kHoldSeconds, [weakButton, hostNode, onClosed](float) {
      auto pressed = weakButton.lock();
      if (!pressed) return;
      showPicture(*pressed, kButtonPicture);
      ParentsCorner::open(*hostNode, onClosed);
    });
    return true;
  };
  listener->onTouchMoved = [inside, stopHolding](const engine::Touch& touch) {
    // Sliding off ends the hold for good: only onTouchBegan starts the timer, so coming back
    // within the same touch does nothing.
    if (!inside(touch.location)) stopHolding();
  };
  listener->onTouchEnded = [stopHolding](const engine::Touch&) { stopHolding(); };
  listener->onTouchCancelled = [stopHolding](const engine::Touch&) { stopHolding(); };
  engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(
      listener, button.get());
  return button;
}

} // namespace parents
