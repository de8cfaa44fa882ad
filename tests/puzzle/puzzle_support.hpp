#pragma once
// Shared by the puzzle tests: starting a round from a known calendar second,
// where each piece lies, moving pieces with real drags, and solving the board.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio.hpp"
#include "engine/file_utils.hpp"
#include "engine/scene.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_puzzle_scene.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

namespace puzzle_test {

constexpr double kFrame = 1.0 / 60;

// The board cells in reading order; piece k belongs on cell k - 1.
inline const std::array<engine::Vec2, 9> kCells = {
    engine::Vec2{202, 614}, engine::Vec2{512, 614}, engine::Vec2{822, 614},
    engine::Vec2{202, 384}, engine::Vec2{512, 384}, engine::Vec2{822, 384},
    engine::Vec2{202, 154}, engine::Vec2{512, 154}, engine::Vec2{822, 154}};

inline const engine::Vec2 kStartButton{510.5f, 98};
inline const engine::Vec2 kHint{982, 726};

inline const std::array<std::string, 5> kPictures = {"sea", "rain", "flower", "valley", "plaza"};

// The engine and the store only, the calendar fixed at `calendarBase`.
inline harness::Options startingInScene(int64_t calendarBase = 1'800'000'000) {
  return harness::withoutLaunch(calendarBase);
}

// The running scene's class name ("KemoChooseScene"), or "" with none.
inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

// The shuffle a round started at `calendarBase` lays out: cell of piece k at [k - 1].
inline std::vector<int> expectedCellOfPiece(int64_t calendarBase) {
  srand48(static_cast<long>(calendarBase));
  std::vector<int> pool = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> order;
  while (!pool.empty()) {
    const size_t index = static_cast<size_t>(lrand48()) % pool.size();
    order.push_back(pool[index]);
    pool.erase(pool.begin() + static_cast<long>(index));
  }
  return order;
}

// The picture a round started at `calendarBase` shows.
inline std::string expectedPicture(int64_t calendarBase) {
  srand48(static_cast<long>(calendarBase));
  return kPictures[static_cast<size_t>(lrand48() % 5)];
}

// The first calendar second from `from` on whose shuffle passes the test, within a
// hundred thousand seconds; -1 when there is none.
template <class Wanted> int64_t firstCalendarBase(Wanted wanted, int64_t from = 1'800'000'000) {
  for (int64_t base = from; base < from + 100'000; ++base)
    if (wanted(expectedCellOfPiece(base))) return base;
  return -1;
}

using PackWithout = harness::EditedPack;

// A puzzle round on stage, with the first-play tutorial already seen unless asked.
class Round {
public:
  explicit Round(int64_t calendarBase = 1'800'000'000, bool tutorialSeen = true,
                 const std::vector<std::string>& missingArt = {})
      : game(startingInScene(calendarBase)) {
    if (!missingArt.empty()) pack = std::make_unique<PackWithout>(missingArt);
    if (tutorialSeen) progress::setShouFirst("puzzleFirst");
    game.start(KemoPuzzleScene::createScene());
    scene = game.layer<KemoPuzzleScene>();
  }

  engine::NodePtr piece(int k) const { return game.child(100 + k); }
  engine::Vec2 where(int k) const { return piece(k)->position(); }
  // The piece lying on the cell, 0 for none.
  int pieceOn(engine::Vec2 cell) const {
    for (int k = 1; k <= 9; ++k)
      if (piece(k) && piece(k)->position() == cell) return k;
    return 0;
  }
  std::array<engine::Vec2, 9> board() const {
    std::array<engine::Vec2, 9> positions;
    for (int k = 1; k <= 9; ++k) positions[static_cast<size_t>(k - 1)] = where(k);
    return positions;
  }
  bool touchesOn() const { return scene->touchListener()->isEnabled(); }

  void pressStart() {
    game.tap(kStartButton.x, kStartButton.y);
    game.frame();
  }
  void drag(engine::Vec2 from, engine::Vec2 to) { game.drag(from, to, 8); }
  // Piece k carried onto the point.
  void carry(int k, engine::Vec2 to) { drag(where(k), to); }

  // Each piece carried home in turn; the last drop completes the board.
  // Returns the number of drops made.
  int solve() {
    int drops = 0;
    for (int k = 1; k <= 9; ++k) {
      if (where(k) == kCells[static_cast<size_t>(k - 1)]) continue;
      carry(k, kCells[static_cast<size_t>(k - 1)]);
      ++drops;
    }
    return drops;
  }

  size_t effectCount(const std::string& path) const {
    const auto played = game.effectsPlayed();
    return static_cast<size_t>(std::count(played.begin(), played.end(), path));
  }

  harness::Game game;
  std::unique_ptr<PackWithout> pack; // let go of before the game
  std::shared_ptr<KemoPuzzleScene> scene;
};

} // namespace puzzle_test
