/*
 * Changes nodes over time in steps of dt. Timed actions turn elapsed time into progress from 0 to
 * 1 and apply it in update, while sequences and repeats drive the actions inside them. An action
 * needs start before step, and its stop puts back temporary changes and forgets the node. When one
 * finishes partway through a frame, overshoot tells how much time is left, and the enclosing
 * action gives that to whatever runs next, so chains do not drift with the frame rate.
 */
#include "engine/action.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core_time.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace engine {

using detail::kTimeEpsilon;

// The weak reference only works for a node already owned by a shared_ptr; for any other, target()
// returns null.
void Action::start(Node* target) {
  target_ = target;
  targetAlive_ = target ? target->weak_from_this() : std::weak_ptr<Node>();
}

// A stopped action forgets its node, so a handle kept by a scene never points at a dead one.
void Action::stop() {
  target_ = nullptr;
  targetAlive_.reset();
}

// Checks the weak reference first, so a caller gets null once the node is gone, even if stop was
// never called.
Node* Action::target() const { return targetAlive_.expired() ? nullptr : target_; }

void IntervalAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
  finished_ = false;
}

// Negative dt counts as zero. With a duration of 0.5 and 0.4 elapsed, a dt of 0.2 finishes the
// action: update gets exactly 1 and the extra 0.1 becomes overshoot. A length of zero or less
// finishes on the first step, which also avoids dividing by it.
void IntervalAction::step(float dt) {
  if (finished_) return;
  elapsed_ += std::max(0.0f, dt);
  const double length = duration();
  if (length <= 0 || elapsed_ + kTimeEpsilon >= length) {
    finished_ = true;
    update(1);
    return;
  }
  update(static_cast<float>(elapsed_ / length));
}

bool IntervalAction::isDone() const { return finished_; }

// The clamp covers a finish that came through kTimeEpsilon slightly before the full duration.
double IntervalAction::overshoot() const {
  return finished_ ? std::max(0.0, elapsed_ - static_cast<double>(duration())) : 0;
}

namespace {

// More passes than this in one frame means the repeated action takes no real time.
constexpr int kMaxPassesPerStep = 1000;

// Moves add up: each one applies only its own change since its last step, so two moves
// on one node (one across, one up) both show, and a position set meanwhile is kept.
class Move : public IntervalAction {
public:
  // A move to a point works out its way when it starts; a move by an offset knows it already.
  Move(float seconds, Vec2 value, bool toPoint)
      : IntervalAction(seconds), value_(value), toPoint_(toPoint) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    from_ = previous_ = target->position();
    // Worked out at start, not at creation, so a move inside a sequence sets off from where the
    // part before it left the node.
    offset_ = toPoint_ ? value_ - from_ : value_;
    shifted_ = false;
  }
  std::shared_ptr<Action> clone() const override {
    return std::make_shared<Move>(duration(), value_, toPoint_);
  }

protected:
  void update(float progress) override {
    if (!target_) return;
    const Vec2 now = target_->position();
    // Any difference from the position last written came from elsewhere, so the starting point
    // shifts by it. If this move left the node at (50, 0) and another raised it to (50, 10), from_
    // gains (0, 10) and the height stays. A disturbed move to a point then ends off that point by
    // the same shift.
    if (now != previous_) {
      from_ = from_ + (now - previous_);
      shifted_ = true;
    }
    Vec2 next = from_ + offset_ * std::min(progress, 1.0f);
    // Undisturbed, a move to a point ends on that point exactly, whatever the rounding.
    if (progress >= 1 && toPoint_ && !shifted_) next = value_;
    target_->setPosition(next);
    previous_ = next;
  }

private:
  Vec2 value_;
  bool toPoint_;
  Vec2 from_, previous_, offset_;
  bool shifted_ = false;
};

class DelayTime : public IntervalAction {
public:
  using IntervalAction::IntervalAction;
  std::shared_ptr<Action> clone() const override { return std::make_shared<DelayTime>(duration()); }

protected:
  // Nothing to apply: IntervalAction::step counts the time.
  void update(float) override {}
};

class Blink : public IntervalAction {
public:
  Blink(float seconds, int times) : IntervalAction(seconds), times_(times) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    originallyVisible_ = target->isVisible();
  }
  void stop() override {
    // Restores visibility when stopped mid-blink. It must come before the base stop, which clears
    // target_.
    if (target_) target_->setVisible(originallyVisible_);
    IntervalAction::stop();
  }
  std::shared_ptr<Action> clone() const override {
    return std::make_shared<Blink>(duration(), times_);
  }

protected:
  // Each of the `times` slices starts with the node toggled and ends with it as it was.
  void update(float progress) override {
    if (!target_) return;
    if (progress >= 1 || times_ <= 0) {
      target_->setVisible(originallyVisible_);
      return;
    }
    // With two blinks a slice is 0.5: progress 0.1 shows the toggled state, 0.3 the original and
    // 0.6 the toggled one again. The early return above keeps times_ from being zero here.
    const float slice = 1.0f / static_cast<float>(times_);
    const float within = std::fmod(progress, slice);
    target_->setVisible(within >= slice / 2 ? originallyVisible_ : !originallyVisible_);
  }

private:
  int times_;
  bool originallyVisible_ = true;
};

class CallFunc : public Action {
public:
  explicit CallFunc(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
  void start(Node* target) override {
    Action::start(target);
    done_ = false;
    overshoot_ = 0;
  }
  void step(float dt) override {
    if (done_) return;
    // State is written before the call, so a callback that steps this action again cannot run
    // itself twice. Taking no time, it passes the whole dt on.
    done_ = true;
    overshoot_ = std::max(0.0f, dt);
    Node* target = target_;
    if (fn_) fn_(target);
  }
  bool isDone() const override { return done_; }
  std::shared_ptr<Action> clone() const override { return std::make_shared<CallFunc>(fn_); }
  float duration() const override { return 0; }
  double overshoot() const override { return overshoot_; }

private:
  std::function<void(Node*)> fn_;
  bool done_ = false;
  double overshoot_ = 0;
};

// Runs its parts one after the other; the time a part did not need goes to the next one.
class Sequence : public Action {
public:
  explicit Sequence(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
  void start(Node* target) override {
    Action::start(target);
    index_ = 0;
    currentStarted_ = false;
    done_ = false;
    stopped_ = false;
    overshoot_ = 0;
  }
  // With parts of 0.3 and 0.5 seconds, a dt of 0.4 finishes the first and gives the second its 0.1
  // in the same frame. An empty sequence is done on its first step and hands on all of dt.
  void step(float dt) override {
    if (done_ || stopped_ || !target_) return;
    double remaining = std::max(0.0f, dt);
    while (index_ < actions_.size()) {
      // A copy of the pointer keeps the part alive while its own callback runs.
      const ActionPtr current = actions_[index_];
      if (!currentStarted_) {
        currentStarted_ = true;
        current->start(target_);
      }
      current->step(static_cast<float>(remaining));
      // A call-back of the part may have stopped this sequence (or removed its node).
      if (stopped_) return;
      if (!current->isDone()) return;
      remaining = current->overshoot();
      // The sequence moves on before stopping the finished part, so a stop arriving from inside
      // that call does not stop the part a second time.
      currentStarted_ = false;
      ++index_;
      current->stop();
    }
    done_ = true;
    overshoot_ = remaining;
  }
  bool isDone() const override { return done_; }
  void stop() override {
    // This flag is how a step still in progress learns, after a callback, that it must leave its
    // loop. Only a started part is stopped, which lets it undo its changes.
    stopped_ = true;
    if (currentStarted_ && index_ < actions_.size()) {
      currentStarted_ = false;
      actions_[index_]->stop();
    }
    Action::stop();
  }
  std::shared_ptr<Action> clone() const override {
    std::vector<ActionPtr> copies;
    copies.reserve(actions_.size());
    // Parts hold their own progress, so a copy needs its own parts to run independently.
    for (const auto& action : actions_) copies.push_back(action->clone());
    return std::make_shared<Sequence>(std::move(copies));
  }
  float duration() const override {
    float total = 0;
    for (const auto& action : actions_) {
      const float part = action->duration();
      // A negative duration means endless, and one endless part makes the whole sequence endless.
      if (part < 0) return -1;
      total += part;
    }
    return total;
  }
  double overshoot() const override { return overshoot_; }

private:
  std::vector<ActionPtr> actions_;
  size_t index_ = 0;
  bool currentStarted_ = false;
  bool done_ = false;
  bool stopped_ = false;
  double overshoot_ = 0;
};

// `times` passes of one action (times < 0: for ever), restarting it after each pass.
class Repeat : public Action {
public:
  Repeat(ActionPtr inner, int times) : inner_(std::move(inner)), times_(times) {}
  void start(Node* target) override {
    Action::start(target);
    passes_ = 0;
    innerStarted_ = false;
    done_ = false;
    stopped_ = false;
    overshoot_ = 0;
  }
  void step(float dt) override {
    if (done_ || stopped_ || !target_) return;
    double remaining = std::max(0.0f, dt);
    // A pass that takes no time runs once a frame when endless, instead of looping here for ever.
    const bool instantPasses = inner_->duration() <= kTimeEpsilon;
    int passesThisStep = 0;
    // With passes of 0.25 seconds, a dt of 0.6 completes two and gives the third 0.1. A finite
    // count of instant passes all run in one frame; a count of zero is done at once.
    while (endless() || passes_ < times_) {
      if (!innerStarted_) {
        innerStarted_ = true;
        inner_->start(target_);
      }
      inner_->step(static_cast<float>(remaining));
      if (stopped_) return;
      if (!inner_->isDone()) return;
      remaining = inner_->overshoot();
      innerStarted_ = false;
      ++passes_;
      ++passesThisStep;
      inner_->stop();
      // Leaving here drops the remaining time; the next frame begins a new pass.
      if (endless() && (instantPasses || passesThisStep >= kMaxPassesPerStep)) return;
    }
    done_ = true;
    overshoot_ = remaining;
  }
  bool isDone() const override { return done_; }
  void stop() override {
    stopped_ = true;
    if (innerStarted_) {
      innerStarted_ = false;
      inner_->stop();
    }
    Action::stop();
  }
  std::shared_ptr<Action> clone() const override {
    return std::make_shared<Repeat>(inner_->clone(), times_);
  }
  float duration() const override {
    // Tells an enclosing sequence or repeat that this never ends.
    if (endless()) return -1;
    const float pass = inner_->duration();
    return pass < 0 ? -1 : pass * static_cast<float>(std::max(0, times_));
  }
  double overshoot() const override { return overshoot_; }

private:
  bool endless() const { return times_ < 0; }

  ActionPtr inner_;
  int times_;
  int passes_ = 0;
  bool innerStarted_ = false;
  bool done_ = false;
  bool stopped_ = false;
  double overshoot_ = 0;
};

class Animate : public IntervalAction {
public:
  explicit Animate(AnimationPtr animation)
      : IntervalAction(animation->duration()), animation_(std::move(animation)) {}
  void start(Node* target) override {
    IntervalAction::start(target);
    // On a node that is not a sprite this stays null, and the action only lets its time pass.
    sprite_ = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite_ ? sprite_->spriteFrame() : nullptr;
    shownUnit_ = -1;
  }
  void stop() override {
    // The original frame returns on stop, not when the last frame is reached, so that last frame
    // shows until then.
    if (sprite_ && animation_->restoreOriginalFrame()) sprite_->setSpriteFrame(originalFrame_);
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    IntervalAction::stop();
  }
  std::shared_ptr<Action> clone() const override { return std::make_shared<Animate>(animation_); }

protected:
  void update(float progress) override {
    const auto& frames = animation_->frames();
    if (!sprite_ || frames.empty()) return;
    // A unit is one frame's turn, counted across all loops. Four frames and two loops make units 0
    // to 7; with a delay of 0.1, 0.55 seconds is unit 5, which is frame 1. With zero loops the
    // unit is -1, equal to the initial shownUnit_, so no frame is set.
    const long units = static_cast<long>(frames.size()) * animation_->loops();
    long unit = units - 1;
    const double delay = animation_->delayPerUnit();
    if (progress < 1 && delay > 0)
      unit =
          std::min(unit, static_cast<long>(std::floor((elapsedSeconds() + kTimeEpsilon) / delay)));
    // The frame is set only when the unit changes, so one set elsewhere stays until the next
    // change.
    if (unit == shownUnit_) return;
    shownUnit_ = unit;
    sprite_->setSpriteFrame(frames[static_cast<size_t>(unit) % frames.size()]);
  }

private:
  AnimationPtr animation_;
  Sprite* sprite_ = nullptr;
  SpriteFramePtr originalFrame_;
  long shownUnit_ = -1;
};

} // namespace

ActionPtr moveTo(float seconds, Vec2 destination) {
  return std::make_shared<Move>(seconds, destination, true);
}

ActionPtr moveBy(float seconds, Vec2 offset) {
  return std::make_shared<Move>(seconds, offset, false);
}

ActionPtr delayTime(float seconds) { return std::make_shared<DelayTime>(seconds); }

ActionPtr blink(float seconds, int times) { return std::make_shared<Blink>(seconds, times); }

ActionPtr sequence(std::vector<ActionPtr> actions) {
  // Null entries are dropped because Sequence uses its parts unchecked.
  std::erase(actions, nullptr);
  return std::make_shared<Sequence>(std::move(actions));
}

ActionPtr callFunc(std::function<void(Node*)> fn) {
  return std::make_shared<CallFunc>(std::move(fn));
}

ActionPtr repeat(ActionPtr action, int times) {
  // An empty sequence stands in for a null action and finishes on its first step. Negative counts
  // become 0 below, since Repeat reads them as endless.
  if (!action) return sequence({});
  return std::make_shared<Repeat>(std::move(action), std::max(0, times));
}

ActionPtr repeatForever(ActionPtr action) {
  // Null is returned rather than an empty action; sequence() drops it if it is passed on.
  if (!action) return nullptr;
  return std::make_shared<Repeat>(std::move(action), -1);
}

ActionPtr animate(std::shared_ptr<Animation> animation) {
  // Animate reads the animation in its constructor, so null is replaced by one without frames.
  if (!animation) animation = Animation::create({}, 0);
  return std::make_shared<Animate>(std::move(animation));
}

} // namespace engine
