#pragma once
// How a drag game's items go with a child's finger: one finger lifts an item (it grows, a
// shadow beneath) and carries it; let go, the game judges where it landed. A tap lifts the
// item and leaves it waiting in the air; a tap elsewhere then places it there, as a drop
// would, and a tap on it again puts it back. A second finger or a resting palm never takes
// what the first holds. An item the game did not take flies home.
//
// The game keeps its own rules (CarryRules): what may be lifted, what the finger holds (the
// item or a copy in its place), and what a drop does.

#include <functional>

#include "engine/action.hpp"
#include "engine/events.hpp"
#include "engine/node.hpp"

class CarryRules {
public:
  virtual ~CarryRules() = default;
  // The item a finger landing at the point lifts, or none.
  virtual engine::NodePtr carryItemAt(engine::Vec2 point) = 0;
  // The finger takes the item up: what moves with it from now on (the item, or a copy that
  // stands in for it), or none when it cannot be held.
  virtual engine::NodePtr takeUp(const engine::NodePtr& item) = 0;
  // A lifted item that is not placed goes back to where it was at once (a tap on it again,
  // another item chosen while it waited).
  virtual void putBack(const engine::NodePtr& held) = 0;
  // The held item follows the finger.
  virtual void carriedTo(const engine::NodePtr& held, engine::Vec2 point) {
    held->setPosition(point);
  }
  // A tap lifted the item and it now waits at home in the air.
  virtual void leftWaiting(const engine::NodePtr& /*held*/) {}
  // The second tap of tap-then-tap: puts the waiting item where the finger tapped, as a drop
  // there. False when the tap places nothing, and the item went home.
  virtual bool placedByTap(const engine::NodePtr& held, engine::Vec2 point);
  // The finger let go of the held item at the point (or tapped it there): the game's verdict.
  // What the game does not take it sends home, with Carry::flyHome.
  virtual void dropped(const engine::NodePtr& held, const engine::Touch& touch) = 0;
  // A touch that held nothing ended at the point.
  virtual void tappedWithoutItem(engine::Vec2 /*point*/) {}
  // The system took the touch away mid-carry: the item has settled; the game sends it home.
  virtual void takenAway(const engine::NodePtr& held) = 0;
};

class Carry {
public:
  // How long an item that was not taken takes to fly home.
  static constexpr float kFlyHomeSeconds = 0.5f;

  struct Options {
    // While an item waits, a touch on another item lifts that one instead; otherwise every
    // touch off the waiting item is the tap that places it.
    bool anotherItemTakesOver = true;
  };

  // The scene owns both; its rules are asked, and its life guards every call-back.
  Carry(CarryRules& rules, engine::Node& scene, Options options);
  Carry(CarryRules& rules, engine::Node& scene) : Carry(rules, scene, Options()) {}

  // The scene's touches, passed on as they come.
  bool began(const engine::Touch& touch);
  void moved(const engine::Touch& touch);
  void ended(const engine::Touch& touch);
  void cancelled(const engine::Touch& touch);

  // A finger carries an item now.
  bool carrying() const { return dragging_ && held_; }
  // A tap lifted the held item, and it waits for the tap that places it.
  bool waiting() const { return waiting_ && held_; }
  // A finger that owns the carry is down: it holds the item, or places or puts back the
  // waiting one.
  bool touchDown() const { return dragging_ || placingTap_; }
  int touchId() const { return touch_; }
  // What the finger holds or last held (until the game forgets it), and where it came from.
  const engine::NodePtr& held() const { return held_; }
  engine::Vec2 home() const { return home_; }

  // The held item flies home; `arrived` follows while the scene lives.
  void flyHome(std::function<void(engine::Node*)> arrived);
  // The game took the held item away (eaten, seated, swapped, put back): the carry holds
  // nothing, and no touch owns it.
  void forget();

  // An action step that calls `step` only while the scene is alive.
  static engine::ActionPtr whileAlive(engine::Node& scene, std::function<void(engine::Node*)> step);

private:
  void putWaitingBack();

  CarryRules& rules_;
  engine::Node& scene_;
  Options options_;
  engine::NodePtr held_;
  engine::Vec2 home_;
  // The touch that holds the item; other fingers leave it alone.
  int touch_ = 0;
  bool dragging_ = false;
  // A tap lifted the item and it waits in the air; the touch now down landed on it again
  // (a tap puts it back, a drag carries it on), or elsewhere to place it.
  bool waiting_ = false;
  bool tappedAgain_ = false;
  bool placingTap_ = false;
};
