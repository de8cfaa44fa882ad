#pragma once
// Shared by the tests of what helps every child play: each of the five games
// started as the hub starts it (first plays over, so no first-play finger),
// brought to its first question, with what it says and the finger it shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.hpp"
#include "engine/text.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/games/kemo_find_chair_scene.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "scenes/games/kemo_puzzle_scene.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

namespace helps_test {

inline void firstPlaysDone() {
  for (const char* key : {"bagFirst", "chairFirst", "foodFirst", "puzzleFirst", "energyFirst"})
    progress::setShouFirst(key);
}

// Lets time run until the scene takes touches; false after `limit` seconds.
inline bool waitForTouches(harness::Game& game, const MiniGameFrame& scene, double limit = 8) {
  const double end = game.now() + limit;
  auto on = [&] { return scene.touchListener() && scene.touchListener()->isEnabled(); };
  while (!on() && game.now() < end) game.frame();
  return on();
}

inline int count(const std::vector<std::string>& played, const std::string& path) {
  int n = 0;
  for (const auto& each : played) n += each == path ? 1 : 0;
  return n;
}

// The words a node shows, whatever draws them: real letters (a text line) where the fonts are
// there.
inline std::string wordsIn(const engine::Node& node) {
  std::string found;
  for (const auto& child : node.children()) {
    if (auto line = std::dynamic_pointer_cast<engine::TextLine>(child)) found += line->text();
    found += wordsIn(*child);
  }
  return found;
}

struct GameCase {
  const char* name;
  int sceneNum;
  std::function<engine::ScenePtr()> create;
  // The request the game speaks now.
  std::function<std::string(const harness::Game&)> request;
  // The finger that shows the way, or none.
  std::function<engine::NodePtr(const harness::Game&)> finger;
  // A tap that answers nothing.
  engine::Vec2 quietSpot;
  int* fallCounter;
};

inline std::vector<GameCase> fiveGames() {
  return {
      {"luggage",
       1,
       [] { return KemoFindBagScene::createScene(); },
       [](const harness::Game& game) {
         const int colour = game.layer<KemoFindBagScene>()->askedColours().front();
         return "trainGame/music/0" + std::to_string(colour + 14) + ".mp3";
       },
       [](const harness::Game& game) -> engine::NodePtr {
         return game.layer<KemoFindBagScene>()->hintFinger();
       },
       {420, 360},
       &bagFallNum},
      {"seat",
       2,
       [] { return KemoFindChairScene::createScene(); },
       [](const harness::Game&) { return std::string("trainGame/music/009.mp3"); },
       [](const harness::Game& game) -> engine::NodePtr {
         return game.layer<KemoFindChairScene>()->fingerPicture();
       },
       {60, 700},
       &chairFallNum},
      {"food",
       4,
       [] { return KemoFindFoodScene::createScene(); },
       [](const harness::Game& game) {
         auto food = game.layer<KemoFindFoodScene>();
         return KemoFindFoodScene::voiceOf(food->currentFood(), food->askedInChinese());
       },
       [](const harness::Game& game) -> engine::NodePtr {
         return game.layer<KemoFindFoodScene>()->hintFinger();
       },
       {960, 60},
       &foodFallNum},
      {"puzzle",
       3,
       [] { return KemoPuzzleScene::createScene(); },
       [](const harness::Game&) { return std::string("trainGame/music/012.mp3"); },
       [](const harness::Game& game) -> engine::NodePtr {
         return game.layer<KemoPuzzleScene>()->fingerPicture();
       },
       {20, 20},
       &puzzleNum},
      {"energy",
       5,
       [] { return KemoEnergyScene::createScene(); },
       [](const harness::Game&) { return std::string("trainGame/music/011.mp3"); },
       [](const harness::Game& game) { return game.child(1101); },
       {60, 700},
       &energyFallNum},
  };
}

// Starts the game and brings it to its first question (the puzzle's start pressed).
inline std::shared_ptr<MiniGameFrame> startAtQuestion(harness::Game& game, const GameCase& c) {
  firstPlaysDone();
  sceneNum = c.sceneNum;
  platform = 1;
  game.start(c.create());
  auto scene = game.layer<MiniGameFrame>();
  if (!scene) return nullptr;
  if (std::string(c.name) == "puzzle") {
    game.advance(0.5);
    game.tap(510.5f, 98); // the start button under the finished picture
  }
  return waitForTouches(game, *scene) ? scene : nullptr;
}

} // namespace helps_test
