#pragma once
// Shared by the food game tests: starting the game with or without the
// first-play finger, waiting for a request, and dragging foods where a child
// would: onto the character, or anywhere else.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_utils.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

namespace food_test {

constexpr int64_t kBase = 1'800'000'000;
constexpr engine::Vec2 kStanding = KemoFindFoodScene::kStandingPoint;
// Clear of the table, the character and the request.
constexpr engine::Vec2 kNowhere{700, 120};
const std::string kWrongSound = "trainGame/music/wrong.mp3";
const std::string kStarSound = "trainGame/music/star.mp3";
// The table before it is shuffled.
const std::vector<engine::Vec2> kTable = {{442, 484}, {612, 484}, {782, 484},
                                          {462, 314}, {632, 314}, {802, 314}};

inline harness::Options startingInScene(int64_t calendarBase = kBase) {
  return harness::withoutLaunch(calendarBase);
}

// The running scene's class name ("KemoWonderfulScene"), or "" with none.
inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

// The game as the hub launches it at the third stop; the finger only when asked for.
inline std::shared_ptr<KemoFindFoodScene> startFood(harness::Game& game, bool firstPlay = false) {
  if (!firstPlay) progress::setShouFirst("foodFirst");
  sceneNum = 4;
  platform = 2;
  game.start(KemoFindFoodScene::createScene());
  return game.layer<KemoFindFoodScene>();
}

inline bool touchesOn(const KemoFindFoodScene& food) {
  return food.touchListener() && food.touchListener()->isEnabled();
}

// Lets time run until the scene takes touches; false after `limit` seconds.
inline bool waitForTouches(harness::Game& game, const KemoFindFoodScene& food, double limit = 7) {
  const double end = game.now() + limit;
  while (!touchesOn(food) && game.now() < end) game.frame();
  return touchesOn(food);
}

// Lets time run until the request picture is up; false after `limit` seconds.
inline bool waitForRequestPicture(harness::Game& game, double limit = 7) {
  const double end = game.now() + limit;
  while (!game.child(KemoFindFoodScene::kRequestTag) && game.now() < end) game.frame();
  return game.child(KemoFindFoodScene::kRequestTag) != nullptr;
}

// After a right food: waits until the next character asks (request up and touches on).
inline bool waitForNextRequest(harness::Game& game, const KemoFindFoodScene& food,
                               double limit = 8) {
  const double end = game.now() + limit;
  while (game.child(KemoFindFoodScene::kRequestTag) && game.now() < end) game.frame();
  return waitForRequestPicture(game, end - game.now()) &&
         waitForTouches(game, food, end - game.now());
}

// Food k (1 to 6) on the table, or none once eaten.
inline engine::NodePtr foodOnTable(const harness::Game& game, int food) {
  return game.child(KemoFindFoodScene::kFoodTag + food);
}

// A food on the table other than the asked one.
inline int wrongFood(const harness::Game& game, const KemoFindFoodScene& food) {
  for (int k = 1; k <= 6; ++k)
    if (k != food.currentFood() && foodOnTable(game, k)) return k;
  return 0;
}

// Picks food k at its middle and drags it to the point, a frame between each step.
inline void dropFood(harness::Game& game, int food, engine::Vec2 point) {
  auto picture = foodOnTable(game, food);
  if (!picture) return;
  game.drag(harness::Game::centreOf(*picture), point, 8);
}

// The node is a sprite showing the picture of the pack at the game path ("trainGame/...").
inline bool shows(const engine::NodePtr& node, const std::string& gamePath) {
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node);
  if (!sprite || !sprite->texture()) return false;
  return sprite->texture()->path().ends_with("/" + gamePath);
}

inline std::string foodPicture(int food) {
  return "trainGame/find_food/find_food_food" + std::to_string(food) + ".png";
}

inline std::string requestPicture(int food, bool inChinese) {
  return std::string("trainGame/find_food/find_food_") + (inChinese ? "ch" : "en") + "_food" +
         std::to_string(food) + ".png";
}

inline int count(const std::vector<std::string>& played, const std::string& path) {
  int n = 0;
  for (const auto& each : played) n += each == path ? 1 : 0;
  return n;
}

// The coin the game tosses for the language in a calendar second: 1 for Chinese.
inline int languageDrawnAt(int64_t calendarSecond) {
  srand48(static_cast<long>(calendarSecond));
  return static_cast<int>(lrand48() % 2);
}

using PackWithout = harness::EditedPack;

// Every frame of one kind of animation ("right", "error") of the three characters.
inline std::vector<std::string> animationFrames(const std::string& kind) {
  std::vector<std::string> files;
  for (const char* name : {"zuna", "mirel", "quennet"})
    for (int frame = 1; frame <= 15; ++frame)
      files.push_back(std::string("trainGame/find_food/food_") + name + "/food_" + name + "_" +
                      kind + "/food_" + name + "_" + kind + std::to_string(frame) + ".png");
  return files;
}

} // namespace food_test
