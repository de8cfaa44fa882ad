#pragma once
// Shared by the seat game tests: starting the game on a calendar second that
// gives a known draw, reading the sum off the screen, and dragging the
// passenger the way a finger does.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/audio.hpp"
#include "engine/file_utils.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_find_chair_scene.hpp"
#include "store/game_state.hpp"

namespace seat_test {

constexpr double kFrame = 1.0 / 60;
constexpr int64_t kAnyBase = 1'800'000'000;
// Where the passenger waits while the sum is asked.
const engine::Vec2 kHome{852, 231};
// Nowhere near the passenger, the seats or the sum.
const engine::Vec2 kEmptySpace{960, 700};

constexpr const char* kStarSound = "trainGame/music/star.mp3";
constexpr const char* kWrongSound = "trainGame/music/wrong.mp3";
constexpr const char* kButtonSound = "trainGame/music/button.mp3";

// What the game will draw on a calendar second, worked out the way the game
// draws it, so a test can choose the second that gives the case it needs.
struct Draw {
  int lowestSeat = 0;
  std::vector<int> sums;
  int firstAddend = 0; // of the first sum, asked within the same second
};

inline long firstDrawOf(int64_t second) {
  srand48(static_cast<long>(second));
  return lrand48();
}

inline Draw drawOf(int64_t second) {
  Draw draw;
  draw.lowestSeat = 1 + 2 * static_cast<int>(firstDrawOf(second) % 3);
  std::vector<int> pool;
  for (int n = draw.lowestSeat; n < draw.lowestSeat + 6; ++n) pool.push_back(n);
  srand48(static_cast<long>(second));
  for (int i = 0; i < 3; ++i) {
    const size_t index = static_cast<size_t>(lrand48()) % pool.size();
    draw.sums.push_back(pool[index]);
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
  }
  draw.firstAddend = static_cast<int>(firstDrawOf(second) % draw.sums.front());
  return draw;
}

// The first calendar second from kAnyBase whose draw satisfies the wish.
inline int64_t baseWhere(const std::function<bool(const Draw&)>& wish) {
  for (int64_t base = kAnyBase; base < kAnyBase + 100'000; ++base)
    if (wish(drawOf(base))) return base;
  ADD_FAILURE() << "no calendar second gives the wanted draw";
  return kAnyBase;
}

inline harness::Options startingOn(int64_t calendarBase) {
  harness::Options options = harness::withoutLaunch();
  options.calendarBase = calendarBase;
  return options;
}

// The hub launched the seat game; the passenger has walked in and the sum is up.
inline std::shared_ptr<KemoFindChairScene> startAsked(harness::Game& game) {
  sceneNum = 2;
  game.start(KemoFindChairScene::createScene());
  game.advance(0.6);
  return game.layer<KemoFindChairScene>();
}

inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

// The picture file a sprite shows ("" for none), as a full path.
inline std::string pictureOf(const engine::Node* node) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(node);
  if (!sprite || !sprite->texture()) return "";
  return sprite->texture()->path();
}

inline bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The digit a sum picture shows, or -1 when the tag has no digit picture.
inline int digitShown(const harness::Game& game, int tag) {
  const std::string path = pictureOf(game.child(tag).get());
  const auto at = path.rfind("find_chair_num");
  if (at == std::string::npos) return -1;
  return std::atoi(path.c_str() + at + std::string("find_chair_num").size());
}

// The sum on the screen, a + b, read off its digit pictures.
struct ShownSum {
  int first = -1;
  int second = -1;
};
inline ShownSum sumShown(const harness::Game& game) {
  ShownSum shown;
  shown.first = digitShown(game, 101);
  const int tens = digitShown(game, 103), units = digitShown(game, 107);
  shown.second = units >= 0 ? tens * 10 + units : tens;
  return shown;
}

// Where the number of a seat stands (tag = the number).
inline engine::Vec2 seatOf(const harness::Game& game, int number) {
  auto node = game.child(number);
  if (!node) {
    ADD_FAILURE() << "no seat number " << number;
    return {0, 0};
  }
  return node->position();
}

// A wrong seat of the current question: a seat number that is not the answer.
inline int wrongSeat(const KemoFindChairScene& scene) {
  for (int number : scene.seatNumberList())
    if (number != scene.currentAnswer()) return number;
  return 0;
}

// A finger picks the passenger up at home, carries it and lets go at the point.
inline void carryPassengerTo(harness::Game& game, engine::Vec2 to) {
  game.drag(kHome, to, 6);
  game.frame();
}

// Carries the passenger to the seat that answers the sum.
inline void answerRight(harness::Game& game) {
  auto scene = game.layer<KemoFindChairScene>();
  ASSERT_TRUE(scene);
  carryPassengerTo(game, seatOf(game, scene->currentAnswer()));
}

inline size_t timesPlayed(const harness::Game& game, const std::string& effect) {
  const auto played = game.effectsPlayed();
  return static_cast<size_t>(std::count(played.begin(), played.end(), effect));
}

// The pictures on the scene at exactly this point whose file ends with the tail.
inline size_t picturesAt(const harness::Game& game, engine::Vec2 at, const std::string& tail) {
  auto scene = game.layer<KemoFindChairScene>();
  size_t found = 0;
  if (!scene) return 0;
  for (const auto& node : scene->children()) {
    const engine::Vec2 p = node->position();
    if (std::abs(p.x - at.x) < 0.5f && std::abs(p.y - at.y) < 0.5f &&
        endsWith(pictureOf(node.get()), tail))
      ++found;
  }
  return found;
}

// The generated pack as the asset root while it lives, with some files left out and
// some pictures standing in for others (file -> the pack file shown under its name).
class PackWithout : public harness::EditedPack {
public:
  explicit PackWithout(const std::vector<std::string>& missing,
                       const std::vector<std::pair<std::string, std::string>>& standIns = {})
      : EditedPack(missing, {}, standIns) {}
};

} // namespace seat_test
