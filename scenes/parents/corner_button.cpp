#include "scenes/parents/corner_button.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/log.hpp"

namespace parents {

namespace {

constexpr const char* kButtonPicture = "trainGame/parents/parents_button.png";
constexpr const char* kPressedPicture = "trainGame/parents/parents_button_select.png";
constexpr const char* kHoldTimer = "parentsHold";
constexpr const char* kRingTimer = "parentsRing";
// Over the hub's map and shop, under the corner itself.
constexpr int kButtonZ = 9000;
// The ring: white dots with a dark rim, readable over the map, the carriage and the shop.
constexpr int kDotPixels = 10;
constexpr float kRingGap = 0; // the dots ride on the button's rim, within the screen

// One round dot, drawn here so that the ring needs no picture of the art.
engine::TexturePtr dotTexture() {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kDotPixels, kDotPixels, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  const float middle = kDotPixels / 2.0f;
  for (int y = 0; y < kDotPixels; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < kDotPixels; ++x) {
      const float away = std::hypot(x + 0.5f - middle, y + 0.5f - middle);
      const Uint8 alpha = away > middle ? 0 : away > middle - 1 ? 128 : 255;
      const Uint8 light = away > middle - 2 ? 60 : 255;
      row[x] = SDL_MapRGBA(surface->format, light, light, light, alpha);
    }
  }
  return engine::Texture::fromSurface(surface);
}

// The ring's dots around the button, clockwise from the top, all hidden until held.
engine::NodePtr addHoldRing(engine::Node& host, const engine::Sprite& button) {
  auto ring = engine::Node::create();
  ring->setPosition(button.position());
  ring->setVisible(false);
  const engine::Size size = button.contentSize();
  const float radius = std::max(size.width, size.height) / 2 + kRingGap;
  const auto dot = dotTexture();
  for (int i = 0; dot && i < kHoldRingDots; ++i) {
    const float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) /
                        static_cast<float>(kHoldRingDots);
    auto sprite = engine::Sprite::createWithTexture(dot);
    sprite->setPosition({radius * std::sin(angle), radius * std::cos(angle)});
    sprite->setVisible(false);
    ring->addChild(sprite, 0, i);
  }
  host.addChild(ring, kButtonZ + 1, kHoldRingTag);
  return ring;
}

// Shows as many dots as the share of the hold that has passed.
void fillRing(engine::Node& ring, float held) {
  const int shown = static_cast<int>(
      std::ceil(std::clamp(held / kHoldSeconds, 0.0f, 1.0f) * static_cast<float>(kHoldRingDots)));
  for (const auto& dot : ring.children()) dot->setVisible(dot->tag() < shown);
}

void showPicture(engine::Sprite& button, const char* path) {
  if (auto texture = engine::Director::instance().textureCache().addImage(path))
    button.setTexture(texture);
}

} // namespace

engine::SpritePtr addCornerButton(engine::Node& host, ParentsCorner::Closed onClosed) {
  auto button = engine::Sprite::create(kButtonPicture);
  if (!button) {
    engine::log("image not found :%s", kButtonPicture);
    button = engine::Sprite::create();
    button->setContentSize({48, 48});
  }
  button->setPosition(kCornerButtonPoint);
  // Quiet: half see-through, so it does not call to a child.
  button->setOpacity(150);
  host.addChild(button, kButtonZ, kCornerButtonTag);
  std::weak_ptr<engine::Node> weakRing = addHoldRing(host, *button);

  std::weak_ptr<engine::Sprite> weakButton = button;
  engine::Node* hostNode = &host;
  auto hideRing = [weakRing] {
    if (auto ring = weakRing.lock()) ring->setVisible(false);
  };
  auto stopHolding = [weakButton, hideRing] {
    auto held = weakButton.lock();
    if (!held) return;
    held->unschedule(kHoldTimer);
    held->unschedule(kRingTimer);
    hideRing();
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
  listener->onTouchBegan = [weakButton, weakRing, hideRing, inside, hostNode,
                            onClosed](const engine::Touch& touch) {
    if (!inside(touch.location) || ParentsCorner::current()) return false;
    auto held = weakButton.lock();
    showPicture(*held, kPressedPicture);
    if (auto ring = weakRing.lock()) {
      ring->setPosition(held->position());
      fillRing(*ring, 0);
      ring->setVisible(true);
      auto heldFor = std::make_shared<float>(0.0f);
      held->schedule(kRingTimer, 0, [weakRing, heldFor](float dt) {
        *heldFor += dt;
        if (auto shown = weakRing.lock()) fillRing(*shown, *heldFor);
      });
    }
    held->scheduleOnce(kHoldTimer, kHoldSeconds, [weakButton, hideRing, hostNode, onClosed](float) {
      auto pressed = weakButton.lock();
      if (!pressed) return;
      pressed->unschedule(kRingTimer);
      hideRing();
      showPicture(*pressed, kButtonPicture);
      ParentsCorner::open(*hostNode, onClosed);
    });
    return true;
  };
  listener->onTouchMoved = [inside, stopHolding](const engine::Touch& touch) {
    if (!inside(touch.location)) stopHolding();
  };
  listener->onTouchEnded = [stopHolding](const engine::Touch&) { stopHolding(); };
  listener->onTouchCancelled = [stopHolding](const engine::Touch&) { stopHolding(); };
  engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(
      listener, button.get());
  return button;
}

} // namespace parents
