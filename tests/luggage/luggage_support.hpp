#pragma once
// Shared by the luggage game tests: starting the game with or without the
// first-play finger, waiting for the request, and dropping bags where a child
// would: on the character, or anywhere else.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_utils.hpp"
#include "engine/scene.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

namespace luggage_test {

constexpr double kFrame = 1.0 / 60;
constexpr int kRightBagTag = 100;
constexpr int kErrorTag = 10;
constexpr engine::Vec2 kStanding = KemoFindBagScene::kStandingPoint;
// Clear of the rack, the character and the request.
constexpr engine::Vec2 kNowhere{420, 360};
const std::string kWrongSound = "trainGame/music/wrong.mp3";
const std::string kStarSound = "trainGame/music/star.mp3";

inline harness::Options startingInScene(int64_t calendarBase = harness::Options().calendarBase) {
  return harness::withoutLaunch(calendarBase);
}

// The running scene's class name ("KemoWonderfulScene"), or "" with none.
inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

// The game as the hub launches it; the finger only when asked for.
inline std::shared_ptr<KemoFindBagScene> startLuggage(harness::Game& game, bool firstPlay = false) {
  if (!firstPlay) progress::setShouFirst("bagFirst");
  sceneNum = 1;
  platform = 1;
  game.start(KemoFindBagScene::createScene());
  return game.layer<KemoFindBagScene>();
}

inline bool touchesOn(const KemoFindBagScene& bag) {
  return bag.touchListener() && bag.touchListener()->isEnabled();
}

// Lets time run until the character asks (touches on); false after `limit` seconds.
inline bool waitForRequest(harness::Game& game, const KemoFindBagScene& bag, double limit = 6) {
  const double end = game.now() + limit;
  while (!touchesOn(bag) && game.now() < end) game.frame();
  return touchesOn(bag);
}

// Lets time run until the touch listener is off again (after a right bag, until the next
// request) and then on.
inline bool waitForNextRequest(harness::Game& game, const KemoFindBagScene& bag, double limit = 8) {
  const double end = game.now() + limit;
  while (touchesOn(bag) && game.now() < end) game.frame();
  return waitForRequest(game, bag, end - game.now());
}

inline engine::NodePtr rightBag(const harness::Game& game) { return game.child(kRightBagTag); }

// A wrong bag of the question (tag 2, 3 or 4).
inline engine::NodePtr wrongBag(const harness::Game& game, int which = 0) {
  return game.child(2 + which);
}

// Picks the bag at its middle and drags it to the point, a frame between each step.
inline void dropAt(harness::Game& game, const engine::Node& bag, engine::Vec2 point) {
  game.drag(harness::Game::centreOf(bag), point, 8);
}

inline void dropOnCharacter(harness::Game& game, const engine::Node& bag) {
  dropAt(game, bag, kStanding);
}

// The spoken request of a colour ("trainGame/music/014.mp3" for colour 0).
inline std::string voiceOf(int colour) {
  return "trainGame/music/0" + std::to_string(colour + 14) + ".mp3";
}

inline int count(const std::vector<std::string>& played, const std::string& path) {
  int n = 0;
  for (const auto& each : played) n += each == path ? 1 : 0;
  return n;
}

// The first calendar second from `from` on whose first draw among `choices` is `wanted`:
// the first asked colour is then `wanted`, since the game draws at its entry second.
inline int64_t calendarBaseAsking(int wanted, int64_t from = 1'800'000'000) {
  for (int64_t base = from;; ++base) {
    srand48(static_cast<long>(base));
    if (lrand48() % 11 == wanted) return base;
  }
}

using PackWithout = harness::EditedPack;

} // namespace luggage_test
