#include "scenes/common/carry.hpp"

#include <utility>

#include "engine/touch_answer.hpp"

bool CarryRules::placedByTap(const engine::NodePtr& held, engine::Vec2 point) {
  held->setPosition(point);
  engine::settleItem(*held);
  return true;
}

Carry::Carry(CarryRules& rules, engine::Node& scene, Options options)
    : rules_(rules), scene_(scene), options_(options) {}

bool Carry::began(const engine::Touch& touch) {
  // A second finger (or a resting palm) leaves the held item in the first hand.
  if (dragging_ && held_) return true;
  touch_ = touch.id;
  const engine::Vec2 point = touch.location;
  if (waiting_ && held_) {
    if (engine::restingBoundingBox(*held_).containsPoint(point)) {
      tappedAgain_ = true;
      dragging_ = true;
      return true;
    }
    if (!options_.anotherItemTakesOver || !rules_.carryItemAt(point)) {
      placingTap_ = true;
      return true;
    }
    putWaitingBack(); // another item: that one is lifted instead
  }
  held_ = nullptr;
  const engine::NodePtr item = rules_.carryItemAt(point);
  if (!item) return true;
  home_ = item->position();
  held_ = rules_.takeUp(item);
  if (held_) {
    engine::liftItem(*held_);
    dragging_ = true;
  }
  return true;
}

void Carry::moved(const engine::Touch& touch) {
  if (touch.id != touch_) return;
  if (held_ && dragging_) rules_.carriedTo(held_, touch.location);
}

void Carry::ended(const engine::Touch& touch) {
  if (touch.id != touch_) return;
  if (placingTap_) {
    // The second tap: the waiting item goes where the finger tapped, as if dropped there.
    placingTap_ = false;
    waiting_ = false;
    if (!held_) return;
    if (!rules_.placedByTap(held_, touch.location)) return;
  } else if (held_ && dragging_ && engine::isTap(touch)) {
    // A tap on an item lifts it and it stays lifted; a tap on it again puts it back.
    held_->setPosition(home_);
    dragging_ = false;
    if (tappedAgain_) {
      tappedAgain_ = false;
      putWaitingBack();
    } else {
      waiting_ = true;
      rules_.leftWaiting(held_);
    }
    return;
  } else if (held_) {
    engine::releaseItem(*held_, touch);
  }
  dragging_ = false;
  tappedAgain_ = false;
  waiting_ = false;
  if (held_)
    rules_.dropped(held_, touch);
  else
    rules_.tappedWithoutItem(touch.location);
}

void Carry::cancelled(const engine::Touch& touch) {
  // A touch the system takes away mid-carry: the item goes home as if let go elsewhere.
  if (touch.id != touch_) return;
  placingTap_ = false;
  if (tappedAgain_) {
    tappedAgain_ = false;
    waiting_ = false;
  }
  if (!held_ || !dragging_) return;
  waiting_ = false;
  engine::settleItem(*held_);
  dragging_ = false;
  rules_.takenAway(held_);
}

void Carry::putWaitingBack() {
  waiting_ = false;
  if (!held_) return;
  rules_.putBack(held_);
  held_ = nullptr;
}

void Carry::flyHome(std::function<void(engine::Node*)> arrived) {
  if (!held_) return;
  held_->runAction(engine::sequence(
      {engine::moveTo(kFlyHomeSeconds, home_), whileAlive(scene_, std::move(arrived))}));
}

void Carry::forget() {
  held_ = nullptr;
  dragging_ = false;
  waiting_ = false;
  tappedAgain_ = false;
  placingTap_ = false;
}

engine::ActionPtr Carry::whileAlive(engine::Node& scene, std::function<void(engine::Node*)> step) {
  std::weak_ptr<engine::Node> weakScene = scene.weak_from_this();
  return engine::callFunc([weakScene, step = std::move(step)](engine::Node* node) {
    if (auto alive = weakScene.lock()) step(node);
  });
}
