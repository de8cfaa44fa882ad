/*
 * Slides one finger picture between two points and hides it after each pass. A first-play showing
 * chains itself: the last step of the action calls passEnded(), which starts another pass or runs
 * done_. showOnce() leaves the stored way and the count alone.
 */
#include "scenes/common/hint_finger.hpp"

#include <utility>

#include "engine/action.hpp"
#include "scenes/common/basic_layer.hpp"
#include "scenes/common/carry.hpp"

HintFinger::HintFinger(engine::Node& scene, int zOrder, int tag)
    : scene_(scene), zOrder_(zOrder), tag_(tag) {}

bool HintFinger::showTwice(engine::Vec2 from, engine::Vec2 to, std::function<void()> done) {
  if (finger_) finger_->removeFromParent(true);
  finger_ =
      BasicLayer::addPicAtCenter(from.x, from.y, zOrder_, tag_, kPicture, &scene_, COORD_SCENE);
  if (!finger_) return false;
  from_ = finger_->position();
  to_ = to;
  done_ = std::move(done);
  passes_ = 0;
  pass();
  return true;
}

void HintFinger::showTwiceAgain() {
  passes_ = 0;
  pass();
}

void HintFinger::pass() {
  if (!finger_) return;
  // A restart in the middle of a pass begins afresh from the start.
  finger_->stopAllActions();
  finger_->setVisible(true);
  finger_->setPosition(from_);
  // The guard watches the scene, not this object, so this object must outlive a running pass while
  // the scene lives.
  finger_->runAction(
      engine::sequence({engine::moveTo(kPassSeconds, to_),
                        Carry::whileAlive(scene_, [this](engine::Node*) { passEnded(); })}));
  passes_ += 1;
}

void HintFinger::passEnded() {
  if (!finger_) return;
  finger_->stopAllActions();
  finger_->setVisible(false);
  // pass() counts as it starts: after the first pass passes_ is 1 and another begins, after the
  // second it is 2 and done_ runs.
  if (passes_ <= 1) {
    pass();
    return;
  }
  if (done_) done_();
}

void HintFinger::showOnce(engine::Vec2 from, engine::Vec2 to) {
  if (pointing()) return;
  if (!finger_)
    finger_ =
        BasicLayer::addPicAtCenter(from.x, from.y, zOrder_, tag_, kPicture, &scene_, COORD_SCENE);
  if (!finger_) return;
  finger_->setVisible(true);
  finger_->setPosition(from);
  finger_->runAction(engine::sequence(
      {engine::moveTo(kPassSeconds, to), Carry::whileAlive(scene_, [this](engine::Node*) {
         if (finger_) finger_->setVisible(false);
       })}));
}

bool HintFinger::stop() {
  if (!finger_) return false;
  // Read before the actions stop, because pointing() counts running actions and would then be
  // false.
  const bool wasPointing = pointing();
  finger_->stopAllActions();
  finger_->setVisible(false);
  return wasPointing;
}

bool HintFinger::pointing() const { return finger_ && finger_->numberOfRunningActions() > 0; }
