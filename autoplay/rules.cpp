#include "autoplay/rules.hpp"

namespace autoplay {
namespace {

struct GameFacts {
  const char* sceneClass;
  const char* name;
};
const GameFacts kFacts[kGames] = {
    {"KemoFindBagScene", "the luggage game"}, {"KemoFindChairScene", "the seat game"},
    {"KemoPuzzleScene", "the puzzle"},        {"KemoFindFoodScene", "the food game"},
    {"KemoEnergyScene", "the energy game"},
};

} // namespace

const char* sceneClassOf(Game game) { return kFacts[static_cast<int>(game)].sceneClass; }
const char* nameOf(Game game) { return kFacts[static_cast<int>(game)].name; }

std::optional<Game> gameOfScene(const std::string& sceneClass) {
  for (int i = 0; i < kGames; ++i)
    if (sceneClass == kFacts[i].sceneClass) return static_cast<Game>(i);
  return std::nullopt;
}

int expectedStars(Game game, const Plan& plan) {
  switch (game) {
  case Game::Luggage:
  case Game::Seat:
  case Game::Food:
    // Every wrong drop on the character (or release off the right seat) is counted.
    return plan.mistakes > 0 ? 2 : 3;
  case Game::Energy:
    // Wrong sums only blink; each touch on the hint is counted.
    return plan.hints ? 2 : 3;
  case Game::Puzzle:
    // The puzzle counts nothing: its hint and its wrong swaps cost no star.
    return 3;
  }
  return 3;
}

int awardFor(int stars) { return stars >= 3 ? 100 : 50; }

int fixedBonus(int gamesFinished) { return gamesFinished <= 4 ? (5 - gamesFinished) * 10 : 0; }

int withBonus(int before, int percent) {
  return before + static_cast<int>(static_cast<long long>(percent) * before / 100);
}

std::optional<int> bonusPercent(int before, int shown) {
  for (int percent = 1; percent <= 20; ++percent)
    if (withBonus(before, percent) == shown) return percent;
  return std::nullopt;
}

} // namespace autoplay
