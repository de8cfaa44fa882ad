// The carriage: background, windows, seats, the boarding passengers, the
// exclamation mark, and the progress bar whose train measures a leg's 60 s.

#include <cstdlib>
#include <iterator>

#include "engine/director.hpp"
#include "scenes/common/scene_registry.hpp"
#include "scenes/hub/hub_common.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"
#include "store/learning_record.hpp"

using engine::Vec2;
using hub::kSceneCoords;

namespace {

constexpr const char* kPictures = "trainGame/game_choose/";

// The skins' pictures: 0 basic, 1 starry, 2 (or anything else) forest.
const char* const kBackgrounds[] = {"game_choose_bg.png", "game_choose_bg2.png",
                                    "game_choose_bg3.png"};
const char* const kLeftChairs[] = {"game_choose_left_chair.png", "game_choose_left_chair1.png",
                                   "game_choose_left_chair2.png"};
const char* const kRightChairs[] = {"game_choose_right_chair.png", "game_choose_right_chair1.png",
                                    "game_choose_right_chair2.png"};
const char* const kBarTrains[] = {"scroll_bar_trains/scroll_bar_trains",
                                  "scroll_bar1_trains/scroll_bar1_trains",
                                  "scroll_bar2_trains/scroll_bar2_trains"};

// Folds any unknown number into 2, so the result is always a valid index into the picture tables
// above.
int skinIndex() {
  const int kind = BasicLayer::getTrainKind();
  return kind == 0 || kind == 1 ? kind : 2;
}

std::string picture(const char* name) { return std::string(kPictures) + name; }

constexpr int kBackgroundTag = 600;
constexpr int kMapButtonTag = 4;
constexpr int kProgressBarTag = 1;
constexpr int kBarTrainTag = 2;
constexpr int kLeftChairTag = 300;
constexpr int kRightChairTag = 400;
// Tags do not single out a passenger: a whole side shares one, the windows use 0 as well, and the
// bar's train uses 2. The code keeps seatedSprites and barTrain to reach them.
constexpr int kLeftPassengerTag = 0;
constexpr int kRightPassengerTag = 2;
constexpr int kExclamationZ = 10;

constexpr Vec2 kBarStart{104, 708};
// The way is 180 long and takes 60 s, so the train moves 3 units a second.
constexpr Vec2 kBarEnd{284, 708};
constexpr float kLegSeconds = 60;

// The first four are the left side and the last four the right, each from the outer edge inwards.
// addBackGround relies on this split.
const Vec2 kWindowPoints[8] = {{45, 448},  {171, 447}, {262, 451}, {331, 448.5f},
                               {983, 446}, {855, 444}, {764, 449}, {694, 446.5f}};

} // namespace

// Needs the tables from addArray and a draw from animalOrder, since it also seats the passengers
// through addAnimal.
void KemoChooseScene::addBackGround(float /*dt*/) {
  engine::AudioEngine::instance().playBackgroundMusic("trainGame/music/bmg2.mp3", true);
  addBtnAtCenterByTag(912, 684, 1, kMapButtonTag, picture("game_choose_map.png"),
                      picture("game_choose_map_select.png"), this, kSceneCoords);
  addBgSp();

  // The view out of the windows: plain on both sides, or the evening light on one side.
  progress::reseedRandom();
  // 0 leaves both sides plain, 1 gives the left side the evening light and 2 the right.
  const int arrangement = static_cast<int>(lrand48() % 3);
  for (int i = 0; i < 8; ++i) {
    // Both sides use the left windows' pictures, and the right ones are mirrored below: i = 5 is
    // the right side's second window and shows picture 2 flipped.
    const int number = i % 4 + 1;
    const bool leftSide = i < 4;
    const bool secondState = (arrangement == 1 && leftSide) || (arrangement == 2 && !leftSide);
    const std::string prefix =
        secondState ? hub::format("%swindow_left%d_state2/left%d_pic", kPictures, number, number)
                    : hub::format("%swindow_left%d/window_left%d_pic", kPictures, number, number);
    auto window = addAnimate(kWindowPoints[i].x, kWindowPoints[i].y, 1, 0, prefix, 5, 1.0f, 0, true,
                             this, this, kSceneCoords);
    if (window && !leftSide) window->setFlippedX(true);
  }

  // On a new journey, or past stop 4, no leg is running, so neither the clock nor the train
  // starts.
  if (!newPersent1 && platform <= 4) {
    legSeconds = 0;
    schedule("setTimer", 1.0f, [this](float dt) { setTimer(dt); });
    addTrain();
  }
  addAnimal();
  if (!mapShown) {
    addMapBg();
    addMusic();
  }
  addAnimate(217, 653, 0, kProgressBarTag, picture("scroll_bar/scroll_bar"), 3, 1.0f, 0, true, this,
             this, kSceneCoords);
}

void KemoChooseScene::addBgSp() {
  // Looked up before the new picture is added, because both carry tag 600. For the same reason the
  // old one is removed by its pointer and not by its tag.
  auto old = getChildByTag(kBackgroundTag);
  auto fresh = addPicAtCenter(512, 384, 0, kBackgroundTag, picture(kBackgrounds[skinIndex()]), this,
                              kSceneCoords);
  if (!old) return;
  // A new skin's carriage goes where the old one was drawn: under the progress bar and
  // everything else of z 0 that came after it, as at a fresh start.
  if (fresh) fresh->takeDrawingPlaceOf(*old);
  removeChild(old.get());
}

// Counts the seconds of the current leg, from which trainMove works out how much travelling time
// is left.
void KemoChooseScene::setTimer(float /*dt*/) { legSeconds += 1; }

// A train already on its way is replaced where it stands and keeps its pace: after 20 s it is at
// 164, and the 120 still to go take the 40 s that are left. At platform 5 it stands at the end and
// the map opens.
void KemoChooseScene::addTrain() {
  const std::string prefix = picture(kBarTrains[skinIndex()]);
  Vec2 at = kBarStart;
  if (barTrain) {
    at = barTrain->position();
    removeAndForget(barTrain);
  }
  barTrain =
      addAnimate(at.x, at.y, 0, kBarTrainTag, prefix, 5, 1.5f, 0, true, this, this, kSceneCoords);
  if (platform != 5) {
    trainMove();
  } else {
    if (barTrain) barTrain->setPosition(kBarEnd);
    if (!mapShown) {
      addMapBg();
      addMusic();
    }
  }
}

void KemoChooseScene::trainMove() {
  if (!barTrain) return;
  // The scene holds the train and the train holds this action, so a strong pointer here would
  // close a circle and keep the scene alive.
  std::weak_ptr<engine::Node> weakSelf = weak_from_this();
  barTrain->runAction(
      engine::sequence({engine::moveTo(kLegSeconds - static_cast<float>(legSeconds), kBarEnd),
                        engine::callFunc([weakSelf](engine::Node* node) {
                          if (auto self = weakSelf.lock())
                            static_cast<KemoChooseScene*>(self.get())->trainMoveEnd(node);
                        })}));
}

void KemoChooseScene::trainMoveEnd(engine::Node* /*node*/) {
  // The leg's time is up: the train travels on, whether or not the stop's game was played.
  // A game left waiting is one the child did not play; the parents' report says so.
  static const char* const kRecordNames[] = {learning::kLuggage, learning::kSeat, learning::kPuzzle,
                                             learning::kFood, learning::kEnergy};
  // startGame takes a game off the front when it begins, so the one found there is still waiting.
  // The names follow the same numbering as the switch in startGame, and a number outside it
  // records nothing.
  if (platform <= 4 && !basicNumArr.empty() && basicNumArr.front() >= 0 &&
      basicNumArr.front() < static_cast<int>(std::size(kRecordNames)))
    learning::recordSkippedStop(kRecordNames[basicNumArr.front()]);
  // Raised after the record, which belongs to the stop just passed, and before the map is drawn
  // again. From 4 it goes to 5, and then no further leg starts and the train stays at the end.
  platform += 1;
  if (platform <= 4) {
    if (barTrain) barTrain->setPosition(kBarStart);
    // Must be cleared before trainMove, which would otherwise subtract the full leg and leave next
    // to no time for the next one.
    legSeconds = 0;
    trainMove();
  }
  closeMap(0);
  addMapBg();
  addMusic();
}

// Replaces all eight chairs, so it can be called again after a change of skin. Seat 3 gets the
// highest z, so chairs nearer the front cover those behind. The chair points must be filled;
// onExit empties them.
void KemoChooseScene::addChair(int zBase) {
  for (int s = 0; s < 4; ++s) {
    if (getChildByTag(kLeftChairTag + s)) removeChildByTag(kLeftChairTag + s);
    if (getChildByTag(kRightChairTag + s)) removeChildByTag(kRightChairTag + s);
  }
  const int skin = skinIndex();
  for (int s = 0; s < 4; ++s) {
    auto chair = addPicAtCenter(leftChairPoints[s].x, leftChairPoints[s].y, s + zBase,
                                kLeftChairTag + s, picture(kLeftChairs[skin]), this, kSceneCoords);
    if (chair) chair->setScale(seatScales[s]);
  }
  for (int s = 0; s < 4; ++s) {
    auto chair =
        addPicAtCenter(rightChairPoints[s].x, rightChairPoints[s].y, s + zBase, kRightChairTag + s,
                       picture(kRightChairs[skin]), this, kSceneCoords);
    if (chair) chair->setScale(seatScales[s]);
  }
}

// Chairs go in before passengers: with a base of 1 both have z seat + 1, and the later one is
// drawn on top, so the passengers appear to sit on their chairs.
void KemoChooseScene::addAnimal() {
  seatedSprites.clear();
  seatedRecords.clear();
  seatedIds.clear();
  chairZBase = 1;
  addChair(1);
  // Nobody boards at the end of the line.
  if (platform > 4) return;
  boardPassengers();
  addGame();
}

// Returns false when there is no seat to fill. Each seat uses up one entry of passengerOrder,
// which must hold at least as many entries as there are seats.
bool KemoChooseScene::boardPassengers() {
  if (leftSeats.empty() && rightSeats.empty()) return false;
  for (int seat : leftSeats) seatPassenger(passengerOrder.front(), seat, false);
  for (int seat : rightSeats) seatPassenger(passengerOrder.front(), seat, true);
  return true;
}

// Takes the passenger's number by value, since the first step erases the entry it came from. The
// number picks the record and the row of seat points; the seat picks the place in that row, the
// scale and the z.
void KemoChooseScene::seatPassenger(int passenger, int seat, bool rightSide) {
  passengerOrder.erase(passengerOrder.begin());
  const PassengerRecord& record = passengerTable[passenger];
  const Vec2 at = rightSide ? rightSeatPoints[passenger][seat] : leftSeatPoints[passenger][seat];
  auto sprite = addAnimate(at.x, at.y, seat + 1, rightSide ? kRightPassengerTag : kLeftPassengerTag,
                           kPictures + record.standbyPrefix, record.standbyFrames, 1.0f, 0, true,
                           this, this, kSceneCoords);
  // A passenger without art stays off the lists, so the lists keep matching.
  if (!sprite) return;
  sprite->setScale(seatScales[seat]);
  seatedSprites.push_back(sprite);
  seatedRecords.push_back(record);
  seatedIds.push_back(passenger);
}

void KemoChooseScene::addGame() {
  // A draw that seats nobody is drawn again at once, in a loop: the child
  // always finds somebody to tap.
  while (leftSeats.empty() && rightSeats.empty()) {
    animalOrder();
    seatedSprites.clear();
    seatedRecords.clear();
    seatedIds.clear();
    chairZBase = 1;
    addChair(1);
    boardPassengers();
  }
  // Seats can be taken and still show nobody, if no picture loaded; then there is no one to put
  // the mark over.
  if (seatedSprites.empty()) return;
  progress::reseedRandom();
  const auto index = static_cast<size_t>(lrand48()) % seatedSprites.size();
  const auto& passenger = seatedSprites[index];
  const Vec2 at = passenger->position();
  const float height = passenger->contentSize().height;
  exclamationMark =
      addAnimate(at.x, at.y + height / 2 + 13, kExclamationZ, 0, picture("gantanhao/gantanhao"), 10,
                 1.0f, 0, true, this, this, kSceneCoords);
}

void KemoChooseScene::startGame() {
  // Once a game is starting, a second tap must not get past here, or it would take the next game
  // off the list too.
  if (leaving || basicNumArr.empty()) return;
  veskIdle = false;
  hub::playEffect("trainGame/music/button.mp3");
  const int game = basicNumArr.front();
  basicNumArr.erase(basicNumArr.begin());
  engine::ScenePtr next;
  switch (game) {
  case 0:
    sceneNum = 1;
    next = scenes::makeScene(scenes::SceneId::Bag);
    break;
  case 1:
    sceneNum = 2;
    next = scenes::makeScene(scenes::SceneId::Chair);
    break;
  case 2:
    sceneNum = 3;
    next = scenes::makeScene(scenes::SceneId::Puzzle);
    break;
  case 3:
    sceneNum = 4;
    next = scenes::makeScene(scenes::SceneId::Food);
    break;
  case 4:
    sceneNum = 5;
    next = scenes::makeScene(scenes::SceneId::Energy);
    break;
  // An unknown number leaves the hub as it is: leaving stays unset and no scene is replaced.
  default:
    return;
  }
  leaving = true;
  engine::Director::instance().replaceScene(next);
}

void KemoChooseScene::gameEnd(float /*dt*/) {
  // Set before the change to the results, so that startGame refuses any tap from now on.
  leaving = true;
  sceneNum = 20;
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Results));
}
