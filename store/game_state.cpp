/*
 * Defines the one journey object that the header's reference names alias, so the printed list
 * reads whichever journey it holds now.
 */
#include "store/game_state.hpp"

JourneyState journeyOnItsWay;

// Assigned in place, so those references stay bound; gFirst returns to 1, not 0.
void resetGameState() { journeyOnItsWay = JourneyState{}; }

std::vector<std::pair<std::string, std::string>> gameStateValues() {
  std::string games;
  for (int game : basicNumArr) {
    // Text is still empty only before the first game, so no comma leads or trails.
    if (!games.empty()) games += ',';
    games += std::to_string(game);
  }
  return {
      {"sceneNum", std::to_string(sceneNum)},
      {"platform", std::to_string(platform)},
      {"gameSucCount", std::to_string(gameSucCount)},
      {"moneySum", std::to_string(moneySum)},
      {"bagFallNum", std::to_string(bagFallNum)},
      {"chairFallNum", std::to_string(chairFallNum)},
      {"foodFallNum", std::to_string(foodFallNum)},
      {"energyFallNum", std::to_string(energyFallNum)},
      {"puzzleNum", std::to_string(puzzleNum)},
      {"basicNumArr", games},
      {"newPersent1", newPersent1 ? "true" : "false"},
      {"gFirst", std::to_string(gFirst)},
  };
}
