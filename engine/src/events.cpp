/*
 * Delivers touches, keys and text to listeners tied to nodes, asking the nodes drawn last first. A
 * touch is offered to listeners as it begins; those that accept it hold a claim on its id, and its
 * moves, end or cancellation go to these claimants alone. Keys go to each keyboard listener on
 * stage, while typed text and edits stop at the first one with a handler for them. Handlers may
 * add or remove listeners as they run: a dispatch walks its own list of shared registrations, and
 * the removed flag tells it which have gone since.
 */
#include "engine/events.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"

namespace engine {

// Shared by the dispatcher's list, the claims on touches and a dispatch under way, so it can
// outlive its place in the list. Whoever still holds one must check `removed` and the node before
// calling the listener.
struct EventDispatcher::Registration {
  std::shared_ptr<EventListener> listener;
  std::weak_ptr<Node> node; // the registration dies with its node
  uint64_t serial = 0;
  bool removed = false;
};

std::shared_ptr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return std::make_shared<EventListenerTouchOneByOne>();
}

std::shared_ptr<EventListenerKeyboard> EventListenerKeyboard::create() {
  return std::make_shared<EventListenerKeyboard>();
}

namespace {

// A lower number means added earlier, which settles the order between listeners of one node.
uint64_t nextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

// Each node of the running scene numbered in the order it is drawn.
void numberInDrawingOrder(const Node& node, std::unordered_map<const Node*, size_t>& order) {
  // The split relies on the children being sorted by z order. With childless children at -1, 0 and
  // 2, the first gets number 0, the node itself 1 and the others 2 and 3.
  const auto& children = node.children();
  size_t index = 0;
  for (; index < children.size() && children[index]->localZOrder() < 0; ++index)
    numberInDrawingOrder(*children[index], order);
  // The size is read before the insertion, so numbers run from 0 without gaps.
  order.emplace(&node, order.size());
  for (; index < children.size(); ++index) numberInDrawingOrder(*children[index], order);
}

} // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(
    std::shared_ptr<EventListener> listener, Node* node) {
  if (!listener || !node) {
    log("addEventListenerWithSceneGraphPriority: no listener or no node");
    return;
  }
  // Empty for a node that no shared_ptr owns, whose registration would count as dead at once.
  std::weak_ptr<Node> weakNode = node->weak_from_this();
  if (weakNode.expired()) {
    log("addEventListenerWithSceneGraphPriority: the node is not shared");
    return;
  }
  // A listener has one registration at a time: adding it again changes nothing, even with another
  // node.
  for (const auto& registration : registrations_) {
    if (registration->listener == listener && !registration->removed) return;
  }
  auto registration = std::make_shared<Registration>();
  registration->listener = std::move(listener);
  registration->node = std::move(weakNode);
  registration->serial = nextSerial();
  registrations_.push_back(std::move(registration));
}

void EventDispatcher::removeEventListener(const std::shared_ptr<EventListener>& listener) {
  if (!listener) return;
  // Marked before it is dropped: a dispatch under way may hold this registration in its own list,
  // and the flag is what makes it skip the listener.
  for (const auto& registration : registrations_) {
    if (registration->listener == listener) registration->removed = true;
  }
  std::erase_if(registrations_, [](const auto& registration) { return registration->removed; });
  std::erase_if(claims_, [](const Claim& claim) { return claim.registration->removed; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
  if (!node) return;
  for (const auto& registration : registrations_) {
    // A node that has died locks to null, which cannot equal `node` here; such registrations are
    // left to pruneDeadRegistrations.
    if (registration->node.lock().get() == node) registration->removed = true;
  }
  std::erase_if(registrations_, [](const auto& registration) { return registration->removed; });
  std::erase_if(claims_, [](const Claim& claim) { return claim.registration->removed; });
}

void EventDispatcher::removeAllEventListeners() {
  for (const auto& registration : registrations_) registration->removed = true;
  registrations_.clear();
  claims_.clear();
}

size_t EventDispatcher::listenerCount() const {
  // Registrations of dead nodes stay in the list until something prunes them, so they are left out
  // here. Disabled listeners do count.
  return static_cast<size_t>(
      std::count_if(registrations_.begin(), registrations_.end(),
                    [](const auto& registration) { return !registration->node.expired(); }));
}

namespace {

// The node of a registration that may hear events now, or none.
template <class Registration>
std::shared_ptr<Node> listeningNode(const Registration& registration) {
  // Asked right before each delivery, since an earlier handler of the same dispatch may have
  // removed or disabled this listener or taken its node off the stage. A caller that keeps the
  // returned pointer also keeps the node alive through the handler.
  if (registration.removed || !registration.listener->isEnabled()) return nullptr;
  auto node = registration.node.lock();
  if (!node || !node->isRunning()) return nullptr;
  return node;
}

} // namespace

// The drawing order is worked out anew on each call, so it follows nodes added or reordered since
// the last event; without a running scene the result is empty. Visibility plays no part in it: a
// listener that must not answer while hidden has to check that itself, as Menu does.
std::vector<std::shared_ptr<EventDispatcher::Registration>>
EventDispatcher::topMostFirst(bool touchListeners) const {
  std::unordered_map<const Node*, size_t> order;
  if (const auto& scene = Director::instance().runningScene()) numberInDrawingOrder(*scene, order);
  struct Ranked {
    size_t drawIndex;
    std::shared_ptr<Registration> registration;
  };
  std::vector<Ranked> ranked;
  for (const auto& registration : registrations_) {
    const bool isTouch =
        dynamic_cast<EventListenerTouchOneByOne*>(registration->listener.get()) != nullptr;
    const bool isKeyboard =
        dynamic_cast<EventListenerKeyboard*>(registration->listener.get()) != nullptr;
    if (touchListeners ? !isTouch : !isKeyboard) continue;
    auto node = registration->node.lock();
    if (!node) continue;
    auto found = order.find(node.get());
    if (found == order.end()) continue; // not in the running scene: not on stage
    ranked.push_back({found->second, registration});
  }
  // Drawn last is asked first; listeners of one node in the order they were added.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    // Draw numbers 5, 2 and 5 with serials 9, 1 and 4 come out as serials 4, 9, 1.
    if (a.drawIndex != b.drawIndex) return a.drawIndex > b.drawIndex;
    return a.registration->serial < b.registration->serial;
  });
  std::vector<std::shared_ptr<Registration>> result;
  result.reserve(ranked.size());
  for (auto& entry : ranked) result.push_back(std::move(entry.registration));
  return result;
}

void EventDispatcher::pruneDeadRegistrations() {
  std::erase_if(registrations_,
                [](const auto& registration) { return registration->node.expired(); });
}

// Returns a copy of the touch with its held time and farthest distance filled in. The distance
// never shrinks during a touch: a finger that went 40 points out and came back to 3 still reports
// 40, so a drag that returns to its start can be told from a tap.
Touch EventDispatcher::alongItsPath(const Touch& touch, bool endsTouch) {
  Touch followed = touch;
  const double now = gameTime();
  auto found = paths_.find(touch.id);
  // An id with no path yet starts one now, with 0 seconds held.
  if (found == paths_.end()) found = paths_.emplace(touch.id, Path{now, 0}).first;
  Path& path = found->second;
  path.farthest = std::max(path.farthest, touch.startLocation.distance(touch.location));
  followed.farthestFromStart = path.farthest;
  followed.heldSeconds = now - path.beganAt;
  // Last, because `path` refers into the entry that goes.
  if (endsTouch) paths_.erase(found);
  return followed;
}

void EventDispatcher::dispatchTouchBegan(const Touch& landed) {
  // An id can begin again without its earlier touch having ended; the old path would lend the new
  // touch its time and distance.
  paths_.erase(landed.id);
  const Touch touch = alongItsPath(landed, false);
  ++tally_.began;
  lastTouchBegan_ = touch.location;
  pruneDeadRegistrations();
  // A touch id that begins again ends whatever was left of its previous touch.
  std::erase_if(claims_, [&](const Claim& claim) { return claim.touchId == touch.id; });
  const auto ordered = topMostFirst(true);
  for (const auto& registration : ordered) {
    const auto node = listeningNode(*registration);
    if (!node) continue;
    auto* listener = static_cast<EventListenerTouchOneByOne*>(registration->listener.get());
    if (!listener->onTouchBegan) continue;
    // A copy: the handler may replace itself while it runs.
    const auto began = listener->onTouchBegan;
    // A listener removed by its own handler gets no claim and swallows nothing, even if it
    // accepted the touch.
    if (!began(touch) || registration->removed) continue;
    // Counted once a touch, though several listeners can claim it when those above do not swallow.
    if (std::none_of(claims_.begin(), claims_.end(),
                     [&](const Claim& claim) { return claim.touchId == touch.id; }))
      ++tally_.claimed;
    claims_.push_back({touch.id, registration});
    if (listener->isSwallowTouches()) break;
  }
}

// The claimants are copied out, and at the touch's end their claims dropped, before any handler
// runs, so a handler may remove listeners or begin the same id again without disturbing this walk.
void EventDispatcher::deliverToClaimants(const Touch& event, bool endsTouch,
                                         TouchHandler EventListenerTouchOneByOne::*handler) {
  const Touch touch = alongItsPath(event, endsTouch);
  std::vector<std::shared_ptr<Registration>> claimants;
  for (const auto& claim : claims_) {
    if (claim.touchId == touch.id) claimants.push_back(claim.registration);
  }
  if (endsTouch)
    std::erase_if(claims_, [&](const Claim& claim) { return claim.touchId == touch.id; });
  // Cancelled touches are not tallied. A move or end without a claimant raises the total alone.
  if (handler == &EventListenerTouchOneByOne::onTouchMoved) {
    ++tally_.moved;
    if (!claimants.empty()) ++tally_.movedToClaimant;
  } else if (handler == &EventListenerTouchOneByOne::onTouchEnded) {
    ++tally_.ended;
    if (!claimants.empty()) ++tally_.endedToClaimant;
  }
  for (const auto& registration : claimants) {
    const auto node = listeningNode(*registration);
    if (!node) continue;
    auto* listener = static_cast<EventListenerTouchOneByOne*>(registration->listener.get());
    const TouchHandler deliver = listener->*handler;
    if (deliver) deliver(touch);
  }
}

void EventDispatcher::dispatchTouchMoved(const Touch& touch) {
  deliverToClaimants(touch, false, &EventListenerTouchOneByOne::onTouchMoved);
}

void EventDispatcher::dispatchTouchEnded(const Touch& touch) {
  deliverToClaimants(touch, true, &EventListenerTouchOneByOne::onTouchEnded);
}

void EventDispatcher::dispatchTouchCancelled(const Touch& touch) {
  deliverToClaimants(touch, true, &EventListenerTouchOneByOne::onTouchCancelled);
}

// Nothing is claimed or swallowed here, and a release is ranked afresh, so it can reach a listener
// that never heard the press.
void EventDispatcher::dispatchKey(KeyCode key, bool released) {
  pruneDeadRegistrations();
  const auto ordered = topMostFirst(false);
  for (const auto& registration : ordered) {
    const auto node = listeningNode(*registration);
    if (!node) continue;
    auto* listener = static_cast<EventListenerKeyboard*>(registration->listener.get());
    const auto deliver = released ? listener->onKeyReleased : listener->onKeyPressed;
    if (deliver) deliver(key);
  }
}

// True once a listener with a text handler was called, whatever it did with the text. Listeners
// without one are passed over.
bool EventDispatcher::dispatchTextInput(const std::string& utf8) {
  pruneDeadRegistrations();
  for (const auto& registration : topMostFirst(false)) {
    if (!listeningNode(*registration)) continue;
    auto* listener = static_cast<EventListenerKeyboard*>(registration->listener.get());
    if (!listener->onTextInput) continue;
    const auto deliver = listener->onTextInput;
    deliver(utf8);
    return true;
  }
  return false;
}

// Chosen by onTextEdit alone, so edits and typed text can reach different listeners if the topmost
// has just one of the two handlers.
bool EventDispatcher::dispatchTextEdit(TextEdit edit) {
  pruneDeadRegistrations();
  for (const auto& registration : topMostFirst(false)) {
    if (!listeningNode(*registration)) continue;
    auto* listener = static_cast<EventListenerKeyboard*>(registration->listener.get());
    if (!listener->onTextEdit) continue;
    const auto deliver = listener->onTextEdit;
    deliver(edit);
    return true;
  }
  return false;
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, false); }

void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, true); }

} // namespace engine
