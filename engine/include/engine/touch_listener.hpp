#pragma once
// The listener of touches, one at a time.

#include <functional>
#include <memory>

#include "engine/event_listener.hpp"
#include "engine/touch.hpp"

namespace engine {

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

} // namespace engine
