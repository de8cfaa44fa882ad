/*
 * Keeps a tree of nodes with their placement, running state, actions and timers, and walks it to
 * draw. Children stay sorted by z and then by arrival, which the drawing pass relies on. Entering
 * the stage registers a node that has work with the director, whose frame number guards each tick;
 * actions then run before timers. Call-backs may change the tree or these lists at any moment, so
 * the walks over them use snapshots and check each entry again before touching it.
 */
#include "engine/node.hpp"

#include <algorithm>
#include <cmath>

#include "core_time.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"

namespace engine {

using detail::kTimeEpsilon;

// Shared between timers_ and the snapshot tickTimers walks. Erasing an entry from the list does
// not take it out of a running snapshot, so cancelled carries that news.
struct Node::Timer {
  std::string key;
  double interval = 0; // the delay, for a one-shot timer
  bool once = false;
  TimerCallback callback;
  double elapsed = 0;
  uint64_t addedFrame = 0;
  bool cancelled = false;
};

// The removed flag does for actions what cancelled does for timers. started records whether the
// action's start has been called, because stop is owed only to an action that started.
struct Node::RunningAction {
  ActionPtr action;
  uint64_t addedFrame = 0;
  bool started = false;
  bool removed = false;
};

namespace {

// Ties in z keep the order in which children arrived, across the whole tree.
uint64_t nextOrderOfArrival() {
  static uint64_t counter = 0;
  return ++counter;
}

uint64_t currentFrame() { return Director::instance().frameCount(); }

} // namespace

// Applies this transform first and outer second. Scale 2 with x 10 inside an outer scale 3 with x
// 5 gives scale 6 and x 35, since 10 * 3 + 5 = 35.
Transform Transform::then(const Transform& outer) const {
  return {scaleX * outer.scaleX, scaleY * outer.scaleY, x * outer.scaleX + outer.x,
          y * outer.scaleY + outer.y};
}

Transform Transform::inverse() const {
  // A node scaled to nothing has no inside; every point maps onto its origin.
  const float inverseX = scaleX != 0 ? 1 / scaleX : 0;
  const float inverseY = scaleY != 0 ? 1 / scaleY : 0;
  // Solves world = local * scale + offset for local. With scale 2 and x 10, the world point 30
  // goes back to 30 * 0.5 - 5 = 10.
  return {inverseX, inverseY, -x * inverseX, -y * inverseY};
}

std::shared_ptr<Node> Node::create() { return std::make_shared<Node>(); }

Node::Node() = default;

Node::~Node() {
  // Children that someone else still holds outlive us; they must not point back here.
  for (const auto& child : children_) child->parent_ = nullptr;
}

// --- tree -------------------------------------------------------------------

void Node::addChild(const NodePtr& child, int localZOrder, int tag) {
  if (!child) {
    log("addChild: no node to add");
    return;
  }
  if (child->parent_ != nullptr) {
    log("addChild: the node already has a parent");
    return;
  }
  // Starts at this node itself, so adding a node to itself is refused along with adding one of its
  // ancestors. Either would make a loop that the parent walks never leave.
  for (const Node* ancestor = this; ancestor; ancestor = ancestor->parent_) {
    if (ancestor == child.get()) {
      log("addChild: a node cannot be added below itself");
      return;
    }
  }
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  if (tag != kInvalidTag) child->tag_ = tag;
  // The z and the arrival number must both be set before insertChild, which compares them to find
  // the place.
  child->orderOfArrival_ = nextOrderOfArrival();
  insertChild(child);
  if (running_) {
    child->onEnter();
    // The child's onEnter may have removed it again or taken it off stage, so both are checked
    // before the second notice goes out.
    if (transitionFinished_ && child->parent_ == this && child->running_)
      child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(const NodePtr& child) {
  // After every child of lower or equal z: ties keep the order of arrival.
  auto place = std::upper_bound(children_.begin(), children_.end(), child,
                                [](const NodePtr& a, const NodePtr& b) {
                                  if (a->localZOrder_ != b->localZOrder_)
                                    return a->localZOrder_ < b->localZOrder_;
                                  return a->orderOfArrival_ < b->orderOfArrival_;
                                });
  children_.insert(place, child);
}

void Node::detachChild(NodePtr child, bool cleanup) {
  // `child` is our own reference: the node lives until we are done with it.
  if (child->running_) child->onExit();
  // Exit and cleanup run while parent_ is still set, so the child can still reach its parent from
  // them. Without cleanup, its actions and timers stay in place and go on when it enters again.
  if (cleanup) child->cleanup();
  if (child->parent_ != this) return; // its exit step already took it away
  // The place is looked up only now, because the exit and cleanup steps may have changed children_
  // and made an earlier iterator invalid.
  auto found = std::find(children_.begin(), children_.end(), child);
  if (found != children_.end()) children_.erase(found);
  child->parent_ = nullptr;
}

void Node::removeChild(const Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  auto found = std::find_if(children_.begin(), children_.end(),
                            [child](const NodePtr& c) { return c.get() == child; });
  if (found == children_.end()) return;
  detachChild(*found, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (auto child = getChildByTag(tag)) detachChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  // Detaching erases from children_, so the loop walks a copy. A child that an earlier exit step
  // already moved elsewhere is skipped by the parent check.
  const auto snapshot = children_;
  for (const auto& child : snapshot) {
    if (child->parent_ == this) detachChild(child, cleanup);
  }
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

NodePtr Node::getChildByTag(int tag) const {
  for (const auto& child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  if (z == localZOrder_) return;
  localZOrder_ = z;
  // A new arrival number puts the node after the siblings already at its new z. Setting the same z
  // returns above and keeps its place among them.
  orderOfArrival_ = nextOrderOfArrival();
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto found = std::find_if(siblings.begin(), siblings.end(),
                            [this](const NodePtr& c) { return c.get() == this; });
  if (found == siblings.end()) return;
  // The list may hold the last reference, so this one keeps the node alive between the erase and
  // the insert.
  NodePtr self = *found;
  siblings.erase(found);
  parent_->insertChild(self);
}

void Node::takeDrawingPlaceOf(const Node& sibling) {
  if (!parent_ || sibling.parent_ != parent_ || &sibling == this) return;
  auto& siblings = parent_->children_;
  auto found = std::find_if(siblings.begin(), siblings.end(),
                            [this](const NodePtr& c) { return c.get() == this; });
  if (found == siblings.end()) return;
  NodePtr self = *found;
  siblings.erase(found);
  // With z and arrival number both equal to the sibling's, the upper bound in insertChild lands
  // after it, so this node is drawn just above the sibling and below whatever came next.
  localZOrder_ = sibling.localZOrder_;
  orderOfArrival_ = sibling.orderOfArrival_;
  parent_->insertChild(self);
}

// --- geometry ---------------------------------------------------------------

Transform Node::nodeToParentTransform() const {
  const float anchorX = ignoreAnchorForPosition_ ? 0 : anchor_.x * contentSize_.width;
  const float anchorY = ignoreAnchorForPosition_ ? 0 : anchor_.y * contentSize_.height;
  // Puts the anchor point, not the corner, at position_. Width 100, anchor 0.5, scale 2 and
  // position 300 give an offset of 300 - 2 * 50 = 200, so the box runs from 200 to 400 around 300.
  return {scaleX_, scaleY_, position_.x - scaleX_ * anchorX, position_.y - scaleY_ * anchorY};
}

Transform Node::nodeToWorldTransform() const {
  Transform toWorld = nodeToParentTransform();
  for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
    toWorld = toWorld.then(ancestor->nodeToParentTransform());
  return toWorld;
}

Rect Node::boundingBox() const {
  const Transform toParent = nodeToParentTransform();
  const Vec2 a = toParent.apply({0, 0});
  const Vec2 b = toParent.apply({contentSize_.width, contentSize_.height});
  // A negative scale swaps the two corners, so the smaller coordinate is taken as origin and the
  // size is made positive.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return nodeToWorldTransform().inverse().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return nodeToWorldTransform().apply(nodePoint);
}

bool Node::isVisibleOnStage() const {
  for (const Node* node = this; node; node = node->parent_) {
    if (!node->visible_) return false;
  }
  return true;
}

// --- life cycle -------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  if (hasTimersOrActions()) registerForTicks();
  const auto snapshot = children_;
  // A child added by an earlier child's onEnter has been entered by addChild already, since
  // running_ is set by then. The copy and the running_ test keep it from entering twice.
  for (const auto& child : snapshot) {
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  const auto snapshot = children_;
  for (const auto& child : snapshot) {
    if (child->parent_ == this && child->running_ && !child->transitionFinished_)
      child->onEnterTransitionDidFinish();
  }
}

void Node::onExit() {
  // Not running means not ticked: actions and timers wait where they are.
  running_ = false;
  transitionFinished_ = false;
  const auto snapshot = children_;
  for (const auto& child : snapshot) {
    if (child->parent_ == this && child->running_) child->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  const auto snapshot = children_;
  for (const auto& child : snapshot) child->cleanup();
}

// --- actions ----------------------------------------------------------------

ActionPtr Node::runAction(ActionPtr action) {
  if (!action) return nullptr;
  auto running = std::make_shared<RunningAction>();
  running->action = action;
  running->addedFrame = currentFrame();
  actions_.push_back(std::move(running));
  // Off stage the action is only stored; onEnter registers the node later when it finds the list
  // not empty.
  if (running_) registerForTicks();
  return action;
}

void Node::stopAction(const ActionPtr& action) {
  if (!action) return;
  auto found = std::find_if(actions_.begin(), actions_.end(), [&](const auto& running) {
    return running->action == action && !running->removed;
  });
  if (found == actions_.end()) return;
  auto running = *found;
  actions_.erase(found);
  // tickActions may be holding this entry in its snapshot, and the flag makes it skip the entry.
  // It is set before stop, so code called from there cannot stop the same action again.
  running->removed = true;
  if (running->started) running->action->stop();
}

void Node::stopAllActions() {
  // The list is emptied before any stop runs, so an action that a stop call adds goes into the
  // fresh list and survives.
  auto stopping = std::move(actions_);
  actions_.clear();
  for (const auto& running : stopping) {
    if (running->removed) continue;
    running->removed = true;
    if (running->started) running->action->stop();
  }
}

size_t Node::numberOfRunningActions() const { return actions_.size(); }

// --- timers -----------------------------------------------------------------

void Node::schedule(const std::string& key, float interval, TimerCallback callback) {
  // A key names at most one live timer: scheduling it again replaces the old timer and starts
  // counting from zero.
  unschedule(key);
  auto timer = std::make_shared<Timer>();
  timer->key = key;
  // A negative interval becomes 0, which tickTimers treats as a call on each tick.
  timer->interval = std::max(0.0f, interval);
  timer->callback = std::move(callback);
  timer->addedFrame = currentFrame();
  timers_.push_back(std::move(timer));
  if (running_) registerForTicks();
}

void Node::scheduleOnce(const std::string& key, float delay, TimerCallback callback) {
  unschedule(key);
  auto timer = std::make_shared<Timer>();
  timer->key = key;
  timer->interval = std::max(0.0f, delay);
  timer->once = true;
  timer->callback = std::move(callback);
  timer->addedFrame = currentFrame();
  timers_.push_back(std::move(timer));
  if (running_) registerForTicks();
}

void Node::unschedule(const std::string& key) {
  auto found = std::find_if(timers_.begin(), timers_.end(), [&](const auto& timer) {
    return timer->key == key && !timer->cancelled;
  });
  if (found == timers_.end()) return;
  (*found)->cancelled = true;
  timers_.erase(found);
}

void Node::unscheduleAllCallbacks() {
  for (const auto& timer : timers_) timer->cancelled = true;
  timers_.clear();
}

bool Node::isScheduled(const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& timer) { return timer->key == key && !timer->cancelled; });
}

// --- ticking ----------------------------------------------------------------

bool Node::hasTimersOrActions() const { return !timers_.empty() || !actions_.empty(); }

void Node::registerForTicks() {
  if (registeredForTicks_) return;
  // While a node is being constructed no shared_ptr owns it, so the lock gives null and nothing is
  // registered. onEnter tries again if work is waiting.
  if (auto self = weak_from_this().lock()) Director::instance().registerTickTarget(self);
}

void Node::tickTimersAndActions(float dt, uint64_t frame) {
  // A second call with the same frame number does nothing, so time is not counted twice.
  if (frame == lastTickFrame_) return;
  lastTickFrame_ = frame;
  if (!running_) return;
  tickActions(dt, frame);
  tickTimers(dt, frame);
}

void Node::tickActions(float dt, uint64_t frame) {
  const auto snapshot = actions_;
  for (const auto& running : snapshot) {
    // A call-back may have taken this node off stage: the rest waits.
    if (!running_) return;
    // Work added during this frame waits for a later one, so it is not charged with time that
    // passed before it existed.
    if (running->removed || running->addedFrame == frame) continue;
    const ActionPtr action = running->action;
    if (!running->started) {
      running->started = true;
      action->start(this);
    }
    action->step(dt);
    // The step may have stopped this very action, and stopAction has then called stop already;
    // going on would call it twice.
    if (running->removed || !action->isDone()) continue;
    running->removed = true;
    std::erase(actions_, running);
    action->stop();
  }
}

void Node::tickTimers(float dt, uint64_t frame) {
  const auto snapshot = timers_;
  for (const auto& timer : snapshot) {
    if (!running_) return;
    if (timer->cancelled || timer->addedFrame == frame) continue;
    timer->elapsed += dt;
    if (timer->once) {
      if (timer->elapsed + kTimeEpsilon < timer->interval) continue;
      // Gone before the call, so the call-back may schedule the same key again.
      timer->cancelled = true;
      std::erase(timers_, timer);
      // The call-back gets the time really waited, not the delay asked for. A delay of 0.5 with
      // ticks of 0.2 fires on the third tick with about 0.6.
      timer->callback(static_cast<float>(timer->elapsed));
    } else if (timer->interval <= 0) {
      timer->callback(dt);
    } else {
      // A long frame fires a repeating timer as often as its interval fits, so counts stay right.
      while (!timer->cancelled && running_ && timer->elapsed + kTimeEpsilon >= timer->interval) {
        // The remainder is kept, so the rhythm does not drift with frame length. An interval of
        // 0.5 and a first tick of 1.25 make two calls and leave 0.25 for the next tick.
        timer->elapsed -= timer->interval;
        timer->callback(static_cast<float>(timer->interval));
      }
    }
  }
}

// --- drawing ----------------------------------------------------------------

void Node::visit(Renderer& renderer, const Transform& parentToWorld, float parentOpacity) {
  if (!visible_) return;
  const Transform toWorld = nodeToParentTransform().then(parentToWorld);
  // Opacity multiplies down the tree: an opacity_ of 51 below a parent at 0.5 gives 0.5 * 51 / 255
  // = 0.1.
  const float opacity = parentOpacity * static_cast<float>(opacity_) / 255.0f;
  size_t index = 0;
  // Children with negative z are drawn behind this node's own picture. The sorted order lets one
  // index serve both loops: this one stops at the first z of 0 or more and the second goes on from
  // there.
  for (; index < children_.size() && children_[index]->localZOrder_ < 0; ++index) {
    // A reference of our own keeps the child alive for its visit, even if the list changes
    // meanwhile.
    const NodePtr child = children_[index];
    child->visit(renderer, toWorld, opacity);
  }
  draw(renderer, toWorld, opacity);
  for (; index < children_.size(); ++index) {
    const NodePtr child = children_[index];
    child->visit(renderer, toWorld, opacity);
  }
}

void Node::draw(Renderer&, const Transform&, float) {}

} // namespace engine
