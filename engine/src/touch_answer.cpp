#include "engine/touch_answer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action.hpp"
#include "engine/sprite.hpp"

namespace engine {

namespace {

// A silhouette of the item in its own picture, dark and half see-through, a little below and
// to the right, as if the item hovered over the table.
constexpr Vec2 kShadowOffset{5, -8};
constexpr uint8_t kShadowOpacity = 90;
// The wiggle: three swings of squash and stretch that die away.
constexpr float kWiggleStrength = 0.1f;
constexpr int kWiggleSwings = 3;

// What an item remembers while it answers a touch: its own scale and what it is doing. Kept as
// the item's invisible child so that it lives and dies with the item.
class TouchAnswerState : public Node {
public:
  enum class Phase { Lifted, Settling, Wiggling, Pressed };
  float ownScaleX = 1, ownScaleY = 1;
  Phase phase = Phase::Lifted;
  ActionPtr running;
  NodePtr shadow;
};
constexpr int kStateTag = -1701;

std::shared_ptr<TouchAnswerState> stateOf(const Node& item) {
  return std::dynamic_pointer_cast<TouchAnswerState>(item.getChildByTag(kStateTag));
}

std::shared_ptr<TouchAnswerState> stateFor(Node& item) {
  if (auto state = stateOf(item)) {
    if (state->running) item.stopAction(state->running);
    state->running = nullptr;
    return state;
  }
  auto state = std::make_shared<TouchAnswerState>();
  state->ownScaleX = item.scaleX();
  state->ownScaleY = item.scaleY();
  state->setVisible(false);
  item.addChild(state, 0, kStateTag);
  return state;
}

void dropShadow(TouchAnswerState& state) {
  if (state.shadow) state.shadow->removeFromParent(true);
  state.shadow = nullptr;
}

void forget(Node& item) {
  if (auto state = stateOf(item)) {
    dropShadow(*state);
    item.removeChild(state.get(), true);
  }
}

// The item's own picture in a dark see-through tint; it follows the item's frames, so a
// passenger's standby loop keeps its shadow.
class LiftShadow : public Sprite {
public:
  void draw(Renderer& renderer, const Transform& nodeToWorld, float opacity) override {
    if (const auto* item = dynamic_cast<const Sprite*>(parent())) {
      if (item->spriteFrame() != spriteFrame()) setSpriteFrame(item->spriteFrame());
      setFlippedX(item->isFlippedX());
    }
    Sprite::draw(renderer, nodeToWorld, opacity);
  }
};

NodePtr makeShadow(const Node& item) {
  if (!dynamic_cast<const Sprite*>(&item)) return nullptr;
  auto shadow = std::make_shared<LiftShadow>();
  shadow->setAnchorPoint({0, 0});
  shadow->setPosition(kShadowOffset);
  shadow->setColor({40, 30, 20});
  shadow->setOpacity(kShadowOpacity);
  return shadow;
}

// Scales from where the item is now to its own scale, slowing as it arrives.
class EaseToScale : public IntervalAction {
public:
  EaseToScale(float seconds, float toX, float toY)
      : IntervalAction(seconds), toX_(toX), toY_(toY) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    if (target) {
      fromX_ = target->scaleX();
      fromY_ = target->scaleY();
    }
  }
  std::shared_ptr<Action> clone() const override {
    return std::make_shared<EaseToScale>(duration(), toX_, toY_);
  }

protected:
  void update(float progress) override {
    if (!target_) return;
    const float eased = 1 - (1 - progress) * (1 - progress);
    target_->setScaleX(fromX_ + (toX_ - fromX_) * eased);
    target_->setScaleY(fromY_ + (toY_ - fromY_) * eased);
  }

private:
  float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Squash and stretch around the item's own scale; the area stays about the same, so it reads
// as a jelly wobble rather than a grow.
class Wiggle : public IntervalAction {
public:
  Wiggle(float seconds, float ownX, float ownY)
      : IntervalAction(seconds), ownX_(ownX), ownY_(ownY) {}
  std::shared_ptr<Action> clone() const override {
    return std::make_shared<Wiggle>(duration(), ownX_, ownY_);
  }

protected:
  void update(float progress) override {
    if (!target_) return;
    const float swing = kWiggleStrength * (1 - progress) *
                        std::sin(progress * kWiggleSwings * 2 * std::numbers::pi_v<float>);
    target_->setScaleX(ownX_ * (1 + swing));
    target_->setScaleY(ownY_ * (1 - swing));
  }

private:
  float ownX_, ownY_;
};

ActionPtr thenForget(ActionPtr motion) {
  return sequence({std::move(motion), callFunc([](Node* item) {
                     if (!item) return;
                     if (auto state = stateOf(*item)) {
                       item->setScaleX(state->ownScaleX);
                       item->setScaleY(state->ownScaleY);
                     }
                     forget(*item);
                   })});
}

} // namespace

void liftItem(Node& item) {
  auto state = stateFor(item);
  state->phase = TouchAnswerState::Phase::Lifted;
  // On this very frame: the finger must feel the item answer as it lands.
  item.setScaleX(state->ownScaleX * kLiftScale);
  item.setScaleY(state->ownScaleY * kLiftScale);
  if (!state->shadow) {
    state->shadow = makeShadow(item);
    // Far below the item's other children, so it is drawn before the item's own picture.
    if (state->shadow) item.addChild(state->shadow, -1000, kLiftShadowTag);
  }
}

void settleItem(Node& item) {
  auto state = stateOf(item);
  if (!state || state->phase != TouchAnswerState::Phase::Lifted) return;
  dropShadow(*state);
  state->phase = TouchAnswerState::Phase::Settling;
  state->running = item.runAction(thenForget(
      std::make_shared<EaseToScale>(kSettleSeconds, state->ownScaleX, state->ownScaleY)));
}

void wiggleItem(Node& item) {
  auto state = stateFor(item);
  dropShadow(*state);
  item.setScaleX(state->ownScaleX);
  item.setScaleY(state->ownScaleY);
  state->phase = TouchAnswerState::Phase::Wiggling;
  state->running = item.runAction(
      thenForget(std::make_shared<Wiggle>(kWiggleSeconds, state->ownScaleX, state->ownScaleY)));
}

void pressItem(Node& item) {
  auto state = stateFor(item);
  dropShadow(*state);
  state->phase = TouchAnswerState::Phase::Pressed;
  item.setScaleX(state->ownScaleX * kPressScale);
  item.setScaleY(state->ownScaleY * kPressScale);
}

void unpressItem(Node& item) {
  auto state = stateOf(item);
  if (!state || state->phase != TouchAnswerState::Phase::Pressed) return;
  item.setScaleX(state->ownScaleX);
  item.setScaleY(state->ownScaleY);
  forget(item);
}

bool isPressed(const Node& item) {
  auto state = stateOf(item);
  return state && state->phase == TouchAnswerState::Phase::Pressed;
}

bool isLifted(const Node& item) {
  auto state = stateOf(item);
  return state && state->phase == TouchAnswerState::Phase::Lifted;
}

bool isWiggling(const Node& item) {
  auto state = stateOf(item);
  return state && state->phase == TouchAnswerState::Phase::Wiggling;
}

float restingScaleX(const Node& item) {
  auto state = stateOf(item);
  return state ? state->ownScaleX : item.scaleX();
}

float restingScaleY(const Node& item) {
  auto state = stateOf(item);
  return state ? state->ownScaleY : item.scaleY();
}

Rect restingBoundingBox(const Node& item) {
  const Size size = item.contentSize();
  const Vec2 anchor =
      item.isIgnoreAnchorPointForPosition()
          ? Vec2{0, 0}
          : Vec2{item.anchorPoint().x * size.width, item.anchorPoint().y * size.height};
  const float scaleX = restingScaleX(item), scaleY = restingScaleY(item);
  const Transform toParent{scaleX, scaleY, item.position().x - scaleX * anchor.x,
                           item.position().y - scaleY * anchor.y};
  const Vec2 a = toParent.apply({0, 0});
  const Vec2 b = toParent.apply({size.width, size.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

NodePtr liftShadowOf(const Node& item) { return item.getChildByTag(kLiftShadowTag); }

bool isTap(const Touch& touch) {
  return touch.startLocation.distance(touch.location) <= kTapSlop &&
         touch.farthestFromStart <= kTapSlop && touch.heldSeconds <= kTapSeconds;
}

void releaseItem(Node& item, const Touch& touch) {
  if (!isLifted(item)) return;
  if (isTap(touch))
    wiggleItem(item);
  else
    settleItem(item);
}

} // namespace engine
