#pragma once
// The child's finger: each gesture is a touch that goes down, moves a few
// times at a child's pace and comes up, sent through the engine's input as
// the window's mouse and the tablet's fingers are. Steps are timed in game
// time, so the finger keeps pace with the virtual clock and the real one alike.

#include <deque>
#include <functional>

#include "engine/events.hpp"
#include "engine/types.hpp"

namespace autoplay {

class Finger {
public:
  // Its own touch id, apart from the mouse's and real fingers' low ones.
  static constexpr int kTouchId = 7;

  // A short press and lift on one spot, with the wobble of a small hand.
  void tap(engine::Vec2 at, double now);
  // Down on `from`, along to `to` at a child's speed, pause, lift.
  void drag(engine::Vec2 from, engine::Vec2 to, double now);
  // Down and stay down until release().
  void press(engine::Vec2 at, double now);
  void release(double now);
  // Stays off the glass a moment before the next gesture (between the keys of a sum).
  void rest(double seconds, double now);

  // Sends the steps that are due by `now`.
  void step(double now);
  // Nothing left to send (it may still be down after press()).
  bool idle() const { return steps_.empty(); }
  bool isDown() const { return down_; }

private:
  enum class Kind { Down, Move, Up, Rest };
  struct Step {
    double at;
    Kind kind;
    engine::Vec2 point;
  };
  double lastTime(double now) const;
  void add(double at, Kind kind, engine::Vec2 point) { steps_.push_back({at, kind, point}); }
  void send(const Step& step);

  std::deque<Step> steps_;
  engine::Vec2 at_; // where it last touched
  bool down_ = false;
};

} // namespace autoplay
