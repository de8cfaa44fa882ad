#pragma once
// Touches and keys. Listeners are registered with the scene-graph priority of
// a node: the node drawn on top is asked first. A listener whose node is not
// on stage gets nothing. Listeners may be enabled, disabled, added and removed
// at any time, also while an event is being delivered: delivery walks a
// snapshot and skips what was removed or disabled meanwhile.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/types.hpp"

namespace engine {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;         // design points, origin bottom left
  Vec2 previousLocation; // at the previous event of this touch
  Vec2 startLocation;    // where it began
  // Filled in by the dispatcher: how far the touch has strayed from where it began at any
  // moment so far, and how long it has been down, in game seconds.
  float farthestFromStart = 0;
  double heldSeconds = 0;
  Vec2 delta() const { return location - previousLocation; }
};

class EventListener {
public:
  virtual ~EventListener() = default;
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

private:
  bool enabled_ = true;
};

// Touches one at a time: began says whether the listener claims the touch;
// moved, ended and cancelled then go to the listeners that claimed it.
// A swallowing claimant stops the touch from reaching listeners below it.
class EventListenerTouchOneByOne : public EventListener {
public:
  static std::shared_ptr<EventListenerTouchOneByOne> create();
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(const Touch&)> onTouchBegan;
  std::function<void(const Touch&)> onTouchMoved;
  std::function<void(const Touch&)> onTouchEnded;
  std::function<void(const Touch&)> onTouchCancelled;

private:
  bool swallow_ = false;
};

using KeyCode = int; // SDL key codes; the game treats every key it hears as the back key
constexpr KeyCode kKeyBack = 27;           // Escape
constexpr KeyCode kKeyBackspace = 8;       // Backspace
constexpr KeyCode kKeyAcBack = 0x4000010E; // AC Back: Android's back key, a browser's back gesture
// The only keys a backend delivers: a small child at a keyboard presses keys all
// the time, and any key that reached a scene would leave it.
constexpr bool isBackKey(KeyCode key) {
  return key == kKeyBack || key == kKeyBackspace || key == kKeyAcBack;
}

// The keys that edit typed text while a field takes it (engine/text_input.hpp).
enum class TextEdit { DeleteBack, Done };
constexpr KeyCode kKeyReturn = 13;
constexpr KeyCode kKeyKeypadEnter = 0x40000058;

class EventListenerKeyboard : public EventListener {
public:
  static std::shared_ptr<EventListenerKeyboard> create();
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
  // Typed text, UTF-8, and the editing keys: they go to the top-most listener that has them.
  std::function<void(const std::string&)> onTextInput;
  std::function<void(TextEdit)> onTextEdit;
};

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
