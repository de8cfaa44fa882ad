#pragma once
// Delivers touches and keys to the listeners. Listeners are registered with the scene-graph
// priority of a node: the node drawn on top is asked first. A listener whose node is not
// on stage gets nothing. Listeners may be enabled, disabled, added and removed
// at any time, also while an event is being delivered: delivery walks a
// snapshot and skips what was removed or disabled meanwhile.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/event_listener.hpp"
#include "engine/keyboard_listener.hpp"
#include "engine/touch.hpp"
#include "engine/touch_listener.hpp"
#include "engine/types.hpp"

namespace engine {

class Node;

class EventDispatcher {
public:
  // The listener lives as long as the node, or until removed.
  void addEventListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
  void removeEventListener(const std::shared_ptr<EventListener>& listener);
  void removeEventListenersForTarget(const Node* node);
  void removeAllEventListeners();
  size_t listenerCount() const;

  // Backends deliver input here, in design points.
  void dispatchTouchBegan(const Touch& touch);
  void dispatchTouchMoved(const Touch& touch);
  void dispatchTouchEnded(const Touch& touch);
  void dispatchTouchCancelled(const Touch& touch);
  void dispatchKeyPressed(KeyCode key);
  void dispatchKeyReleased(KeyCode key);
  // Only while a field takes text; false when no listener took it.
  bool dispatchTextInput(const std::string& utf8);
  bool dispatchTextEdit(TextEdit edit);
  // Where the last touch began, in design points, whoever took it (for the page's tests).
  Vec2 lastTouchBegan() const { return lastTouchBegan_; }

  // Every touch so far and how much of it a listener took: a drag the game lost shows here
  // as a begin nobody claimed, or moves that reached no claimant. Counted, never reset.
  struct TouchTally {
    int began = 0, claimed = 0;
    int moved = 0, movedToClaimant = 0;
    int ended = 0, endedToClaimant = 0;
  };
  const TouchTally& touchTally() const { return tally_; }

private:
  struct Registration;
  struct Claim {
    int touchId = 0;
    std::shared_ptr<Registration> registration;
  };
  using TouchHandler = std::function<void(const Touch&)>;
  std::vector<std::shared_ptr<Registration>> topMostFirst(bool touchListeners) const;
  void pruneDeadRegistrations();
  void deliverToClaimants(const Touch& touch, bool endsTouch,
                          TouchHandler EventListenerTouchOneByOne::*handler);
  void dispatchKey(KeyCode key, bool released);

  // Per touch down: when it began and the farthest it has been from where it began.
  struct Path {
    double beganAt = 0;
    float farthest = 0;
  };
  Touch alongItsPath(const Touch& touch, bool endsTouch);

  std::vector<std::shared_ptr<Registration>> registrations_;
  std::vector<Claim> claims_;
  std::unordered_map<int, Path> paths_;
  TouchTally tally_;
  Vec2 lastTouchBegan_;
};

} // namespace engine
