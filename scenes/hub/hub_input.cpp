// What the child's taps do in the hub, layer by layer, and the spoken
// narration of each stop.

#include <cstdlib>

#include "engine/director.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/hub/hub_common.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"
#include "store/stored_keys.hpp"

using engine::Vec2;
using hub::kSceneCoords;

namespace {

constexpr int kMapButtonTag = 4;
constexpr int kDressButtonTag = 5;
constexpr int kTapAnimationTag = 200;
constexpr int kShortVeskTag = 108;
constexpr int kLongVeskTag = 109;
constexpr int kShopCloseTag = 622;
constexpr int kBuySkin1Tag = 651;
constexpr int kBuySkin2Tag = 652;
constexpr int kNoticeCloseTag = 663;
constexpr int kFingerHintTag = 10001;
constexpr const char* kButtonSound = "trainGame/music/button.mp3";
// How far a finger may wander, or slide the shop's list, and still tap: the
// distance the list itself waits for before it follows a finger.
constexpr float kTapSlop = engine::ScrollView::kDragThreshold;

// One stop's narration: up to four clips and when each starts.
struct Narration {
  const char* clips[4];
  float starts[4];
  int clipCount;
};
// Sets 1 to 6, for platforms 0 to 5.
const Narration kNarrations[6] = {
    {{"002_01.mp3", "002_02.mp3", "002_03.mp3", "002_04.mp3"}, {0, 3.5f, 5.5f, 7.5f}, 4},
    {{"003_01.mp3", "003_02.mp3", "003_03.mp3", nullptr}, {0, 3.5f, 6.5f, 0}, 3},
    {{"004_01.mp3", "004_02.mp3", "004_03.mp3", nullptr}, {0, 3.5f, 7.5f, 0}, 3},
    {{"005_01.mp3", "005_02.mp3", "005_03.mp3", nullptr}, {0, 3, 6, 0}, 3},
    {{"006_01.mp3", "006_02.mp3", "006_03.mp3", nullptr}, {0, 3, 6.5f, 0}, 3},
    {{"007_01.mp3", "007_02.mp3", "007_03.mp3", "007_04.mp3"}, {0, 4, 8, 12}, 4},
};

const Narration* narrationFor(int set) {
  return set >= 1 && set <= 6 ? &kNarrations[set - 1] : nullptr;
}

// Where the narration's caption stands: along the bottom, over the sea of the map and the
// carriage's floor, clear of the landmarks, the mascot and the corner's lock.
constexpr engine::Vec2 kCaptionCentre{600, 48};
constexpr int kCaptionZ = 9000;

void playClip(engine::Node& hub, const Narration& narration, int clip) {
  if (clip >= narration.clipCount) return;
  const std::string path = hub::format("trainGame/music/%s", narration.clips[clip]);
  hub::playEffect(path);
  // Shown until the next line starts, or for three seconds after the last.
  const float shown =
      clip + 1 < narration.clipCount ? narration.starts[clip + 1] - narration.starts[clip] : 3.0f;
  said::showCaption(hub, kCaptionCentre, path, shown, kCaptionZ);
}

} // namespace

void KemoChooseScene::playButtonSound() {
  hub::unloadEffect(kButtonSound);
  hub::playEffect(kButtonSound);
}

bool KemoChooseScene::onTouchBegan(const engine::Touch& touch) {
  scrolling = false;
  if (shopView)
    listTouches[touch.id] = ListTouch{touch.location, shopView->contentOffset(), false};
  else
    listTouches.clear();
  if (startShown && startButton && hub::targetAt(mapTargets(), touch.location) == 0) {
    removeAndForget(startButton);
    startButton =
        addPicAtCenter(108.5f, 391.5f, 11, 0, "trainGame/game_choose/map_start/map_start3.png",
                       this, kSceneCoords);
    startPressed = true;
  }
  // The mark or the passenger under the finger sinks in on the frame it lands; what it does
  // waits for the finger to lift.
  if (pressedTarget) engine::unpressItem(*pressedTarget);
  pressedTarget = nullptr;
  if (inStation && !notEnoughShown && !shopListActive) {
    const auto targets = stationTargets();
    const int hit = hub::targetAt(targets, touch.location);
    if (hit >= 0) {
      pressedTarget = targets[static_cast<size_t>(hit)];
      engine::pressItem(*pressedTarget);
    }
  }
  return true;
}

void KemoChooseScene::onTouchEnded(const engine::Touch& touch) {
  if (pressedTarget) engine::unpressItem(*pressedTarget);
  pressedTarget = nullptr;
  if (!draggedTheList(touch)) handleTap(touch.location);
  // However the touch ended, unless it set off the journey, a start button
  // left pressed springs back and waits.
  if (startShown && startPressed) placeStartButton();
}

void KemoChooseScene::onTouchCancelled(const engine::Touch& touch) {
  if (pressedTarget) engine::unpressItem(*pressedTarget);
  pressedTarget = nullptr;
  listTouches.erase(touch.id);
  if (startShown && startPressed) placeStartButton();
}

std::vector<engine::NodePtr> KemoChooseScene::stationTargets() const {
  std::vector<engine::NodePtr> targets{exclamationMark};
  targets.insert(targets.end(), seatedSprites.begin(), seatedSprites.end());
  return targets;
}

std::vector<engine::NodePtr> KemoChooseScene::mapTargets() const {
  std::vector<engine::NodePtr> targets;
  if (startShown) {
    targets.push_back(startButton);
  } else {
    targets.push_back(platform >= 0 && platform <= 4 ? landmarks[static_cast<size_t>(platform)]
                                                     : nullptr);
    targets.push_back(mapTrain);
  }
  targets.push_back(veskIdle ? veskPicture : nullptr);
  return targets;
}

std::vector<engine::NodePtr> KemoChooseScene::stillLandmarks() const {
  std::vector<engine::NodePtr> still;
  for (int k = 0; k < static_cast<int>(landmarks.size()); ++k)
    if (k != platform || startShown) still.push_back(landmarks[static_cast<size_t>(k)]);
  return still;
}

bool KemoChooseScene::draggedTheList(const engine::Touch& touch) {
  const auto record = listTouches.find(touch.id);
  if (record == listTouches.end()) return false;
  const ListTouch landed = record->second;
  listTouches.erase(record);
  // A finger dragged against the end of the list moves nothing, yet it is
  // still a drag.
  return landed.slid || (shopView && touch.location.distance(landed.landedAt) > kTapSlop);
}

void KemoChooseScene::handleTap(Vec2 p) {
  // The end of a drag of the shop's list is not a tap.
  if (scrolling) return;

  if (inStation && !notEnoughShown && !shopListActive) {
    const int hit = hub::targetAt(stationTargets(), p);
    if (hit == 0)
      startGame();
    else if (hit > 0)
      waveOf(static_cast<size_t>(hit - 1));
    return;
  }

  if (!dressOpen && !shopListActive && !notEnoughShown) {
    const int hit = hub::targetAt(mapTargets(), p, stillLandmarks());
    constexpr int kStartOrLandmark = 0, kMapTrain = 1, kMascot = 2;
    if (startShown && hit == kStartOrLandmark) {
      // The new journey sets off.
      newPersent1 = false;
      startShown = false;
      startPressed = false;
      removeAndForget(startButton);
      addTrain();
      legSeconds = 0;
      schedule("setTimer", 1.0f, [this](float dt) { setTimer(dt); });
      removeAndForget(mapTrain);
      addMapTrain(0);
      addMusic();
      scheduleOnce("closeMap", 10.0f, [this](float dt) { closeMap(dt); });
    } else if (!startShown && hit == kStartOrLandmark) {
      startGame();
    } else if (!startShown && hit == kMapTrain) {
      veskIdle = false;
      if (platform <= 4) {
        playButtonSound();
        removeAndForget(fingerHint);
        closeMap(0);
      }
    } else if (hit == kMascot) {
      if (narrationDone) {
        for (int voice = 0; voice <= 4; ++voice)
          hub::unloadEffect(hub::format("trainGame/music/vk%d.mp3", voice));
        progress::reseedRandom();
        hub::playEffect(hub::format("trainGame/music/vk%d.mp3", static_cast<int>(lrand48() % 4)));
      }
      veskVariant = 1;
      addVeskAnimate(0);
      veskIdle = false;
    }
    return;
  }

  if (shopListActive && !notEnoughShown && shopView) {
    // The cards slide with the list; its offset takes the tap back into the list's points.
    const Vec2 inList = p - shopView->contentOffset();
    for (int k = 0; k < 3 && k < static_cast<int>(shopCards.size()); ++k) {
      if (hub::contains(shopCards[k], inList)) tapShopCard(k);
    }
  }
}

void KemoChooseScene::waveOf(size_t i) {
  if (i >= seatedSprites.size()) return;
  const auto& passenger = seatedSprites[i];
  // A wave still playing (the map button lets taps in again) ends here, so
  // its passenger is not left hidden when the new wave takes over.
  if (auto earlier = getChildByTag(kTapAnimationTag)) {
    earlier->removeFromParent(true);
    if (tappedIndex >= 0 && tappedIndex < static_cast<int>(seatedSprites.size()))
      seatedSprites[tappedIndex]->setVisible(true);
  }
  const int id = seatedIds[i];
  hub::playEffect(hub::format("trainGame/music/%s", passengerVoices[id].c_str()));
  // The passenger waves; the hub takes no other tap until it is done.
  setTouch(1);
  tappedIndex = static_cast<int>(i);
  passenger->setVisible(false);
  const PassengerRecord& record = seatedRecords[i];
  const int z = chairZBase != 0 ? passenger->localZOrder() : passenger->localZOrder() - 1;
  auto wave = addAnimate(passenger->position().x, passenger->position().y, z, kTapAnimationTag,
                         "trainGame/game_choose/" + record.tapPrefix, record.tapFrames, 1.0f, 1,
                         true, this, this, kSceneCoords);
  if (wave) {
    wave->setScale(passenger->scale());
  } else {
    // Without the waving pictures there is nothing to wait for.
    passenger->setVisible(true);
    setTouch(0);
  }
}

void KemoChooseScene::onBtn(engine::Node* sender) {
  if (!sender) return;
  switch (sender->tag()) {
  case kMapButtonTag:
    if (shopListActive || notEnoughShown || !inStation) return;
    playButtonSound();
    scheduleOnce("closeMap", 10.0f, [this](float dt) { closeMap(dt); });
    isEnableBtn(kMapButtonTag, false, this);
    setTouch(0);
    if (!mapShown) addMapBg();
    return;
  case kDressButtonTag:
    if (notEnoughShown || shopListActive) return;
    playButtonSound();
    BasicLayer::unloadMusic();
    isEnableBtn(kDressButtonTag, false, this);
    unschedule("closeMap");
    addDressLayer();
    return;
  case kShopCloseTag:
    if (scrolling || notEnoughShown) return;
    closeDressLayer();
    closeBuyView();
    return;
  case kBuySkin1Tag:
  case kBuySkin2Tag:
    if (scrolling || notEnoughShown) return;
    playButtonSound();
    payMoney(sender->tag() == kBuySkin1Tag ? 1 : 2);
    return;
  case kNoticeCloseTag:
    if (scrolling || !notEnoughShown) return;
    playButtonSound();
    hub::unloadEffect("trainGame/music/noMoney.mp3");
    removeHubChildren(660, 669);
    notEnoughShown = false;
    enableShopButtons(true);
    return;
  default:
    return;
  }
}

void KemoChooseScene::on_movie_end(engine::Node* sender) {
  if (!sender) return;
  switch (sender->tag()) {
  case kTapAnimationTag: {
    setTouch(0);
    if (tappedIndex >= 0 && tappedIndex < static_cast<int>(seatedSprites.size()))
      seatedSprites[tappedIndex]->setVisible(true);
    // The finished wave shows nothing any more.
    sender->removeFromParent(true);
    return;
  }
  case kShortVeskTag:
  case kLongVeskTag: {
    const int tag = sender->tag();
    if (veskAnimation.get() == sender) removeAndForget(veskAnimation);
    removeAndForget(veskPicture);
    veskPicture = addPicAtCenter(
        209, 127, 12, tag,
        tag == kLongVeskTag ? "trainGame/game_choose/m_vk/map_vk_dynamic2/map_vk_dynamic2_1.png"
                            : "trainGame/game_choose/m_vk/map_vk_dynamic1/map_vk_dynamic1_1.png",
        this, kSceneCoords);
    // Vesk stands still for 4 to 6 s, then plays one of the two at random.
    progress::reseedRandom();
    const float still = static_cast<float>(lrand48() % 3 + 4);
    scheduleOnce("addVeskAnimate", still, [this](float dt) { addVeskAnimate(dt); });
    veskVariant = static_cast<int>(lrand48() % 2);
    veskIdle = true;
    return;
  }
  case kFingerHintTag:
    BasicLayer::setShouFirst(stored::kHubFirstPlay.name);
    if (fingerHint.get() == sender) fingerHint.reset();
    sender->removeFromParent(true);
    return;
  default:
    return;
  }
}

void KemoChooseScene::scrollViewDidScroll(engine::ScrollView* view) {
  if (view && view->isDragging()) {
    const auto record = listTouches.find(view->draggingTouchId());
    if (record != listTouches.end() &&
        view->contentOffset().distance(record->second.offsetAtStart) > kTapSlop)
      record->second.slid = true;
  }
  scrolling = true;
  unschedule("setScrollviewTouch");
  schedule("setScrollviewTouch", 0.1f, [this](float dt) { setScrollviewTouch(dt); });
}

void KemoChooseScene::scrollViewDidZoom(engine::ScrollView* /*view*/) {}

void KemoChooseScene::setScrollviewTouch(float /*dt*/) {
  unschedule("setScrollviewTouch");
  scrolling = false;
}

void KemoChooseScene::addMusic() {
  if (newPersent1) return;
  narrationDone = false;
  if (platform < 0 || platform > 5) return;
  narrationSet = platform + 1;
  const Narration& narration = kNarrations[platform];
  playClip(*this, narration, 0);
  if (platform <= 4) scheduleOnce("musicPlayY", 10.0f, [this](float dt) { musicPlayY(dt); });
  scheduleOnce("playMusic2", narration.starts[1], [this](float dt) { playMusic2(dt); });
}

void KemoChooseScene::playMusic2(float /*dt*/) {
  const Narration* narration = narrationFor(narrationSet);
  if (!narration) return;
  playClip(*this, *narration, 1);
  scheduleOnce("playMusic3", narration->starts[2] - narration->starts[1],
               [this](float dt) { playMusic3(dt); });
}

void KemoChooseScene::playMusic3(float /*dt*/) {
  const Narration* narration = narrationFor(narrationSet);
  if (!narration) return;
  playClip(*this, *narration, 2);
  if (narration->clipCount > 3)
    scheduleOnce("playMusic4", narration->starts[3] - narration->starts[2],
                 [this](float dt) { playMusic4(dt); });
}

void KemoChooseScene::playMusic4(float /*dt*/) {
  const Narration* narration = narrationFor(narrationSet);
  if (narration) playClip(*this, *narration, 3);
}

void KemoChooseScene::musicPlayY(float /*dt*/) { narrationDone = true; }
