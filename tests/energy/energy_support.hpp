#pragma once
// Shared by the energy game tests: a calendar second that gives the first
// question a wanted shape, the pad as the child sees it, and reading the
// question and the answer area back off the screen.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_utils.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_energy_scene.hpp"

namespace energy_test {

// The engine and the store only: the test starts the energy game itself.
inline harness::Options startingInScene(int64_t calendarBase = harness::Options().calendarBase) {
  return harness::withoutLaunch(calendarBase);
}

// A question as drawn: first + second or first - second.
struct Question {
  int first = 0;
  bool difference = false;
  int second = 0;
  int answer() const { return difference ? first - second : first + second; }
};

// The first question a game entering in this calendar second asks. The
// answers and the question are drawn in the same second, so the question's
// sign reuses the draw that picked the answer.
inline Question firstQuestionIn(int64_t second) {
  srand48(static_cast<long>(second));
  const int answer = static_cast<int>(lrand48() % 99) + 1;
  srand48(static_cast<long>(second));
  Question q;
  q.difference = lrand48() % 2 == 1;
  if (q.difference) {
    q.second = static_cast<int>(lrand48() % (100 - answer));
    q.first = answer + q.second;
  } else {
    q.second = static_cast<int>(lrand48() % answer);
    q.first = answer - q.second;
  }
  return q;
}

// The first calendar second from which the first question fits.
inline int64_t calendarBaseWhere(const std::function<bool(const Question&)>& fits) {
  for (int64_t second = 1'800'000'000;; ++second)
    if (fits(firstQuestionIn(second))) return second;
}

// The pad as painted: key, centre.
struct PadKey {
  int key;
  float x, y;
};
inline constexpr PadKey kPad[] = {
    {1, 485, 272}, {2, 603, 272}, {3, 715, 272}, {4, 825, 271}, {5, 478, 206},  {6, 617, 206},
    {7, 747, 206}, {8, 878, 206}, {9, 470, 124}, {0, 634, 124}, {10, 788, 124}, {11, 927, 124},
};
inline constexpr int kDelete = 10;
inline constexpr int kConfirm = 11;
// The middle of the hint picture in the top right corner.
inline constexpr float kHintX = 882, kHintY = 654;
// Enough for the touches to come on after a question is drawn.
inline constexpr double kTouchesOn = 0.3;
// A bar step fills in 1 s; a little more lets the next question be drawn.
inline constexpr double kBarFill = 1.05;

inline void press(harness::Game& game, int key) {
  for (const auto& pad : kPad)
    if (pad.key == key) game.tap(pad.x, pad.y);
}

// Types the keys of a number as a child would: "07" is 0 then 7.
inline void type(harness::Game& game, const std::string& digits) {
  for (char digit : digits) press(game, digit - '0');
}

inline void typeNumber(harness::Game& game, int number) { type(game, std::to_string(number)); }

inline std::shared_ptr<KemoEnergyScene> energy(const harness::Game& game) {
  return game.layer<KemoEnergyScene>();
}

// The digit a picture on the layer shows ("energy_number7.png" is 7), or none
// when there is no picture with the tag.
inline std::optional<int> digitShown(const harness::Game& game, int tag) {
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(game.child(tag));
  if (!sprite || !sprite->texture()) return std::nullopt;
  const std::string& path = sprite->texture()->path();
  const std::string marker = "energy_number";
  const auto at = path.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  return std::atoi(path.c_str() + at + marker.size());
}

inline bool shown(const harness::Game& game, int tag) { return game.child(tag) != nullptr; }

// Where the picture with the tag sits, or none.
inline std::optional<engine::Vec2> positionOf(const harness::Game& game, int tag) {
  auto node = game.child(tag);
  if (!node) return std::nullopt;
  return node->position();
}

// There is a picture with the tag and it is not blinked out of sight.
inline bool visible(const harness::Game& game, int tag) {
  auto node = game.child(tag);
  return node && node->isVisible();
}

// The question read off the screen, as the child sees it.
inline Question questionOnScreen(const harness::Game& game) {
  Question q;
  q.difference = shown(game, 1006);
  const int firstUnits = digitShown(game, 1004).value_or(-100);
  q.first = digitShown(game, 1003).value_or(0) * 10 + firstUnits;
  if (auto units = digitShown(game, 1008))
    q.second = digitShown(game, 1007).value_or(-100) * 10 + *units;
  else
    q.second = digitShown(game, 1007).value_or(-100);
  return q;
}

// The answer area as a number: the typed digits (tags 100 and 101), or -1 when empty.
inline int typedOnScreen(const harness::Game& game) {
  auto first = digitShown(game, 100);
  auto second = digitShown(game, 101);
  if (!first) return second ? -2 : -1; // a second digit alone would be a fault
  return second ? *first * 10 + *second : *first;
}

// The running scene's class name ("KemoWonderfulScene"), or "" with none.
inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

using PackWithout = harness::EditedPack;

} // namespace energy_test
