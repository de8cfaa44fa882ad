#pragma once
// What carries one journey from scene to scene. Scenes are rebuilt at every
// change, so these live for the whole process and are lost when it ends;
// only the store keeps anything across runs. Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Which game the next results screen reports on: 1 to 5, 20 for the journey result.
extern int sceneNum;
// The leg being travelled (0 to 4), 5 at the end of the route.
extern int platform;
// Game results shown in this journey.
extern int gameSucCount;
// Money earned in this journey, added to the saved money at the journey result.
extern int moneySum;
// Money of this journey already in the saved money, put there when the train went to sleep:
// still the journey's for its result and bonus, never saved twice.
extern int moneySavedAtBedtime;
// Wrong drops in the luggage, seat and food games.
extern int bagFallNum;
extern int chairFallNum;
extern int foodFallNum;
// Touches of the energy game's hint picture.
extern int energyFallNum;
// The puzzle's counter, read by the results scene.
extern int puzzleNum;
// The games still to play in this journey, next first (0 to 4).
extern std::vector<int> basicNumArr;
// The hub was opened for a new journey: it shows the start button and the shop.
extern bool newPersent1;
// A new order of games is drawn the next time a hub is created.
extern int gFirst;
// Calendar seconds when this journey's order was drawn (0 before): what the child got
// wrong since then does not come back in the same journey.
extern int64_t journeyStartedAt;

// Every variable back to its value at process start (for tests).
void resetGameState();

// One child's journey, put aside while a brother or sister plays on the same device.
// A default one is a journey not yet begun, as at process start.
struct JourneyState {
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

  bool operator==(const JourneyState&) const = default;
};
JourneyState currentJourney();
void restoreJourney(const JourneyState& journey);

// Each variable's name and printed value, in the order above: numbers in
// decimal, basicNumArr as "0,3,1" (empty when empty), newPersent1 as true/false.
std::vector<std::pair<std::string, std::string>> gameStateValues();
