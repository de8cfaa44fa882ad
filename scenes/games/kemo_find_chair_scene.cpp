#include "scenes/games/kemo_find_chair_scene.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/touch_answer.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"
#include "store/stored_keys.hpp"

namespace {

constexpr const char* kArt = "trainGame/find_chair/";
constexpr const char* kStarSound = "trainGame/music/star.mp3";
constexpr const char* kWrongSound = "trainGame/music/wrong.mp3";
constexpr const char* kOpeningLine = "trainGame/music/009.mp3";
// A spoken line's caption stays about as long as the line is heard, over everything.
constexpr float kLineSeconds = 4;
constexpr int kLineZ = 100;
constexpr const char* kFirstKey = stored::kChairFirstPlay.name;

// Where the passenger stands while the sum is asked; it walks in from off the right edge.
constexpr engine::Vec2 kStandPoint{852, 231};
constexpr engine::Vec2 kWalkInFrom{1124, 231};
constexpr float kWalkSeconds = 0.5f;

// The sum's pictures, all on one line above the passenger.
constexpr float kSumY = 461;
constexpr int kTagBox = 100, kTagFirst = 101, kTagPlus = 102, kTagSecond = 103, kTagEqual = 104,
              kTagQuestion = 105, kTagSecondUnits = 107, kLastSumTag = 109;

constexpr int kPassengerZ = 10, kCircleZ = 11, kStarBurstZ = 20;

// The six seats: where the number stands, where a passenger sits, and the z-order that keeps
// the front row in front of the rows behind it.
struct Seat {
  engine::Vec2 number;
  engine::Vec2 sit;
  int z;
};
constexpr Seat kSeats[6] = {
    {{202, 221}, {202, 261}, 4}, {{402, 221}, {402, 261}, 4}, {{292, 401}, {292, 421}, 2},
    {{492, 401}, {492, 421}, 2}, {{382, 571}, {382, 591}, 0}, {{582, 571}, {582, 591}, 0},
};

// The passengers in the order they come, with their frame counts.
struct PassengerLooks {
  const char* name;
  int standbyFrames;
  int rightFrames;
};
constexpr PassengerLooks kPassengers[3] = {
    {"lumiro", 9, 15}, {"mirel", 11, 15}, {"quennet", 10, 15}};
constexpr int kPuzzledFrames = 12;
constexpr int kPuzzledTag = 300;

ChairCharacter characterFor(const PassengerLooks& looks) {
  char standby[128], right[128];
  std::snprintf(standby, sizeof standby, "find_chair_%s/chair_%s_standby/chair_%s_standby",
                looks.name, looks.name, looks.name);
  std::snprintf(right, sizeof right, "find_chair_%s/chair_%s_right/chair_%s_right", looks.name,
                looks.name, looks.name);
  char puzzled[128];
  std::snprintf(puzzled, sizeof puzzled, "find_chair_%s/chair_%s_error/chair_%s_error", looks.name,
                looks.name, looks.name);
  return {standby, looks.standbyFrames, right, looks.rightFrames, puzzled, kPuzzledFrames};
}

std::string artPath(const std::string& relative) { return std::string(kArt) + relative; }

std::string formatted(const char* format, int value) {
  char path[96];
  std::snprintf(path, sizeof path, format, value);
  return path;
}

std::string digitPicture(int digit) {
  return formatted("trainGame/find_chair/find_chair_num%d.png", digit);
}

void play(const char* effect) { engine::AudioEngine::instance().playEffect(effect); }

// A call-back of an action that reaches the scene only while it is alive.
template <class Step> engine::ActionPtr callBack(KemoFindChairScene* scene, Step step) {
  std::weak_ptr<engine::Node> weakScene = scene->weak_from_this();
  return engine::callFunc([weakScene, step](engine::Node* sender) {
    if (auto alive = weakScene.lock()) step(static_cast<KemoFindChairScene*>(alive.get()), sender);
  });
}

} // namespace

std::shared_ptr<KemoFindChairScene> KemoFindChairScene::create() {
  return BasicLayer::createLayer<KemoFindChairScene>();
}

engine::ScenePtr KemoFindChairScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoFindChairScene::enterContent() {
  addTiMuNum();
  addBackGround();
}

std::vector<std::string> KemoFindChairScene::soundEffects() const {
  return {"trainGame/music/bmg2.mp3", "trainGame/music/009.mp3", "trainGame/music/star.mp3",
          "trainGame/music/wrong.mp3"};
}

void KemoFindChairScene::clearLists() {
  sums.clear();
  seatNumbers.clear();
  numberPoints = {};
  sitPoints = {};
  seatZOrders.clear();
}

void KemoFindChairScene::addTiMuNum() {
  // One draw picks which six numbers are on the seats: 1 to 6, 3 to 8 or 5 to 10.
  progress::reseedRandom();
  const int lowestSeat = 1 + 2 * static_cast<int>(lrand48() % 3);
  seatNumbers.clear();
  for (int number = lowestSeat; number < lowestSeat + 6; ++number) seatNumbers.push_back(number);
  sums = getRandValue1(seatNumbers, 3);

  characterTable.clear();
  for (const auto& looks : kPassengers) characterTable.push_back(characterFor(looks));
}

void KemoFindChairScene::addBackGround() {
  engine::AudioEngine::instance().playBackgroundMusic("trainGame/music/bmg2.mp3", true);
  play(kOpeningLine);

  auto background = addPicAtCenter(512, 384, 0, 0, artPath("find_chair_bg.png"), this, COORD_SCENE);
  // Two clouds drift over the sky of the picture, under everything the child touches.
  addDriftingClouds(background.get(), kSkyClouds);
  // Back row first, so each row nearer the child covers the one behind it.
  const std::string row = artPath("find_chair_chair.png");
  addPicAtCenter(472, 531, 0, 0, row, this, COORD_SCENE);
  addPicAtCenter(382, 361, 2, 0, row, this, COORD_SCENE);
  addPicAtCenter(292, 181, 4, 0, row, this, COORD_SCENE);

  numberPoints.clear();
  sitPoints.clear();
  seatZOrders.clear();
  for (const auto& seat : kSeats) {
    numberPoints.push_back(seat.number);
    sitPoints.push_back(seat.sit);
    seatZOrders.push_back(seat.z);
  }
  for (size_t i = 0; i < seatNumbers.size() && i < numberPoints.size(); ++i) {
    addPicAtCenter(numberPoints[i].x, numberPoints[i].y, seatZOrders[i], seatNumbers[i],
                   formatted("trainGame/find_chair/find_chair_%d.png", seatNumbers[i]), this,
                   COORD_SCENE);
  }

  circle = addPicAtCenter(0, 0, kCircleZ, 0, artPath("find_chair_circle.png"), this, COORD_SCENE);
  if (circle) circle->setVisible(false);

  chuTiMu();
  // The game says it before the first passenger has come in.
  said::showLine(*this, nullptr, kOpeningLine, kLineSeconds, kLineZ);
}

void KemoFindChairScene::chuTiMu() {
  if (characterTable.empty()) return;
  const ChairCharacter& r = characterTable.front();
  passenger = addPicAtCenter(kWalkInFrom.x, kWalkInFrom.y, kPassengerZ, 0,
                             artPath(r.standbyPrefix + "1.png"), this, COORD_SCENE);
  if (!passenger) return;
  passenger->runAction(
      engine::sequence({engine::moveTo(kWalkSeconds, kStandPoint),
                        callBack(this, [](KemoFindChairScene* scene, engine::Node* sender) {
                          scene->moveEnd(sender);
                        })}));
}

void KemoFindChairScene::moveEnd(engine::Node* /*sender*/) {
  if (screenListener && !screenListener->isEnabled()) screenListener->setEnabled(true);

  // The walking picture gives way to the passenger's standby loop on the same spot.
  if (passenger) removeChild(passenger.get(), true);
  passenger = nullptr;
  if (characterTable.empty() || sums.empty()) return;
  const ChairCharacter& r = characterTable.front();
  passenger = addAnimate(kStandPoint.x, kStandPoint.y, kPassengerZ, 0, artPath(r.standbyPrefix),
                         r.standbyFrames, 1.5f, 0, true, this, this, COORD_SCENE);

  answer = sums.front();
  // a + b = answer, with a from 0 to answer - 1, so b is never 0.
  progress::reseedRandom();
  const int firstAddend = answer > 0 ? static_cast<int>(lrand48() % answer) : 0;
  const int secondAddend = answer - firstAddend;

  addPicAtCenter(882, kSumY, 0, kTagBox, artPath("find_chair_box.png"), this, COORD_SCENE);
  addPicAtCenter(802, kSumY, 0, kTagFirst, digitPicture(firstAddend), this, COORD_SCENE);
  addPicAtCenter(842, kSumY, 0, kTagPlus, artPath("find_chair_plus.png"), this, COORD_SCENE);
  const std::string equal = artPath("find_chair_equal.png");
  const std::string question = artPath("find_chair_question.png");
  if (secondAddend == 10) {
    // Two digits: the rest of the line moves right to make room.
    addPicAtCenter(872, kSumY, 0, kTagSecond, digitPicture(1), this, COORD_SCENE);
    addPicAtCenter(904, kSumY, 0, kTagSecondUnits, digitPicture(0), this, COORD_SCENE);
    addPicAtCenter(944, kSumY, 0, kTagEqual, equal, this, COORD_SCENE);
    addPicAtCenter(984, kSumY, 0, kTagQuestion, question, this, COORD_SCENE);
  } else {
    addPicAtCenter(882, kSumY, 0, kTagSecond, digitPicture(secondAddend), this, COORD_SCENE);
    addPicAtCenter(922, kSumY, 0, kTagEqual, equal, this, COORD_SCENE);
    addPicAtCenter(962, kSumY, 0, kTagQuestion, question, this, COORD_SCENE);
  }

  askedQuestion.ask(learning::kSeat,
                    std::to_string(firstAddend) + "+" + std::to_string(secondAddend),
                    std::to_string(answer));
  if (!firstPlay(kFirstKey)) {
    askedQuestion.showFinger();
    startFingerHint();
  }
}

void KemoFindChairScene::startFingerHint() {
  // Only one finger on the screen: a hint shown before gives way to this one.
  finger.showTwice(kStandPoint, answerSeatPosition());
}

engine::NodePtr KemoFindChairScene::seatNumberOf(int number) const {
  // The finger shares tag 10 with seat number 10; only a seat number counts here.
  for (const auto& node : children())
    if (node->tag() == number && node != finger.picture()) return node;
  return nullptr;
}

std::string KemoFindChairScene::seatUnderMarker() const {
  if (!circle) return {};
  for (int number : seatNumbers) {
    auto seat = seatNumberOf(number);
    if (seat && seat->boundingBox().intersectsRect(circle->boundingBox()))
      return std::to_string(number);
  }
  return {};
}

engine::Vec2 KemoFindChairScene::answerSeatPosition() const {
  auto seatNumber = seatNumberOf(answer);
  return seatNumber ? seatNumber->position() : kStandPoint;
}

// --- touches: the carry lifts and carries; the game says what a drop means -------------

bool KemoFindChairScene::onTouchBegan(const engine::Touch& touch) {
  if (!carry.carrying()) endPuzzled();
  return carry.began(touch);
}
void KemoFindChairScene::onTouchMoved(const engine::Touch& touch) { carry.moved(touch); }
void KemoFindChairScene::onTouchEnded(const engine::Touch& touch) { carry.ended(touch); }
void KemoFindChairScene::onTouchCancelled(const engine::Touch& touch) { carry.cancelled(touch); }

engine::NodePtr KemoFindChairScene::carryItemAt(engine::Vec2 point) {
  if (passenger && engine::restingBoundingBox(*passenger).containsPoint(point)) return passenger;
  return nullptr;
}

// The marker that finds the seat follows the finger unseen: the lifted passenger is what the
// child watches, face and all.
engine::NodePtr KemoFindChairScene::takeUp(const engine::NodePtr& standing) { return standing; }

void KemoFindChairScene::putBack(const engine::NodePtr& held) { engine::settleItem(*held); }

void KemoFindChairScene::carriedTo(const engine::NodePtr& held, engine::Vec2 point) {
  held->setPosition(point);
  if (circle) circle->setPosition(point);
}

bool KemoFindChairScene::onASeat(engine::Vec2 point) const {
  if (!circle) return false;
  const engine::Vec2 was = circle->position();
  circle->setPosition(point);
  const bool found = !seatUnderMarker().empty();
  circle->setPosition(was);
  return found;
}

// The second tap: on a seat's number the passenger goes there, as if carried; anywhere else
// it goes back to its place.
bool KemoFindChairScene::placedByTap(const engine::NodePtr& held, engine::Vec2 point) {
  if (onASeat(point)) return true;
  engine::settleItem(*held);
  held->setPosition(carry.home());
  return false;
}

void KemoFindChairScene::dropped(const engine::NodePtr& held, const engine::Touch& touch) {
  // A finger may lift a little way from where it last moved; the passenger is let go there.
  const engine::Vec2 releasedAt = touch.location;
  held->setPosition(releasedAt);
  if (circle) circle->setPosition(releasedAt);
  engine::releaseItem(*held, touch);

  // The seat counts when the marker under the finger touches its number, wherever the
  // finger itself is.
  auto rightSeat = seatNumberOf(answer);
  if (rightSeat && circle && rightSeat->boundingBox().intersectsRect(circle->boundingBox())) {
    if (screenListener) screenListener->setEnabled(false);
    circle->setVisible(false);
    if (!sums.empty()) sums.erase(sums.begin());
    askedQuestion.answer(std::to_string(answer), true);
    play(kStarSound);
    addParticleSystemQuad(releasedAt.x, releasedAt.y, kStarBurstZ, 0, "trainGame/right_star.plist",
                          this, this, COORD_SCENE);
    peopleSitChair();
    return;
  }

  // The passenger follows the finger, so any release of it off the right seat lands here.
  if (passenger && engine::restingBoundingBox(*passenger).containsPoint(releasedAt)) {
    chairFallNum += 1;
    puzzledWhenHome = true;
    askedQuestion.answer(seatUnderMarker(), false);
    flyHome();
    if (circle) circle->setVisible(false);
    play(kWrongSound);
  }
}

// A touch the system takes away mid-drag: the passenger goes home, and nothing is counted.
void KemoFindChairScene::takenAway(const engine::NodePtr& /*held*/) { flyHome(); }

void KemoFindChairScene::flyHome() {
  // No new pick until the passenger is back on its spot.
  if (screenListener) screenListener->setEnabled(false);
  if (circle) circle->setVisible(false);
  carry.flyHome([this](engine::Node* sender) { spMoveStop(sender); });
}

void KemoFindChairScene::spMoveStop(engine::Node* /*sender*/) {
  if (screenListener && !screenListener->isEnabled()) screenListener->setEnabled(true);
  if (puzzledWhenHome) showPuzzled();
  // Until the first right answer, every miss shows the way again.
  if (!firstPlay(kFirstKey)) finger.showTwiceAgain();
}

void KemoFindChairScene::showPuzzled() {
  puzzledWhenHome = false;
  if (!passenger || characterTable.empty() || puzzled) return;
  const ChairCharacter& looks = characterTable.front();
  const std::string prefix = artPath(looks.puzzledPrefix);
  // Art without the puzzled frames: the passenger just stands there, as it always did.
  if (!engine::Director::instance().textureCache().addImage(prefix + "1.png")) return;
  puzzled = addAnimate(passenger->position().x, passenger->position().y, kPassengerZ, kPuzzledTag,
                       prefix, looks.puzzledFrames, 1.0f, 1, false, this, this, COORD_SCENE);
  if (puzzled) passenger->setVisible(false);
}

void KemoFindChairScene::endPuzzled() {
  puzzledWhenHome = false;
  if (!puzzled) return;
  puzzled->removeFromParent(true);
  puzzled = nullptr;
  if (passenger) passenger->setVisible(true);
}

void KemoFindChairScene::peopleSitChair() {
  setShouFirst(kFirstKey);
  // The hint has done its job; it stops rather than point at a seat that is taken.
  finger.stop();

  if (passenger) removeChild(passenger.get(), true);
  passenger = nullptr;
  carry.forget();
  for (int tag = kTagBox; tag <= kLastSumTag; ++tag)
    if (getChildByTag(tag)) removeChildByTag(tag, true);

  const auto found = std::find(seatNumbers.begin(), seatNumbers.end(), answer);
  seatIndex = found == seatNumbers.end() ? 0 : static_cast<int>(found - seatNumbers.begin());
  const auto seat = static_cast<size_t>(seatIndex);
  if (characterTable.empty() || seat >= sitPoints.size() || seat >= seatZOrders.size()) return;
  const ChairCharacter& r = characterTable.front();
  // The seat's number stays in sight on the passenger's lap, over the passenger who sits there.
  if (auto number = seatNumberOf(answer)) number->setLocalZOrder(seatZOrders[seat] + 1);
  auto sitting =
      addAnimate(sitPoints[seat].x, sitPoints[seat].y, seatZOrders[seat], 0, artPath(r.rightPrefix),
                 r.rightFrames, 1.0f, 1, false, this, this, COORD_SCENE);
  if (!sitting) {
    // Without its art the sit-down is skipped, but the game still goes on at the same pace.
    const float seconds = static_cast<float>(r.rightFrames) / 10.0f;
    scheduleOnce("seatTaken", seconds, [this](float) { on_movie_end(nullptr); });
  }
}

void KemoFindChairScene::on_movie_end(engine::Node* sender) {
  if (sender && sender->tag() == kPuzzledTag) {
    endPuzzled();
    return;
  }
  const auto seat = static_cast<size_t>(seatIndex);
  if (!characterTable.empty()) {
    // The passenger stays in its seat for the rest of the game.
    if (seat < sitPoints.size() && seat < seatZOrders.size()) {
      addPicAtCenter(sitPoints[seat].x, sitPoints[seat].y, seatZOrders[seat], 0,
                     artPath(characterTable.front().rightPrefix + "1.png"), this, COORD_SCENE);
    }
    characterTable.erase(characterTable.begin());
  }
  if (!sums.empty())
    chuTiMu();
  else
    handOverToResults();
}

// --- a child who is stuck hears what to do again ------------------------------------

bool KemoFindChairScene::waitingForChild() const {
  return passenger && getChildByTag(kTagBox) && !sums.empty() && screenListener &&
         screenListener->isEnabled() && !carry.carrying();
}

void KemoFindChairScene::askAgain() {
  // The game's request, then the finger's way once from the passenger to the seat.
  auto& audio = engine::AudioEngine::instance();
  audio.unloadEffect(kOpeningLine);
  audio.playEffect(kOpeningLine);
  // The waiting passenger says it again.
  said::showLine(*this, passenger.get(), kOpeningLine, kLineSeconds, kLineZ);
  finger.showOnce(kStandPoint, answerSeatPosition());
}

void KemoFindChairScene::handOverToResults() {
  // One way out only: a back key pressed before the results come on does nothing more.
  if (!startLeaving()) return;
  platform += 1;
  engine::log("游戏结束");
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Results));
}
