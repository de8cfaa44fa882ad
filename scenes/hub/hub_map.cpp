// The route map: the landmarks of the five stops, the little train on its
// leg, the mascot Vesk, the money, the dress-up button, and the start button
// of a new journey.

#include <algorithm>
#include <cstdlib>

#include "engine/director.hpp"
#include "scenes/common/drawn_text.hpp"
#include "scenes/hub/hub_common.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"
#include "store/profiles.hpp"
#include "store/progress.hpp"
#include "store/stored_keys.hpp"

using engine::Vec2;
using hub::kSceneCoords;

namespace {

constexpr int kMapButtonTag = 4;
constexpr int kDressButtonTag = 5;
constexpr int kMapBackgroundTag = 100;
constexpr int kMapFrameTag = 101;
constexpr int kMapTrainTag = 102;
constexpr int kShortVeskTag = 108;
constexpr int kLongVeskTag = 109;
constexpr int kMoneyIconTag = 110;
constexpr int kMoneyTimesTag = 111;
constexpr int kLastMapTag = 113;
constexpr int kMoneyDigitTag = 500;
constexpr int kFingerHintTag = 10001;
// The colours of the children's cards in the picker.
constexpr engine::Color3B kBadgeCard{255, 248, 225};
constexpr engine::Color3B kBadgeEdge{255, 193, 7};
constexpr const char* kFingerHintKey = stored::kHubFirstPlay.name;

struct Landmark {
  int tag;
  Vec2 at;
  const char* prefix;
};
// By platform: the stop each leg leads to.
const Landmark kLandmarks[5] = {
    {105, {295, 449}, "trainGame/game_choose/map_mountain/map_mountain"},
    {107, {523, 595}, "trainGame/game_choose/map_house/map_house"},
    {106, {818, 456}, "trainGame/game_choose/map_rainbow/map_rainbow"},
    {104, {512, 277}, "trainGame/game_choose/map_deck_chair/map_deck_chair"},
    {103, {815, 193}, "trainGame/game_choose/map_ferris_wheel/map_ferris_wheel"},
};

const char* const kMapTrains[] = {"trainGame/game_choose/map_train/map_train",
                                  "trainGame/game_choose/map_trains1/map_trains1_",
                                  "trainGame/game_choose/map_trains2/map_trains2_"};

const char* const kLongVesk = "trainGame/game_choose/m_vk/map_vk_dynamic2/map_vk_dynamic2_";
const char* const kShortVesk = "trainGame/game_choose/m_vk/map_vk_dynamic1/map_vk_dynamic1_";
constexpr Vec2 kVeskPoint{209, 127};

constexpr Vec2 kMapTrainEntry{-60, 401};
const Vec2 kStopPoints[6] = {{86, 401}, {278, 423}, {507, 547}, {817, 414}, {526, 248}, {773, 128}};

struct Leg {
  Vec2 at20; // where the train is 20 s into the leg
  Vec2 at50; // and 50 s into it
  bool mirrored;
};
// Leg 0 runs straight to its stop; the others bend through two waypoints.
const Leg kLegs[5] = {
    {{}, {}, false},
    {{340, 458}, {427, 543}, false},
    {{616, 552}, {772, 496}, false},
    {{775, 405}, {616, 316}, true},
    {{565, 229}, {695, 162}, false},
};

int skinIndex() {
  const int kind = BasicLayer::getTrainKind();
  return kind == 0 || kind == 1 ? kind : 2;
}

int digitCount(int value) { return static_cast<int>(hub::format("%d", value).size()); }

} // namespace

void KemoChooseScene::addMapBg() {
  engine::Director::instance().crossFade(); // the carriage fades into the map
  isEnableBtn(kMapButtonTag, true, this);
  mapShown = true;
  dressButton =
      addBtnAtCenterByTag(100, 695, 11, kDressButtonTag, "trainGame/dress_up_trains/du_dress.png",
                          "trainGame/dress_up_trains/du_dress_select.png", this, kSceneCoords);
  veskVariant = 1;
  veskPicture = addPicAtCenter(kVeskPoint.x, kVeskPoint.y, 12, kShortVeskTag,
                               std::string(kShortVesk) + "1.png", this, kSceneCoords);
  scheduleOnce("addVeskAnimate", 1.0f, [this](float dt) { addVeskAnimate(dt); });
  if (platform > 4) {
    // The journey result comes 15 s after the end of the route first showed;
    // opening the map again there must not put it off.
    if (!isScheduled("gameEnd")) scheduleOnce("gameEnd", 15.0f, [this](float dt) { gameEnd(dt); });
  } else {
    scheduleOnce("closeMap", 10.0f, [this](float dt) { closeMap(dt); });
  }
  addMapBg1();
  inStation = false;
  if (newPersent1) {
    // A new journey waits on the map for its start button, with the shop open first.
    setTouch(1);
    isEnableBtn(kDressButtonTag, false, this);
    unschedule("closeMap");
    addStartAn();
    addDressLayer();
  } else {
    addMapTrain(0);
  }
}

void KemoChooseScene::addMapBg1() {
  if (mapBackground)
    mapBackground->setVisible(true);
  else {
    mapBackground = addPicAtCenter(512, 384, 10, kMapBackgroundTag,
                                   "trainGame/game_choose/game_choose_bg1.png", this, kSceneCoords);
    // Clouds drift along the top of the map, clear of the track, under the landmarks and the
    // train, and hide with the map.
    if (mapBackground) addDriftingClouds(mapBackground.get(), {{180, 690}, {700, 700}});
  }
  if (mapFrame)
    mapFrame->setVisible(true);
  else
    mapFrame = addPicAtCenter(512, 384, 10, kMapFrameTag,
                              "trainGame/dress_up_trains/du_background.png", this, kSceneCoords);
  addMoney();
  for (int k = 0; k < 5; ++k) {
    if (landmarks[k]) {
      landmarks[k]->setVisible(true);
      continue;
    }
    const Landmark& landmark = kLandmarks[k];
    // The stop ahead moves; the others stand still.
    landmarks[k] = platform == k
                       ? addAnimate(landmark.at.x, landmark.at.y, 10, landmark.tag, landmark.prefix,
                                    9, 1.0f, 0, true, this, this, kSceneCoords)
                       : addPicAtCenter(landmark.at.x, landmark.at.y, 10, landmark.tag,
                                        std::string(landmark.prefix) + "1.png", this, kSceneCoords);
  }
}

void KemoChooseScene::addMoney() {
  // An edited store can hold a debt; the child sees no coins, never a picture of a minus sign.
  shownMoney = std::max(0, progress::money());
  const std::string digits = hub::format("%d", shownMoney);
  const int n = static_cast<int>(digits.size());
  // Right-aligned: the last digit always sits at x = 974.
  for (int i = n - 1; i >= 0; --i) {
    if (auto digit = getChildByTag(kMoneyDigitTag + i)) {
      digit->setVisible(true);
      continue;
    }
    addPicAtCenter(974.0f - 27.0f * static_cast<float>(n - 1 - i), 710, 10, kMoneyDigitTag + i,
                   hub::format("trainGame/game_choose/map_ui/map_num%c.png", digits[i]), this,
                   kSceneCoords);
  }
  if (moneyIcon)
    moneyIcon->setVisible(true);
  else
    moneyIcon = addPicAtCenter(927.0f - 27.0f * static_cast<float>(n), 714, 10, kMoneyIconTag,
                               "trainGame/game_choose/map_ui/map_money.png", this, kSceneCoords);
  if (moneyTimes)
    moneyTimes->setVisible(true);
  else
    moneyTimes = addPicAtCenter(974.0f - 27.0f * static_cast<float>(n), 714, 10, kMoneyTimesTag,
                                "trainGame/game_choose/map_ui/map_cheng.png", this, kSceneCoords);
  placeChildBadge(n);
}

// With brothers and sisters on the device, a small copy of the child's card from the picker
// stands just before the coins, so each child sees at a glance whose coins (and trains) these are.
void KemoChooseScene::placeChildBadge(int moneyDigits) {
  removeAndForget(childBadge);
  if (profiles::children().size() < 2) return;
  const auto child = profiles::find(profiles::activeSlot());
  if (!child) return;
  constexpr float kWidth = 60, kHeight = 76, kEdge = 4;
  // Left of the coin picture, which moves left as the number grows.
  const float right = 927.0f - 27.0f * static_cast<float>(moneyDigits) - 30.0f;
  childBadge = engine::Node::create();
  childBadge->setContentSize({kWidth, kHeight});
  childBadge->setAnchorPoint({0.5f, 0.5f});
  childBadge->setPosition(right - kWidth / 2, 712);
  childBadge->addChild(drawn::makeBox({0, 0, kWidth, kHeight}, kBadgeEdge));
  childBadge->addChild(
      drawn::makeBox({kEdge, kEdge, kWidth - 2 * kEdge, kHeight - 2 * kEdge}, kBadgeCard));
  // The animals stand at the bottom of their pictures with room above the head: standing on the
  // card's floor, the picture may reach past the top with only clear pixels.
  if (auto animal =
          addPicAtCenter(kWidth / 2, kEdge + 2, 1, 0, profiles::picturePath(child->picture),
                         childBadge.get(), kSceneCoords)) {
    animal->setAnchorPoint({0.5f, 0.0f});
    const engine::Size size = animal->contentSize();
    if (size.width > 0 && size.height > 0)
      animal->setScale(std::min((kWidth - 2 * kEdge) / (0.8f * size.width),
                                (kHeight - 2 * kEdge - 4) / (0.78f * size.height)));
  }
  addChild(childBadge, 10, kChildBadgeTag);
}

void KemoChooseScene::addStartAn() {
  startShown = true;
  placeStartButton();
}

void KemoChooseScene::placeStartButton() {
  removeAndForget(startButton);
  startPressed = false;
  startButton = addAnimate(108.5f, 376.5f, 11, 0, "trainGame/game_choose/map_start/map_start", 2,
                           2.0f, 0, true, this, this, kSceneCoords);
}

void KemoChooseScene::addMapTrain(int /*unused*/) {
  if (mapTrain) {
    // It kept travelling while the map was closed; it goes on from there.
    mapTrain->setVisible(true);
    trainTrack(1);
    return;
  }
  mapTrain = addAnimate(kMapTrainEntry.x, kMapTrainEntry.y, 11, kMapTrainTag,
                        kMapTrains[skinIndex()], 9, 1.0f, 0, true, this, this, kSceneCoords);
  if (!mapTrain) return;
  if (platform != 0) {
    trainTrack(0);
    return;
  }
  // The first leg of a journey: the train rolls onto the map.
  std::weak_ptr<engine::Node> weakSelf = weak_from_this();
  mapTrain->runAction(engine::sequence(
      {engine::moveTo(1.0f, kStopPoints[0]), engine::callFunc([weakSelf](engine::Node* node) {
         if (auto self = weakSelf.lock())
           static_cast<KemoChooseScene*>(self.get())->train1MoveEnd(node);
       })}));
}

void KemoChooseScene::train1MoveEnd(engine::Node* /*node*/) {
  if (!newPersent1) trainTrack(0);
}

void KemoChooseScene::trainTrack(int keepPlace) {
  if (!mapTrain) return;
  if (platform >= 0 && platform <= 4) {
    if (keepPlace == 0) mapTrain->setPosition(kStopPoints[platform]);
    switch (platform) {
    case 0:
      trainToPlatform();
      break;
    case 1:
      trainToPlatform1();
      break;
    case 2:
      trainToPlatform2();
      break;
    case 3:
      trainToPlatform3();
      break;
    default:
      trainToPlatform4();
      break;
    }
  } else if (platform == 5) {
    if (keepPlace == 0) mapTrain->setPosition(kStopPoints[5]);
  }
}

void KemoChooseScene::trainToPlatform() { moveAlongLeg(0); }
void KemoChooseScene::trainToPlatform1() { moveAlongLeg(1); }
void KemoChooseScene::trainToPlatform2() { moveAlongLeg(2); }
void KemoChooseScene::trainToPlatform3() { moveAlongLeg(3); }
void KemoChooseScene::trainToPlatform4() { moveAlongLeg(4); }

void KemoChooseScene::moveAlongLeg(int leg) {
  train1SpStopPlatform();
  if (!mapTrain) return;
  const Leg& route = kLegs[leg];
  mapTrain->setFlippedX(route.mirrored);
  // Timed by the leg clock, so the map train reaches the stop when the bar train ends its bar.
  const float t = static_cast<float>(legSeconds);
  const Vec2 end = kStopPoints[leg + 1];
  engine::ActionPtr move;
  if (leg == 0) {
    move = engine::sequence({engine::moveTo(60 - t, end)});
  } else if (legSeconds <= 19) {
    move = engine::sequence({engine::moveTo(20 - t, route.at20), engine::moveTo(30, route.at50),
                             engine::moveTo(10, end)});
  } else if (legSeconds <= 49) {
    move = engine::sequence({engine::moveTo(50 - t, route.at50), engine::moveTo(10, end)});
  } else {
    move = engine::sequence({engine::moveTo(60 - t, end)});
  }
  legMoves[leg] = mapTrain->runAction(move);
}

void KemoChooseScene::train1SpStopPlatform() {
  for (auto& move : legMoves) {
    if (!move) continue;
    if (mapTrain) mapTrain->stopAction(move);
    move.reset();
  }
}

void KemoChooseScene::closeMap(float /*dt*/) {
  unschedule("closeMap");
  if (dressOpen) {
    closeDressLayer();
    hub::unloadEffect("trainGame/music/noMoney.mp3");
  }
  isEnableBtn(kMapButtonTag, true, this);
  unschedule("addVeskAnimate");
  if (mapShown) engine::Director::instance().crossFade(); // and the map back into the carriage
  mapShown = false;
  removeAndForget(veskAnimation);
  removeAndForget(veskPicture);
  removeAndForget(startButton);
  removeAndForget(dressButton);
  // The map train stays on its leg behind the scenes.
  if (mapTrain) mapTrain->setVisible(false);
  const auto children = this->children();
  for (const auto& child : children) {
    if (child->tag() >= kMapBackgroundTag && child->tag() <= kLastMapTag) child->setVisible(false);
  }
  for (auto& landmark : landmarks) removeAndForget(landmark);
  for (int i = digitCount(shownMoney) - 1; i >= 0; --i) {
    if (auto digit = getChildByTag(kMoneyDigitTag + i)) digit->setVisible(false);
  }
  inStation = true;

  // Until the child has once seen it to the end, a finger points at the exclamation mark.
  if (!BasicLayer::firstPlay(kFingerHintKey) && exclamationMark) {
    const Vec2 mark = exclamationMark->position();
    fingerHint = addAnimate(mark.x + 10, mark.y - 20, 12, kFingerHintTag,
                            "trainGame/find_chair/find_chair_shouzhi", 2, 1.5f, 2, true, this, this,
                            kSceneCoords);
  }
  engine::Director::instance().textureCache().removeUnusedTextures();
}

void KemoChooseScene::addVeskAnimate(float /*dt*/) {
  veskIdle = false;
  unschedule("addVeskAnimate");
  scheduleOnce("removeVeskDySp", 0.1f, [this](float dt) { removeVeskDySp(dt); });
  removeAndForget(veskAnimation);
  if (veskVariant != 0)
    veskAnimation = addAnimate(kVeskPoint.x, kVeskPoint.y, 12, kLongVeskTag, kLongVesk, 15, 1.0f, 1,
                               true, this, this, kSceneCoords);
  else
    veskAnimation = addAnimate(kVeskPoint.x, kVeskPoint.y, 12, kShortVeskTag, kShortVesk, 10, 1.0f,
                               1, true, this, this, kSceneCoords);
}

void KemoChooseScene::removeVeskDySp(float /*dt*/) { removeAndForget(veskPicture); }
