#include "engine/menu.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/log.hpp"
#include "engine/touch_answer.hpp"
#include "engine/touch_area.hpp"

namespace engine {

namespace {

// A held button sinks in a little about its middle, on the frame the finger lands. Only its
// pictures shrink: the button's own box, which the touch is tested against, stays as it is.
constexpr float kPressedScale = kPressScale;

void pressPictures(MenuItemImage& item, float scale) {
  const Size size = item.contentSize();
  for (const SpritePtr& picture : {item.normalImage(), item.selectedImage()}) {
    if (!picture) continue;
    picture->setScale(scale);
    picture->setPosition(size.width * (1 - scale) / 2, size.height * (1 - scale) / 2);
  }
}

} // namespace

// --- MenuItemImage ----------------------------------------------------------

MenuItemImage::MenuItemImage() { anchor_ = {0.5f, 0.5f}; }

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalImage,
                                                     const std::string& selectedImage,
                                                     Callback onPress) {
  auto normal = Sprite::create(normalImage);
  if (!normal) return nullptr;
  SpritePtr pressed;
  if (!selectedImage.empty()) {
    pressed = Sprite::create(selectedImage);
    if (!pressed) log("image not found :%s", selectedImage.c_str());
  }
  // Without a pressed picture the button keeps its normal look while held.
  if (!pressed) pressed = Sprite::create(normalImage);

  auto item = std::make_shared<MenuItemImage>();
  item->setContentSize(normal->contentSize());
  for (const auto& picture : {normal, pressed}) {
    picture->setAnchorPoint({0, 0});
    picture->setPosition(0, 0);
    item->addChild(picture);
  }
  pressed->setVisible(false);
  item->normal_ = std::move(normal);
  item->selectedSprite_ = std::move(pressed);
  item->onPress_ = std::move(onPress);
  return item;
}

void MenuItemImage::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) unselected();
}

void MenuItemImage::selected() {
  selected_ = true;
  if (normal_) normal_->setVisible(false);
  if (selectedSprite_) selectedSprite_->setVisible(true);
  pressPictures(*this, kPressedScale);
}

void MenuItemImage::unselected() {
  selected_ = false;
  if (normal_) normal_->setVisible(true);
  if (selectedSprite_) selectedSprite_->setVisible(false);
  pressPictures(*this, 1);
}

void MenuItemImage::activate() {
  if (!enabled_ || !onPress_) return;
  // The press may remove this button, or the whole scene's content: keep both for the call.
  auto self = weak_from_this().lock();
  const Callback press = onPress_;
  press(this);
}

// --- Menu -------------------------------------------------------------------

std::shared_ptr<Menu> Menu::create() {
  auto menu = std::make_shared<Menu>();
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  menu->setContentSize(Director::instance().winSize());
  return menu;
}

std::shared_ptr<Menu> Menu::createWithItem(const MenuItemPtr& item) {
  auto menu = create();
  if (item) menu->addChild(item);
  return menu;
}

namespace {

MenuItemImage* usableItem(const Node* node) {
  auto* item = dynamic_cast<const MenuItemImage*>(node);
  return item && item->isEnabled() && item->isVisible() ? const_cast<MenuItemImage*>(item)
                                                        : nullptr;
}

// The item's picture in world points.
Rect worldBox(const MenuItemImage& item) {
  const Transform toWorld = item.nodeToWorldTransform();
  const Size size = item.contentSize();
  const Vec2 a = toWorld.apply({0, 0}), b = toWorld.apply({size.width, size.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Every button on stage with the menu: a touch between buttons of different menus (a pad
// whose keys are each their own menu) belongs to the nearest of all of them.
void collectButtons(const Node& node, std::vector<MenuItemImage*>& found) {
  if (!node.isVisible()) return;
  for (const auto& child : node.children()) {
    if (auto* item = usableItem(child.get())) {
      if (dynamic_cast<const Menu*>(&node)) found.push_back(item);
      continue;
    }
    collectButtons(*child, found);
  }
}

} // namespace

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
  const auto& items = children();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* item = usableItem(it->get());
    if (!item) continue;
    const Size size = item->contentSize();
    if (Rect(0, 0, size.width, size.height).containsPoint(item->convertToNodeSpace(worldPoint)))
      return item;
  }
  // Off every picture of this menu: the button whose grown touch area holds the point, the
  // nearest one where areas meet (the keys of a pad stand closer than a finger is wide); a
  // touch on another menu's picture, or nearer another menu's button, is that menu's.
  const Node* root = this;
  while (root->parent()) root = root->parent();
  std::vector<MenuItemImage*> buttons;
  collectButtons(*root, buttons);
  MenuItemImage* nearest = nullptr;
  float nearestDistance = 0;
  for (auto* button : buttons) {
    const Rect box = worldBox(*button);
    if (box.containsPoint(worldPoint)) return button->parent() == this ? button : nullptr;
    if (!touchArea(box).containsPoint(worldPoint)) continue;
    const float dx = worldPoint.x - box.midX(), dy = worldPoint.y - box.midY();
    const float distance = dx * dx + dy * dy;
    if (!nearest || distance < nearestDistance) {
      nearest = button;
      nearestDistance = distance;
    }
  }
  return nearest && nearest->parent() == this ? nearest : nullptr;
}

std::shared_ptr<MenuItemImage> Menu::release(int touchId) {
  auto found = std::find_if(holds_.begin(), holds_.end(),
                            [touchId](const Hold& hold) { return hold.touchId == touchId; });
  if (found == holds_.end()) return nullptr;
  auto held = found->item.lock();
  holds_.erase(found);
  // Another finger still on the same button keeps it looking pressed.
  const bool stillHeld = std::any_of(holds_.begin(), holds_.end(), [&](const Hold& hold) {
    return held && hold.item.lock() == held;
  });
  if (held && !stillHeld) held->unselected();
  return held;
}

void Menu::onEnter() {
  Node::onEnter();
  if (!listener_) {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The dispatcher calls these only while this menu is alive and on stage.
    listener_->onTouchBegan = [this](const Touch& touch) {
      if (!enabled_ || !isVisibleOnStage()) return false;
      MenuItemImage* item = itemAt(touch.location);
      if (!item) return false;
      release(touch.id);
      holds_.push_back(
          {touch.id, std::static_pointer_cast<MenuItemImage>(item->shared_from_this())});
      item->selected();
      return true;
    };
    listener_->onTouchMoved = [this](const Touch& touch) {
      auto found = std::find_if(holds_.begin(), holds_.end(),
                                [&](const Hold& hold) { return hold.touchId == touch.id; });
      if (found == holds_.end()) return;
      auto held = found->item.lock();
      if (!held) return;
      // The held button looks pressed only while the finger is on it.
      if (itemAt(touch.location) == held.get())
        held->selected();
      else
        held->unselected();
    };
    listener_->onTouchEnded = [this](const Touch& touch) {
      auto held = release(touch.id);
      if (!held) return;
      if (enabled_ && held->parent() == this && itemAt(touch.location) == held.get())
        held->activate();
    };
    listener_->onTouchCancelled = [this](const Touch& touch) { release(touch.id); };
  }
  Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::onExit() {
  Node::onExit();
  if (listener_) Director::instance().eventDispatcher().removeEventListener(listener_);
  for (const Hold& hold : holds_)
    if (auto held = hold.item.lock()) held->unselected();
  holds_.clear();
}

} // namespace engine
