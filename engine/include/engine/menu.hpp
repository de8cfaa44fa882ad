#pragma once
// Image buttons. A menu claims and swallows a touch that begins on one of its
// enabled items, so the scene's own touch listener never sees button taps.
// The item shows its selected picture, pressed in a little, while held and fires when the touch
// ends on it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.hpp"

namespace engine {

class EventListenerTouchOneByOne;

class MenuItemImage : public Node {
public:
  using Callback = std::function<void(MenuItemImage* sender)>;

  // None when the normal picture cannot be loaded. A missing selected picture
  // is logged and the normal one is shown while held instead.
  static std::shared_ptr<MenuItemImage> create(const std::string& normalImage,
                                               const std::string& selectedImage, Callback onPress);
  MenuItemImage(); // middle anchor

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(Callback onPress) { onPress_ = std::move(onPress); }

  // Used by the menu's touch handling.
  void selected();
  void unselected();
  void activate();

  const SpritePtr& normalImage() const { return normal_; }
  const SpritePtr& selectedImage() const { return selectedSprite_; }

private:
  SpritePtr normal_;
  SpritePtr selectedSprite_;
  Callback onPress_;
  bool enabled_ = true;
  bool selected_ = false;
};
using MenuItemPtr = std::shared_ptr<MenuItemImage>;

class Menu : public Node {
public:
  // Anchor (0, 0) at (0, 0), the size of the design area: item positions are in the parent's
  // points.
  static std::shared_ptr<Menu> create();
  static std::shared_ptr<Menu> createWithItem(const MenuItemPtr& item);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  void onEnter() override;
  void onExit() override;

private:
  // The button a finger landed on, one per finger: small hands press two at once.
  struct Hold {
    int touchId;
    std::weak_ptr<MenuItemImage> item;
  };
  MenuItemImage* itemAt(Vec2 worldPoint) const;
  std::shared_ptr<MenuItemImage> release(int touchId);
  bool enabled_ = true;
  std::shared_ptr<EventListenerTouchOneByOne> listener_;
  std::vector<Hold> holds_;
};
using MenuPtr = std::shared_ptr<Menu>;

} // namespace engine
