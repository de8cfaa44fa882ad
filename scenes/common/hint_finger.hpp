#pragma once
// The finger that shows a child the way in a drag game: twice on a first play, and once more
// for a child who is stuck. It slides from where the item is to where it goes.

#include <functional>

#include "engine/node.hpp"
#include "engine/sprite.hpp"

class HintFinger {
public:
  static constexpr const char* kPicture = "trainGame/find_chair/find_chair_shouzhi2.png";
  static constexpr float kPassSeconds = 1.0f;

  // The finger is the scene's child at the z-order and tag.
  HintFinger(engine::Node& scene, int zOrder, int tag);

  // The way of a first play, shown twice; `done` follows the second pass. A finger from
  // before makes way. False when the art has no finger.
  bool showTwice(engine::Vec2 from, engine::Vec2 to, std::function<void()> done = {});
  // The two passes again from the start, on the way last shown.
  void showTwiceAgain();
  // One pass for a stuck child, unless the finger points already.
  void showOnce(engine::Vec2 from, engine::Vec2 to);
  // Stops a pass under way and hides the finger; true when it was pointing.
  bool stop();

  bool pointing() const;
  const engine::SpritePtr& picture() const { return finger_; }
  // The passes of the first-play way begun so far.
  int passes() const { return passes_; }

private:
  void pass();
  void passEnded();

  engine::Node& scene_;
  int zOrder_;
  int tag_;
  engine::SpritePtr finger_;
  engine::Vec2 from_;
  engine::Vec2 to_;
  int passes_ = 0;
  std::function<void()> done_;
};
