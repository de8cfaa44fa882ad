#include "autoplay/finger.hpp"

#include <algorithm>
#include <cmath>

#include "engine/director.hpp"

namespace autoplay {
namespace {

constexpr double kTapHold = 0.12;     // a tap stays on the glass this long
constexpr double kMoveGap = 1.0 / 30; // a touch screen reports moves about this often
constexpr double kDragSpeed = 700;    // points a second: a small hand pulling a picture along
constexpr double kDragSettle = 0.1;   // the finger rests on the target before it lifts
constexpr float kWobble = 1.5f;       // how far a tapping finger slides

} // namespace

double Finger::lastTime(double now) const { return steps_.empty() ? now : steps_.back().at; }

void Finger::tap(engine::Vec2 at, double now) {
  const double start = lastTime(now);
  add(start, Kind::Down, at);
  add(start + kTapHold / 2, Kind::Move, {at.x + kWobble, at.y});
  add(start + kTapHold, Kind::Up, {at.x + kWobble, at.y - kWobble});
}

void Finger::drag(engine::Vec2 from, engine::Vec2 to, double now) {
  const double start = lastTime(now);
  add(start, Kind::Down, from);
  const double distance = std::hypot(to.x - from.x, to.y - from.y);
  const int moves = std::max(3, static_cast<int>(std::ceil(distance / kDragSpeed / kMoveGap)));
  for (int i = 1; i <= moves; ++i) {
    const float along = static_cast<float>(i) / static_cast<float>(moves);
    add(start + i * kMoveGap, Kind::Move,
        {from.x + (to.x - from.x) * along, from.y + (to.y - from.y) * along});
  }
  add(start + moves * kMoveGap + kDragSettle, Kind::Up, to);
}

void Finger::press(engine::Vec2 at, double now) {
  const double start = lastTime(now);
  add(start, Kind::Down, at);
  add(start + kMoveGap, Kind::Move, {at.x + kWobble, at.y});
}

void Finger::release(double now) {
  if (!down_ && steps_.empty()) return;
  const engine::Vec2 last = steps_.empty() ? at_ : steps_.back().point;
  add(lastTime(now), Kind::Up, last);
}

void Finger::rest(double seconds, double now) { add(lastTime(now) + seconds, Kind::Rest, at_); }

void Finger::step(double now) {
  // One step a frame at most, so that every move is seen by the game on a frame of its own.
  if (!steps_.empty() && steps_.front().at <= now) {
    const Step due = steps_.front();
    steps_.pop_front();
    send(due);
  }
}

// Through the engine's input, as a device's fingers go.
void Finger::send(const Step& step) {
  auto& input = engine::Director::instance().input();
  at_ = step.point;
  switch (step.kind) {
  case Kind::Down:
    down_ = true;
    input.touchBegan(kTouchId, step.point);
    break;
  case Kind::Move:
    input.touchMoved(kTouchId, step.point);
    break;
  case Kind::Rest:
    break;
  case Kind::Up:
    down_ = false;
    input.touchEnded(kTouchId, step.point);
    break;
  }
}

} // namespace autoplay
