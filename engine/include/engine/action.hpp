#pragma once
// Actions change a node over game time. Each is owned by the node that runs it
// (shared handle, so a scene may keep one to stop it later). An action started
// during a frame takes its first step in the next frame; one whose duration is
// zero or less jumps to its end state when it starts.

#include <functional>
#include <memory>
#include <vector>

#include "engine/types.hpp"

namespace engine {

class Node;
class Animation;

class Action : public std::enable_shared_from_this<Action> {
public:
  virtual ~Action() = default;

  // Called when the action is attached to its node (or restarted inside a sequence).
  virtual void start(Node* target);
  // Advances by dt seconds of game time.
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  // Called once when the action ends or is stopped; restores what it must.
  virtual void stop();
  // A fresh copy that has not started, for repeats.
  virtual std::shared_ptr<Action> clone() const = 0;
  // Seconds of a single run; 0 for instant actions, negative for endless ones.
  virtual float duration() const = 0;
  // Once done: the part of the last step's time that lay beyond the action's end, so that
  // the next action of a sequence or repeat can use it and timing stays exact.
  virtual double overshoot() const { return 0; }

  // The node running the action; none once it has stopped or its node has gone.
  Node* target() const;

protected:
  Node* target_ = nullptr;

private:
  std::weak_ptr<Node> targetAlive_; // a node dropped without clean-up never stops its actions
};

using ActionPtr = std::shared_ptr<Action>;

// A timed action: update(progress) with progress from 0 to 1.
class IntervalAction : public Action {
public:
  explicit IntervalAction(float seconds) : duration_(seconds) {}
  void start(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  // A zero or negative length is an action that ends as soon as it starts.
  float duration() const override { return duration_ > 0 ? duration_ : 0; }
  double overshoot() const override;
  float elapsed() const { return static_cast<float>(elapsed_); }

protected:
  virtual void update(float progress) = 0;
  double elapsedSeconds() const { return elapsed_; }

private:
  float duration_;
  double elapsed_ = 0;
  bool finished_ = false;
};

// Factories; every one returns a fresh action that can be run on one node.
ActionPtr moveTo(float seconds, Vec2 destination);
ActionPtr moveBy(float seconds, Vec2 offset);
ActionPtr delayTime(float seconds);
// Toggles visibility `times` times over the duration; the node ends visible as it started.
ActionPtr blink(float seconds, int times);
ActionPtr sequence(std::vector<ActionPtr> actions);
// Runs fn with the node that runs the action.
ActionPtr callFunc(std::function<void(Node*)> fn);
ActionPtr repeat(ActionPtr action, int times);
ActionPtr repeatForever(ActionPtr action);
// Shows the animation's frames on a sprite (see sprite.hpp).
ActionPtr animate(std::shared_ptr<Animation> animation);

} // namespace engine
