/*
 * Sets up the hub scene when it comes on screen and takes it down when it leaves. Entering
 * attaches the key and touch listeners, copies the seat and passenger tables into the members,
 * draws who sits where, and only then has the carriage drawn from those members. A passenger's
 * number is his position in the table and indexes the seat points, records and voices alike.
 * Leaving stops the sound, removes the listener and the children, and then empties the picture
 * caches, so entering again has to fill the members anew.
 */
#include "scenes/hub/kemo_choose_scene.hpp"

#include <cstdlib>

#include "engine/director.hpp"
#include "scenes/common/grown_ups_lock.hpp"
#include "scenes/hub/hub_common.hpp"
#include "scenes/journey/play_clock.hpp"
#include "store/game_state.hpp"

using engine::Vec2;

namespace {

// Seats 0 (at the back, near the aisle) to 3 (at the front, near the window).
const std::vector<Vec2> kLeftChairPoints = {{374, 381}, {295.5f, 330.5f}, {184.5f, 249}, {66, 150}};
// Mirrors the left side: the x values of each pair add up to 1029, as in 374 + 655, so moving a
// chair on one side means moving its partner.
const std::vector<Vec2> kRightChairPoints = {
    {655, 381}, {733.5f, 330.5f}, {844.5f, 249}, {963, 150}};
// Chairs and passengers share these scales, which shrink towards the back of the carriage.
const std::vector<float> kSeatScales = {0.5f, 0.65f, 0.9f, 1.0f};

// Where each passenger's middle sits on seats 0 to 3; the pictures differ in
// shape, so every passenger has its own places.
const std::vector<std::vector<Vec2>> kLeftSeatPoints = {
    {{431, 432}, {372, 395.5f}, {287, 331}, {174, 241}},
    {{432, 413.5f}, {369, 370}, {269, 295.5f}, {163, 199}},
    {{446, 428}, {385.5f, 390}, {297, 328}, {181, 228}},
    {{446, 423}, {382.5f, 377}, {293.5f, 309}, {191, 219}},
    {{437.5f, 412.5f}, {380, 374}, {302.5f, 308.5f}, {188.5f, 219}},
    {{447.5f, 399}, {390, 352.5f}, {304.5f, 280}, {193.5f, 184.5f}},
    {{418, 415}, {354.5f, 373.5f}, {267, 303}, {155, 208.5f}},
};
// One row per passenger in the order of kPassengers, as on the left. A new passenger needs a row
// in both tables.
const std::vector<std::vector<Vec2>> kRightSeatPoints = {
    {{598, 432}, {657, 395.5f}, {742, 331}, {855, 241}},
    {{598, 413.5f}, {661, 370}, {761, 295.5f}, {867, 199}},
    {{581, 428}, {641.5f, 390}, {730, 328}, {846, 228}},
    {{582.5f, 423}, {646.5f, 377}, {735.5f, 309}, {838, 219}},
    {{592.5f, 412.5f}, {650, 373.5f}, {727.5f, 308.5f}, {841.5f, 219}},
    {{581.5f, 399}, {639, 352.5f}, {724.5f, 280}, {835.5f, 184.5f}},
    {{609, 415}, {672.5f, 373.5f}, {760, 303}, {872, 208.5f}},
};

struct Passenger {
  const char* key;
  const char* voice;
};
// The order matters beyond the seat tables: addArray builds the folder from the key and the
// position counted from 1, so the third entry is read from lmr3.
constexpr Passenger kPassengers[] = {
    {"qnt", "check_qnd.mp3"},  {"zuna", "check_zn.mp3"},  {"lmr", "check_lmk.mp3"},
    {"mirel", "check_mr.mp3"}, {"pello", "check_pl.mp3"}, {"rinka", "check_rk.mp3"},
    {"dobo", "check_dbk.mp3"},
};
constexpr int kStandbyFrames = 9;
constexpr int kTapFrames = 15;

} // namespace

std::shared_ptr<KemoChooseScene> KemoChooseScene::create() {
  return BasicLayer::createLayer<KemoChooseScene>();
}

engine::ScenePtr KemoChooseScene::createScene(bool newJourney) {
  // Set before the scene is made, because addBackGround and closeBuyView read it to decide whether
  // the train runs and the map closes by itself.
  newPersent1 = newJourney;
  return BasicLayer::wrapInScene(create());
}

KemoChooseScene::~KemoChooseScene() = default;

bool KemoChooseScene::init() {
  if (!BasicLayer::init()) return false;
  // A new journey draws its order of games once; later visits keep what is left of it.
  if (gFirst) {
    BasicLayer::addGameNum();
    gFirst = 0;
  }
  return true;
}

void KemoChooseScene::onEnterTransitionDidFinish() {
  BasicLayer::onEnterTransitionDidFinish();
  auto& dispatcher = engine::Director::instance().eventDispatcher();
  // The listeners keep these callbacks, so they hold the scene only weakly and do nothing once it
  // is gone. The touch listener then reports the touch as not taken.
  std::weak_ptr<engine::Node> weakSelf = weak_from_this();
  auto self = [weakSelf]() { return std::static_pointer_cast<KemoChooseScene>(weakSelf.lock()); };

  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [self](engine::KeyCode key) {
    if (auto scene = self()) scene->onKeyReleased(key);
  };
  dispatcher.addEventListenerWithSceneGraphPriority(keys, this);

  hubListener = engine::EventListenerTouchOneByOne::create();
  hubListener->setSwallowTouches(true);
  hubListener->onTouchBegan = [self](const engine::Touch& touch) {
    auto scene = self();
    return scene ? scene->onTouchBegan(touch) : false;
  };
  hubListener->onTouchEnded = [self](const engine::Touch& touch) {
    if (auto scene = self()) scene->onTouchEnded(touch);
  };
  hubListener->onTouchCancelled = [self](const engine::Touch& touch) {
    if (auto scene = self()) scene->onTouchCancelled(touch);
  };
  dispatcher.addEventListenerWithSceneGraphPriority(hubListener, this);

  sceneNum = 0;
  inStation = true;
  mapShown = false;
  dressOpen = false;
  // The order counts: addBackGround draws chairs and passengers from the tables of addArray and
  // the draw of animalOrder, and reads the mapShown cleared above.
  addArray();
  animalOrder();
  addBackGround(0);
  // The parents' corner; after a reset of progress, or with another child playing, the hub is
  // drawn afresh from the store (or gives way to the depot when that child's day is over).
  grown_ups::addLock(*this, [](bool progressReset) {
    if (progressReset) engine::Director::instance().replaceScene(journey::sceneForChild());
  });
}

void KemoChooseScene::onExit() {
  BasicLayer::onExit();
  BasicLayer::unloadMusic();
  hub::unloadEffect("trainGame/music/noMoney.mp3");
  hub::unloadEffect("trainGame/music/bmg2.mp3");
  // Only the voices of passengers seated on this visit are unloaded, by their numbers in
  // seatedIds.
  for (int id : seatedIds) {
    if (id >= 0 && id < static_cast<int>(passengerVoices.size()))
      hub::unloadEffect(hub::format("trainGame/music/%s", passengerVoices[id].c_str()));
  }
  for (int voice = 0; voice <= 4; ++voice)
    hub::unloadEffect(hub::format("trainGame/music/vk%d.mp3", voice));
  engine::AudioEngine::instance().stopBackgroundMusic(true);
  leftChairPoints.clear();
  rightChairPoints.clear();
  if (hubListener) {
    hubListener->setEnabled(false);
    engine::Director::instance().eventDispatcher().removeEventListener(hubListener);
  }
  // The children go before the caches are cleaned, because their pictures count as used while they
  // exist.
  removeAllChildren(true);
  auto& director = engine::Director::instance();
  director.spriteFrameCache().removeUnusedSpriteFrames();
  director.textureCache().removeAllTextures();
  director.textureCache().removeUnusedTextures();
}

// The key itself is not looked at: any key released ends the game where quitting is allowed.
void KemoChooseScene::onKeyReleased(engine::KeyCode /*keyCode*/) {
  // A parent at the keyboard in the corner is not ending the game.
  if (grown_ups::cornerOpen()) return;
  auto& director = engine::Director::instance();
  if (director.quitAllowed()) director.end();
}

void KemoChooseScene::addArray() {
  leftChairPoints = kLeftChairPoints;
  rightChairPoints = kRightChairPoints;
  leftSeatPoints = kLeftSeatPoints;
  rightSeatPoints = kRightSeatPoints;
  // Cleared first, because the loop appends; a second call would otherwise list each passenger
  // twice.
  passengerTable.clear();
  passengerVoices.clear();
  int number = 1;
  for (const auto& passenger : kPassengers) {
    const char* key = passenger.key;
    passengerTable.push_back(
        {hub::format("%s%d/%s_standby/%s_standby", key, number, key, key), kStandbyFrames,
         hub::format("%s%d/%s_dynamic/%s_dynamic", key, number, key, key), kTapFrames});
    passengerVoices.emplace_back(passenger.voice);
    ++number;
  }
  seatScales = kSeatScales;
}

void KemoChooseScene::animalOrder() {
  // The seat counts continue the generator where it stands; a draw that seats
  // nobody reseeds nothing, so the next draw gets new numbers even within the
  // same second.
  const int left = static_cast<int>(lrand48() % 4);
  if (left > 0) leftSeats = BasicLayer::getRandValue1(std::vector<int>{0, 1, 2, 3}, left);
  const int right = static_cast<int>(lrand48() % 4);
  rightSeats = right > 0 ? BasicLayer::getRandValue1(std::vector<int>{0, 1, 2, 3}, right)
                         : std::vector<int>{};
  // All seven numbers are listed afresh and left + right of them drawn. Each side gives at most 3,
  // so no more than six are asked for.
  passengerOrder.clear();
  for (int id = 0; id < static_cast<int>(std::size(kPassengers)); ++id)
    passengerOrder.push_back(id);
  passengerOrder = left + right > 0 ? BasicLayer::getRandValue1(passengerOrder, left + right)
                                    : std::vector<int>{};
}

// The argument reads backwards: any value but 0 switches the hub's touches off, and 0 switches
// them on. Before the listener exists the call does nothing.
void KemoChooseScene::setTouch(int off) {
  if (!hubListener) return;
  if (off != 0) {
    if (hubListener->isEnabled()) hubListener->setEnabled(false);
  } else if (!hubListener->isEnabled()) {
    hubListener->setEnabled(true);
  }
}
