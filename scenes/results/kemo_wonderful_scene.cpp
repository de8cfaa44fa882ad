#include "scenes/results/kemo_wonderful_scene.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/touch_answer.hpp"
#include "engine/touch_area.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"

namespace {

constexpr const char* kStarSound = "trainGame/music/star.mp3";
constexpr const char* kButtonSound = "trainGame/music/button.mp3";
constexpr const char* kStarCycle = "trainGame/star_cycle.plist";
constexpr const char* kStarBurst = "trainGame/three_star.plist";

// Where each star sits; its burst goes off at the same point.
constexpr engine::Vec2 kFirstStar{377, 489};
constexpr engine::Vec2 kSecondStar{512, 496};
constexpr engine::Vec2 kThirdStar{647, 489};

// Digit places of the journey total: hundreds, tens, units.
constexpr float kDigitY = 300;
constexpr float kHundredsX = 467, kTensX = 512, kUnitsX = 557;

// The journey's money summed in 64 bits and held between nothing and what an int keeps, so no
// total, however it came about, wraps round or takes saved coins away.
int32_t cappedMoney(int64_t sum) {
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

// Where the journey's pile of coins begins: its front row under the total, between the two
// buttons, the rows behind reaching up towards the total.
constexpr float kPileFront = 70;

// The three digit places show at most 999, so the count-up lasts a few seconds whatever the total.
constexpr int32_t kMostShown = 999;

// The coins won, shown as coins before any word or number: they pop into a row one after the
// other, each the coin of the money display, so a child links them to what the map shows.
constexpr int kCoinRowTag = 450;
constexpr float kCoinSpacing = 44;
constexpr float kCoinPopSeconds = 0.12f;

// One coin for every 10 on every result, ten to a row as on a game's result: a journey's rows
// pile up behind one another, one row for every 100, so a bigger number is a bigger pile.
constexpr int kCoinsPerRow = 10;
constexpr float kRowStep = 22;
constexpr int kMostRows = 9;
constexpr float kJourneyPopSeconds = 0.05f;

void popCoin(engine::Node& row, int i, int z, engine::Vec2 at, float popSeconds) {
  auto coin = BasicLayer::addPicAtCenter(
      at.x, at.y, 0, i, "trainGame/game_choose/map_ui/map_money.png", nullptr, COORD_SCENE);
  if (!coin) return;
  coin->setVisible(false);
  coin->runAction(
      engine::sequence({engine::delayTime(popSeconds * static_cast<float>(i + 1)),
                        engine::callFunc([](engine::Node* node) { node->setVisible(true); })}));
  row.addChild(coin, z, i);
}

void addCoinRow(int coins, float y, engine::Node* scene) {
  auto row = engine::Node::create();
  const float firstX = 512 - kCoinSpacing * static_cast<float>(coins - 1) / 2;
  for (int i = 0; i < coins; ++i)
    popCoin(*row, i, i, {firstX + kCoinSpacing * static_cast<float>(i), y}, kCoinPopSeconds);
  scene->addChild(row, 6, kCoinRowTag);
}

// Rows of ten, the first at `y` in front and each next one a step further back.
void addCoinPile(int coins, float y, engine::Node* scene) {
  coins = std::clamp(coins, 0, kCoinsPerRow * kMostRows);
  auto pile = engine::Node::create();
  for (int i = 0; i < coins; ++i) {
    const int rowIndex = i / kCoinsPerRow, place = i % kCoinsPerRow;
    const int inRow = std::min(kCoinsPerRow, coins - rowIndex * kCoinsPerRow);
    const float firstX = 512 - kCoinSpacing * static_cast<float>(inRow - 1) / 2;
    popCoin(*pile, i, kMostRows * kCoinsPerRow - i,
            {firstX + kCoinSpacing * static_cast<float>(place),
             y + kRowStep * static_cast<float>(rowIndex)},
            kJourneyPopSeconds);
  }
  scene->addChild(pile, 6, kCoinRowTag);
}

void play(const char* effect) { engine::AudioEngine::instance().playEffect(effect); }

// What a game result leaves behind: the journey goes on.
void resetGameCounters() { bagFallNum = chairFallNum = puzzleNum = foodFallNum = sceneNum = 0; }

// What the journey result leaves behind: everything of the journey.
void resetJourney() {
  resetGameCounters();
  energyFallNum = moneySum = moneySavedAtBedtime = platform = gameSucCount = 0;
}

} // namespace

std::shared_ptr<KemoWonderfulScene> KemoWonderfulScene::create() {
  return BasicLayer::createLayer<KemoWonderfulScene>();
}

engine::ScenePtr KemoWonderfulScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoWonderfulScene::enterContent() {
  stars = 0;
  if (sceneNum > 9) {
    addBackGround1();
  } else {
    if (gameSucCount < INT32_MAX) gameSucCount += 1;
    addBackGround();
  }
  engine::AudioEngine::instance().playBackgroundMusic("trainGame/music/good.mp3", false);
}

std::vector<std::string> KemoWonderfulScene::soundEffects() const {
  return {"trainGame/music/good.mp3", "trainGame/music/038.mp3"};
}

// --- the game result ---------------------------------------------------------

void KemoWonderfulScene::addBackGround() {
  play("trainGame/music/038.mp3");

  // A game without mistakes earns three stars and 100; any mistake, two and 50.
  bool award = true;
  bool perfect = false;
  switch (sceneNum) {
  case 1:
    perfect = bagFallNum == 0;
    break;
  case 2:
    perfect = chairFallNum == 0;
    break;
  case 3:
    perfect = puzzleNum <= 30;
    break;
  case 4:
    perfect = foodFallNum == 0;
    break;
  case 5:
    perfect = energyFallNum == 0;
    break;
  default:
    award = false;
    break;
  }
  if (award) {
    moneySum = cappedMoney(int64_t{moneySum} + (perfect ? 100 : 50));
    stars = perfect ? 3 : 2;
    // A coin for every 10 won: ten for a game without mistakes, five otherwise.
    addCoinRow(perfect ? 10 : 5, 390, this);
  }

  addPicAtCenter(512, 384, 0, 0, "trainGame/wonderful/wonderful_bg.png", this, COORD_SCENE);
  addPicAtCenter(512, 384, 0, 1, "trainGame/wonderful/wonderful_bg1.png", this, COORD_SCENE);
  addPicAtCenter(512, 564, 5, 2, "trainGame/wonderful/wonderful_star.png", this, COORD_SCENE);

  openingEffect = addParticleSystemQuad(520, 400, 3, 501, kStarCycle, this, this, COORD_SCENE);
  scheduleOnce("removeParticle", 1.0f, [this](float dt) { removeParticle(dt); });

  addPicAtCenter(512, 384, 5, 3, "trainGame/wonderful/wonderful_pic.png", this, COORD_SCENE);

  addAnimate(kFirstStar.x, kFirstStar.y, 5, 100, "trainGame/wonderful/first_star/first_star", 9,
             0.5f, 1, false, this, this, COORD_SCENE);
  play(kStarSound);
  scheduleOnce("playPar1", 0.1f, [this](float dt) { playPar1(dt); });
}

void KemoWonderfulScene::removeParticle(float /*dt*/) {
  // Only the opening sparkle goes: the first burst shares its tag and stays.
  if (auto effect = openingEffect.lock(); effect && effect->parent() == this)
    removeChild(effect.get(), true);
}

void KemoWonderfulScene::playPar1(float /*dt*/) {
  addParticleSystemQuad(kFirstStar.x, kFirstStar.y, 5, 501, kStarBurst, this, this, COORD_SCENE);
}

void KemoWonderfulScene::playPar2(float /*dt*/) {
  addParticleSystemQuad(kSecondStar.x, kSecondStar.y, 5, 502, kStarBurst, this, this, COORD_SCENE);
}

void KemoWonderfulScene::playPar3(float /*dt*/) {
  addParticleSystemQuad(kThirdStar.x, kThirdStar.y, 5, 503, kStarBurst, this, this, COORD_SCENE);
}

void KemoWonderfulScene::addMascot(int tag) {
  addAnimate(412, 509, 4, tag, "trainGame/wonderful/wonderful_vesk/wonderful_vesk", 9, 1.0f, 1,
             false, this, this, COORD_SCENE);
}

// --- the journey result ------------------------------------------------------

void KemoWonderfulScene::addBackGround1() {
  play("trainGame/music/038.mp3");

  addPicAtCenter(512, 384, 0, 0, "trainGame/wonderful/wonderful_bg.png", this, COORD_SCENE);
  addPicAtCenter(512, 384, 0, 1, "trainGame/wonderful/wonderful_bg2.png", this, COORD_SCENE);
  addPicAtCenter(512, 384, 0, 1, "trainGame/wonderful/wonderful_bg1.png", this, COORD_SCENE);
  addParticleSystemQuad(520, 400, 0, 500, kStarCycle, this, this, COORD_SCENE);
  addPicAtCenter(512, 564, 5, 2, "trainGame/wonderful/wonderful_star.png", this, COORD_SCENE);
  // A whole journey fills the frame's three stars, so it never reads as no stars at all.
  addPicAtCenter(kFirstStar.x, kFirstStar.y, 5, 0, "trainGame/wonderful/first_star/first_star9.png",
                 this, COORD_SCENE);
  addPicAtCenter(kSecondStar.x, kSecondStar.y, 5, 0,
                 "trainGame/wonderful/second_star/second_star9.png", this, COORD_SCENE);
  addPicAtCenter(kThirdStar.x, kThirdStar.y, 5, 0, "trainGame/wonderful/third_star/third_star9.png",
                 this, COORD_SCENE);
  addPicAtCenter(512, 384, 5, 3, "trainGame/wonderful/congratulations_pic.png", this, COORD_SCENE);
  addMascot(104);
  addPicAtCenter(512, 399, 6, 4, "trainGame/wonderful/congratulations_money.png", this,
                 COORD_SCENE);
  addAnimate(502, 509, 6, 5,
             "trainGame/wonderful/congratulations_typeface/congratulations_typeface", 8, 1.0f, 0,
             true, this, this, COORD_SCENE);

  // The whole journey's coins, those already saved when the train went to sleep included: the
  // bonus is on all of them and the count shows all of them.
  const int32_t savedAtBedtime = std::max(moneySavedAtBedtime, 0);
  moneySum = cappedMoney(int64_t{moneySum} + savedAtBedtime);
  // 10 for each stop without a finished game...
  if (gameSucCount <= 4)
    moneySum = cappedMoney(int64_t{moneySum} + (5 - int64_t{gameSucCount}) * 10);
  // ...then a lucky 1 to 20 percent on top, rounded down.
  srand48(static_cast<long>(engine::calendarSeconds()));
  const long r = lrand48() % 20;
  moneySum = cappedMoney(moneySum + (r + 1) * int64_t{moneySum} / 100);

  // What the depot saved is in the saved money already.
  setMoney(std::max(moneySum - savedAtBedtime, 0));
  moneySavedAtBedtime = 0;
  // A coin for every 10 of the journey (any part of 10 counts), as on a game's result.
  addCoinPile(static_cast<int>(std::min<int64_t>((int64_t{moneySum} + 9) / 10, INT32_MAX)),
              kPileFront, this);

  const int32_t shown = std::min(moneySum, kMostShown);
  hundreds = shown / 100;
  tens = (shown - hundreds * 100) / 10;
  units = shown - hundreds * 100 - tens * 10;

  const std::string zero = "trainGame/wonderful/congratulations_num0.png";
  addPicAtCenter(kHundredsX, kDigitY, 6, 6, zero, this, COORD_SCENE);
  addPicAtCenter(kTensX, kDigitY, 6, 7, zero, this, COORD_SCENE);
  addPicAtCenter(kUnitsX, kDigitY, 6, 8, zero, this, COORD_SCENE);

  scheduleOnce("numberAnimate", 0.5f, [this](float dt) { numberAnimate(dt); });
}

// The place shows its 0 until its count runs from 1 up to the digit and stays there.
void KemoWonderfulScene::countDigit(int digit, int placeTag, int countTag) {
  const float x = placeTag == 6 ? kHundredsX : placeTag == 7 ? kTensX : kUnitsX;
  removeChildByTag(placeTag, true);
  addAnimate(x, kDigitY, 6, countTag, "trainGame/wonderful/congratulations_num", digit, 1.0f, 1,
             false, this, this, COORD_SCENE);
}

void KemoWonderfulScene::numberAnimate(float /*dt*/) {
  if (units != 0)
    countDigit(units, 8, 300);
  else if (tens != 0)
    countDigit(tens, 7, 301);
  else if (hundreds != 0)
    countDigit(hundreds, 6, 302);
  else
    showButtons(); // nothing to count: a total of 0 must not leave the child without buttons
}

void KemoWonderfulScene::showButtons() {
  addAnimate(167, 140, 6, 200, "trainGame/wonderful/return_starts/return_starts", 11, 1.0f, 1,
             false, this, this, COORD_SCENE);
  addAnimate(857, 140, 6, 201, "trainGame/wonderful/dress_up_trains/dress_up_trains", 11, 1.0f, 1,
             false, this, this, COORD_SCENE);
}

void KemoWonderfulScene::startLoopingButton(engine::Node* intro, const std::string& prefix, float x,
                                            int tag) {
  if (intro) removeChild(intro, true);
  addAnimate(x, 140, 6, tag, prefix, 5, 1.0f, 0, true, this, this, COORD_SCENE);
  if (screenListener && !screenListener->isEnabled()) screenListener->setEnabled(true);
}

// --- the chains of both screens ----------------------------------------------

void KemoWonderfulScene::on_movie_end(engine::Node* sender) {
  if (!sender) return;
  switch (sender->tag()) {
  case 100:
    scheduleOnce("playPar2", 0.1f, [this](float dt) { playPar2(dt); });
    addAnimate(kSecondStar.x, kSecondStar.y, 5, 101, "trainGame/wonderful/second_star/second_star",
               9, 0.5f, 1, false, this, this, COORD_SCENE);
    play(kStarSound);
    break;
  case 101:
    // The third burst goes off even when the third star stays dark.
    scheduleOnce("playPar3", 0.1f, [this](float dt) { playPar3(dt); });
    if (stars == 2) {
      addMascot(103);
    } else {
      addAnimate(kThirdStar.x, kThirdStar.y, 5, 102, "trainGame/wonderful/third_star/third_star", 9,
                 0.5f, 1, false, this, this, COORD_SCENE);
      play(kStarSound);
    }
    break;
  case 102:
    addMascot(103);
    break;
  case 103:
    addAnimate(857, 140, 5, 210, "trainGame/wonderful/btn_ok/btn_ok", 11, 1.0f, 1, false, this,
               this, COORD_SCENE);
    break;
  case 210: {
    removeChild(sender, true);
    addAnimate(857, 140, 6, 211, "trainGame/wonderful/btn_ok_cycle/btn_ok_cycle", 5, 1.0f, 0, true,
               this, this, COORD_SCENE);
    if (screenListener && !screenListener->isEnabled()) screenListener->setEnabled(true);
    break;
  }
  case 300:
    if (moneySum > 10) {
      if (tens != 0)
        countDigit(tens, 7, 301);
      else if (hundreds != 0)
        countDigit(hundreds, 6, 302);
    } else {
      showButtons();
    }
    break;
  case 301:
    if (moneySum > 100)
      countDigit(hundreds, 6, 302);
    else
      showButtons();
    break;
  case 302:
    showButtons();
    break;
  case 200:
    startLoopingButton(sender, "trainGame/wonderful/return_starts_cycle/return_starts_cycle", 167,
                       202);
    break;
  case 201:
    startLoopingButton(sender, "trainGame/wonderful/dress_up_trains_cycle/dress_up_trains_cycle",
                       857, 203);
    break;
  default:
    break;
  }
}

// --- touches and leaving -----------------------------------------------------

bool KemoWonderfulScene::onTouchBegan(const engine::Touch& touch) {
  if (pressedButton) engine::unpressItem(*pressedButton);
  pressedButton = nullptr;
  const engine::Vec2 point = convertToNodeSpace(touch.location);
  for (const int tag : {202, 203, 211}) {
    auto button = getChildByTag(tag);
    if (button && engine::touchArea(engine::restingBoundingBox(*button)).containsPoint(point)) {
      pressedButton = button;
      // It sinks in as the finger lands, as every button of the game does.
      engine::pressItem(*button);
      break;
    }
  }
  return true;
}

void KemoWonderfulScene::onTouchEnded(const engine::Touch& touch) {
  if (!pressedButton) return;
  engine::unpressItem(*pressedButton);
  // A finger that slides off the button before lifting changes its mind.
  if (!engine::touchArea(engine::restingBoundingBox(*pressedButton))
           .containsPoint(convertToNodeSpace(touch.location)))
    return;
  switch (pressedButton->tag()) {
  case 211:
    leaveGameResult();
    break;
  case 202:
    leaveToTitle();
    break;
  case 203:
    leaveToShop();
    break;
  default:
    break;
  }
}

void KemoWonderfulScene::onKeyReleased(engine::KeyCode /*keyCode*/) {
  if (sceneNum > 9)
    leaveToShop();
  else
    leaveGameResult();
}

void KemoWonderfulScene::leaveGameResult() {
  if (!startLeaving()) return;
  play(kButtonSound);
  resetGameCounters();
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Hub));
}

void KemoWonderfulScene::leaveToTitle() {
  if (!startLeaving()) return;
  resetJourney();
  play(kButtonSound);
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Title));
}

void KemoWonderfulScene::leaveToShop() {
  if (!startLeaving()) return;
  play(kButtonSound);
  gFirst = 1;
  resetJourney();
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::NewJourneyHub));
}
