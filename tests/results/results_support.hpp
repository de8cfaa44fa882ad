#pragma once
// Shared by the results screen tests: starting the screen with a given game
// state, watching which tags come and go frame by frame, and a calendar second
// that gives the lucky bonus a known draw.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/scene.hpp"
#include "harness/harness.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace results_test {

constexpr double kFrame = 1.0 / 60;

// The engine and the store only: the test starts the scene it needs.
inline harness::Options startingInScene(int64_t calendarBase = harness::Options().calendarBase) {
  return harness::withoutLaunch(calendarBase);
}

// The first calendar second from which the generator's first draw mod 20 is `wanted`.
inline int64_t calendarBaseDrawing(long wanted) {
  for (int64_t base = 1'800'000'000;; ++base) {
    srand48(static_cast<long>(base));
    if (lrand48() % 20 == wanted) return base;
  }
}

// The running scene's class name ("KemoChooseScene"), or "" with none.
inline std::string runningClass(const harness::Game& game) { return game.runningClass(); }

// When each tag was first seen on the results layer, frame by frame.
class TagWatch {
public:
  explicit TagWatch(harness::Game& game) : game_(game) { look(); }

  void advance(double seconds) {
    const double end = game_.now() + seconds;
    while (game_.now() < end - 1e-9) {
      game_.frame();
      look();
    }
  }
  bool seen(int tag) const { return firstSeen_.count(tag) != 0; }
  // Game time when the tag first showed, or -1.
  double firstSeen(int tag) const {
    auto found = firstSeen_.find(tag);
    return found == firstSeen_.end() ? -1 : found->second;
  }

private:
  void look() {
    auto layer = game_.layer<KemoWonderfulScene>();
    if (!layer) return;
    for (const auto& child : layer->children()) firstSeen_.try_emplace(child->tag(), game_.now());
  }

  harness::Game& game_;
  std::map<int, double> firstSeen_;
};

// z-order, x and y of a node.
using Placement = std::tuple<int, float, float>;

// Where each of the tags stood when it first came on the results layer, over the next seconds.
inline std::map<int, Placement> firstPlacements(harness::Game& game, const std::vector<int>& tags,
                                                double seconds) {
  std::map<int, Placement> placements;
  const double end = game.now() + seconds;
  while (game.now() < end - 1e-9) {
    if (auto layer = game.layer<KemoWonderfulScene>()) {
      for (const auto& child : layer->children()) {
        if (std::find(tags.begin(), tags.end(), child->tag()) == tags.end()) continue;
        placements.try_emplace(child->tag(), child->localZOrder(), child->position().x,
                               child->position().y);
      }
    }
    game.frame();
  }
  return placements;
}

// Lets the game result run until its looping OK button is there.
inline void runGameResultToOk(harness::Game& game) { game.advance(5); }
// Lets the journey result run until both looping buttons are there.
inline void runJourneyResultToButtons(harness::Game& game) { game.advance(5); }

using EditedPack = harness::EditedPack;

} // namespace results_test
