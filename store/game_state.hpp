#pragma once
// What carries one journey from scene to scene. Scenes are rebuilt at every
// change, so it lives for the whole process and is lost when it ends;
// only the store keeps anything across runs. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One child's journey on its way. A brother or sister playing on the same device has a
// journey of its own, put aside whole while the other plays. A default one is a journey not
// yet begun, as at process start.
struct JourneyState {
  // Which game the next results screen reports on: 1 to 5, 20 for the journey result.
  int sceneNum = 0;
  // The leg being travelled (0 to 4), 5 at the end of the route.
  int platform = 0;
  // Game results shown in this journey.
  int gameSucCount = 0;
  // Money earned in this journey, added to the saved money at the journey result.
  int moneySum = 0;
  // Money of this journey already in the saved money, put there when the train went to sleep:
  // still the journey's for its result and bonus, never saved twice.
  int moneySavedAtBedtime = 0;
  // Wrong drops in the luggage, seat and food games.
  int bagFallNum = 0;
  int chairFallNum = 0;
  int foodFallNum = 0;
  // Touches of the energy game's hint picture.
  int energyFallNum = 0;
  // The puzzle's counter, read by the results scene.
  int puzzleNum = 0;
  // The games still to play in this journey, next first (0 to 4).
  std::vector<int> basicNumArr;
  // The hub was opened for a new journey: it shows the start button and the shop.
  bool newPersent1 = false;
  // A new order of games is drawn the next time a hub is created.
  int gFirst = 1;
  // Calendar seconds when this journey's order was drawn (0 before): what the child got
  // wrong since then does not come back in the same journey.
  int64_t journeyStartedAt = 0;

  bool operator==(const JourneyState&) const = default;
};

// The journey of the child playing now.
extern JourneyState journeyOnItsWay;

// The game's own names for the parts of the journey on its way.
inline constinit int& sceneNum = journeyOnItsWay.sceneNum;
inline constinit int& platform = journeyOnItsWay.platform;
inline constinit int& gameSucCount = journeyOnItsWay.gameSucCount;
inline constinit int& moneySum = journeyOnItsWay.moneySum;
inline constinit int& moneySavedAtBedtime = journeyOnItsWay.moneySavedAtBedtime;
inline constinit int& bagFallNum = journeyOnItsWay.bagFallNum;
inline constinit int& chairFallNum = journeyOnItsWay.chairFallNum;
inline constinit int& foodFallNum = journeyOnItsWay.foodFallNum;
inline constinit int& energyFallNum = journeyOnItsWay.energyFallNum;
inline constinit int& puzzleNum = journeyOnItsWay.puzzleNum;
inline constinit std::vector<int>& basicNumArr = journeyOnItsWay.basicNumArr;
inline constinit bool& newPersent1 = journeyOnItsWay.newPersent1;
inline constinit int& gFirst = journeyOnItsWay.gFirst;
inline constinit int64_t& journeyStartedAt = journeyOnItsWay.journeyStartedAt;

// The journey back to its value at process start (for tests).
void resetGameState();

// Each variable's name and printed value, in the order above: numbers in
// decimal, basicNumArr as "0,3,1" (empty when empty), newPersent1 as true/false.
std::vector<std::pair<std::string, std::string>> gameStateValues();
