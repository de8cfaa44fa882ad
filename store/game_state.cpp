#include "store/game_state.hpp"

int sceneNum = 0;
int platform = 0;
int gameSucCount = 0;
int moneySum = 0;
int moneySavedAtBedtime = 0;
int bagFallNum = 0;
int chairFallNum = 0;
int foodFallNum = 0;
int energyFallNum = 0;
int puzzleNum = 0;
std::vector<int> basicNumArr;
bool newPersent1 = false;
int gFirst = 1;
int64_t journeyStartedAt = 0;

void resetGameState() { restoreJourney(JourneyState{}); }

JourneyState currentJourney() {
  return {sceneNum,    platform,     gameSucCount, moneySum,        moneySavedAtBedtime,
          bagFallNum,  chairFallNum, foodFallNum,  energyFallNum,   puzzleNum,
          basicNumArr, newPersent1,  gFirst,       journeyStartedAt};
}

void restoreJourney(const JourneyState& journey) {
  sceneNum = journey.sceneNum;
  platform = journey.platform;
  gameSucCount = journey.gameSucCount;
  moneySum = journey.moneySum;
  moneySavedAtBedtime = journey.moneySavedAtBedtime;
  bagFallNum = journey.bagFallNum;
  chairFallNum = journey.chairFallNum;
  foodFallNum = journey.foodFallNum;
  energyFallNum = journey.energyFallNum;
  puzzleNum = journey.puzzleNum;
  basicNumArr = journey.basicNumArr;
  newPersent1 = journey.newPersent1;
  gFirst = journey.gFirst;
  journeyStartedAt = journey.journeyStartedAt;
}

std::vector<std::pair<std::string, std::string>> gameStateValues() {
  std::string games;
  for (int game : basicNumArr) {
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
