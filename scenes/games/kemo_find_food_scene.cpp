#include "scenes/games/kemo_find_food_scene.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "assets/voices.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/touch_answer.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"
#include "store/practice.hpp"
#include "store/settings.hpp"
#include "store/stored_keys.hpp"
#include "words/built_in.hpp"
#include "words/words.hpp"

namespace {

struct CharacterLine {
  const char* name;
  int standbyFrames;
  int rightFrames;
  int errorFrames;
};
// The characters come in this order, one per question.
constexpr CharacterLine kCharacters[] = {
    {"zuna", 9, 15, 15}, {"mirel", 9, 15, 15}, {"quennet", 10, 15, 15}};
constexpr engine::Vec2 kTablePlaces[] = {{442, 484}, {612, 484}, {782, 484},
                                         {462, 314}, {632, 314}, {802, 314}};
constexpr int kFoodCount = 6;
constexpr int kQuestionCount = 3;
constexpr int kRaisedZOrder = 10; // the held food goes over everything
constexpr int kChineseVoiceBase = 25;
constexpr int kEnglishVoiceBase = 31;
// The happy and the sad animation both last 15 frames of 0.1 s.
constexpr float kReactionSeconds = 1.5f;
const char* const kFirstPlayKey = stored::kFoodFirstPlay.name;
const char* const kFolder = "trainGame/find_food/";

std::string foodPicture(int food) {
  char path[64];
  std::snprintf(path, sizeof path, "trainGame/find_food/find_food_food%d.png", food);
  return path;
}

// The foods as a parent reads them, food 1 first.
std::string foodName(int food) {
  static const char* const kNames[] = {"apple", "banana", "bread", "carrot", "cake", "milk"};
  if (food < 1 || food > static_cast<int>(std::size(kNames))) return "food " + std::to_string(food);
  return kNames[food - 1];
}

// The food's word in the language its request is heard in: pinyin with its tone marks for a
// Chinese request, as the request picture writes it.
std::string foodWord(int food, bool inChinese, const std::string& heardIn) {
  static const char* const kWords[] = {"food.apple",  "food.banana", "food.bread",
                                       "food.carrot", "food.cake",   "food.milk"};
  static const char* const kPinyin[] = {"píngguǒ", "xiāngjiāo", "miànbāo",
                                        "húluóbo", "dàngāo",    "niúnǎi"};
  if (food < 1 || food > static_cast<int>(std::size(kWords))) return {};
  return inChinese ? kPinyin[food - 1] : words::textIn(kWords[food - 1], heardIn);
}

std::string requestPicture(int food, bool inChinese) {
  char path[64];
  std::snprintf(path, sizeof path, "trainGame/find_food/find_food_%s_food%d.png",
                inChinese ? "ch" : "en", food);
  return path;
}

} // namespace

std::shared_ptr<KemoFindFoodScene> KemoFindFoodScene::create() {
  return BasicLayer::createLayer<KemoFindFoodScene>();
}

engine::ScenePtr KemoFindFoodScene::createScene() { return BasicLayer::wrapInScene(create()); }

std::string KemoFindFoodScene::voiceOf(int food, bool inChinese) {
  char path[48];
  std::snprintf(path, sizeof path, "trainGame/music/0%d.mp3",
                food + (inChinese ? kChineseVoiceBase : kEnglishVoiceBase));
  return path;
}

std::string KemoFindFoodScene::requestVoice() const {
  if (chinese == 0 || secondLanguage == "zh") return voiceOf(askedFood, chinese != 0);
  return assets::clipIn(voiceOf(askedFood, false), secondLanguage);
}

void KemoFindFoodScene::enterContent() {
  returnEnablesTouch = false;
  addTiMu();
  addPoint();
  addBackGround();
}

std::vector<std::string> KemoFindFoodScene::soundEffects() const {
  std::vector<std::string> effects = {"trainGame/music/bmg2.mp3", "trainGame/music/010.mp3",
                                      "trainGame/music/star.mp3", "trainGame/music/wrong.mp3"};
  // The spoken requests of the game, and of its second language where a parent chose one.
  const std::string second = settings::foodSecondLanguageOf(settings::load());
  for (int clip = 26; clip <= 38; ++clip) {
    char path[32];
    std::snprintf(path, sizeof path, "trainGame/music/0%d.mp3", clip);
    effects.emplace_back(path);
    if (second != "zh" && clip > kEnglishVoiceBase && clip <= kEnglishVoiceBase + kFoodCount)
      effects.push_back(assets::clipIn(path, second));
  }
  return effects;
}

void KemoFindFoodScene::addTiMu() {
  std::vector<int> foods;
  for (int food = 1; food <= kFoodCount; ++food) foods.push_back(food);
  foodList = getRandValue1(foods, kQuestionCount);
  // With "follow my child", the food the child mixed up most before is asked for once more.
  if (settings::load().practice == settings::Practice::FollowMyChild) {
    const int64_t now = engine::calendarSeconds();
    std::vector<std::string> names;
    for (int food : foods) names.push_back(foodName(food));
    if (const auto again =
            practice::askAgain(learning::keptAnswers(), learning::kFood,
                               journeyStartedAt ? journeyStartedAt : now, now, names)) {
      foodList = practice::withAskedAgain(foodList, again->asked, foods, foodName);
      practice::keepChoice(learning::kFood, again->asked, again->why, now);
    }
  }
  characterTable.clear();
  for (const auto& line : kCharacters) {
    char standby[96];
    char right[96];
    char error[96];
    std::snprintf(standby, sizeof standby, "food_%s/food_%s_standby/food_%s_standby", line.name,
                  line.name, line.name);
    std::snprintf(right, sizeof right, "food_%s/food_%s_right/food_%s_right", line.name, line.name,
                  line.name);
    std::snprintf(error, sizeof error, "food_%s/food_%s_error/food_%s_error", line.name, line.name,
                  line.name);
    characterTable.push_back(
        {standby, line.standbyFrames, right, line.rightFrames, error, line.errorFrames});
  }
}

void KemoFindFoodScene::addPoint() {
  foodPlaces.clear();
  for (int place : getRandValue(kFoodCount))
    foodPlaces.push_back(kTablePlaces[static_cast<size_t>(place)]);
}

void KemoFindFoodScene::addBackGround() {
  auto& audio = engine::AudioEngine::instance();
  audio.playBackgroundMusic("trainGame/music/bmg2.mp3", true);
  audio.playEffect("trainGame/music/010.mp3");
  auto background =
      addPicAtCenter(512, 384, 0, 0, "trainGame/find_food/find_food_bg.png", this, COORD_SCENE);
  // Two clouds drift over the sky of the picture, under everything the child touches.
  addDriftingClouds(background.get(), kSkyClouds);
  for (size_t i = 0; i < foodPlaces.size(); ++i) {
    const int food = static_cast<int>(i) + 1;
    addPicAtCenter(foodPlaces[i].x, foodPlaces[i].y, 0, kFoodTag + food, foodPicture(food), this,
                   COORD_SCENE);
  }
  // The child sees the table before anyone comes.
  scheduleOnce("addPeople", 3.0f, [this](float dt) { addPeople(dt); });
}

// --- a character comes and asks --------------------------------------------------

void KemoFindFoodScene::addPeople(float /*dt*/) {
  unschedule("addPeople");
  if (characterTable.empty()) return;
  const CharacterRecord& record = characterTable.front();
  character = addAnimate(kOffStage.x, kOffStage.y, 0, 0, kFolder + record.standbyPrefix,
                         record.standbyFrames, 1.0f, 0, true, this, this, COORD_SCENE);
  // Foods are only eaten when dropped on the character, so a character whose standing
  // animation is missing still comes, standing still in the first picture of another one.
  for (const std::string* still : {&record.errorPrefix, &record.rightPrefix}) {
    if (character) break;
    character = addPicAtCenter(kOffStage.x, kOffStage.y, 0, 0, kFolder + *still + "1.png", this,
                               COORD_SCENE);
  }
  if (!character) {
    // Nothing to show at all: the request still comes, and the back key leads on.
    peopleMoveEnd(nullptr);
    return;
  }
  character->runAction(engine::sequence(
      {engine::moveTo(0.5f, kStandingPoint), callBack(&KemoFindFoodScene::peopleMoveEnd)}));
}

void KemoFindFoodScene::peopleMoveEnd(engine::Node* /*sender*/) {
  addPicAtCenter(432, 654, 0, kDialogTag, "trainGame/find_food/find_food_dialog_box.png", this,
                 COORD_SCENE);
  if (foodList.empty()) return;
  askedFood = foodList.front();
  foodList.erase(foodList.begin());
  // The game draws its language as always; a parent may have chosen one for every question,
  // and another second language than Chinese.
  chinese = settings::foodLanguageFor(isChineseOrEnglish());
  secondLanguage = settings::foodSecondLanguageOf(settings::load());
  const bool inChinese = chinese != 0 && secondLanguage == "zh";
  const std::string heardIn =
      assets::heardLanguage(requestVoice(), words::language(), words::builtIn());
  askedQuestion.ask(learning::kFood, foodName(askedFood), foodName(askedFood), heardIn);
  addPicAtCenter(422, 664, 0, kRequestTag, requestPicture(askedFood, inChinese), this, COORD_SCENE);
  engine::AudioEngine::instance().playEffect(requestVoice());
  if (character)
    said::showBubble(*this, *character, foodPicture(askedFood),
                     foodWord(askedFood, inChinese, heardIn), 9);
  if (!firstPlay(kFirstPlayKey)) {
    askedQuestion.showFinger();
    startFingerHint();
  } else
    enableTouches();
}

// --- the finger of a first play ------------------------------------------------------
// Touches wait while it moves, so the child watches the two passes first.

void KemoFindFoodScene::startFingerHint() {
  const engine::Vec2 target = character ? character->position() : kStandingPoint;
  const bool shown = finger.showTwice(kFingerStart, target, [this] {
    enableTouches();
    setShouFirst(kFirstPlayKey);
  });
  // No finger to watch: the child may play at once.
  if (!shown) enableTouches();
}

// --- touches: the carry lifts and carries; the game says what a drop means -------------

bool KemoFindFoodScene::onTouchBegan(const engine::Touch& touch) { return carry.began(touch); }
void KemoFindFoodScene::onTouchMoved(const engine::Touch& touch) { carry.moved(touch); }
void KemoFindFoodScene::onTouchEnded(const engine::Touch& touch) { carry.ended(touch); }
void KemoFindFoodScene::onTouchCancelled(const engine::Touch& touch) { carry.cancelled(touch); }

engine::NodePtr KemoFindFoodScene::carryItemAt(engine::Vec2 point) {
  for (int food = 1; food <= kFoodCount; ++food) {
    auto onTable = getChildByTag(kFoodTag + food);
    if (onTable && onTable->isVisible() && onTable->boundingBox().containsPoint(point))
      return onTable;
  }
  return nullptr;
}

engine::NodePtr KemoFindFoodScene::takeUp(const engine::NodePtr& onTable) {
  const int food = onTable->tag() - kFoodTag;
  const engine::Vec2 at = onTable->position();
  auto copy = addPicAtCenter(at.x, at.y, kRaisedZOrder, kCopyTag + food, foodPicture(food), this,
                             COORD_SCENE);
  // The food leaves the table only while its copy is in the hand.
  if (copy) onTable->setVisible(false);
  return copy;
}

void KemoFindFoodScene::putBack(const engine::NodePtr& copy) {
  if (auto onTable = getChildByTag(copy->tag() - kCopyTag + kFoodTag)) onTable->setVisible(true);
  copy->removeFromParent(true);
}

void KemoFindFoodScene::dropped(const engine::NodePtr& copy, const engine::Touch& touch) {
  if (character && character->boundingBox().intersectsRect(engine::restingBoundingBox(*copy))) {
    const int given = copy->tag() - kCopyTag;
    askedQuestion.answer(foodName(given), given == askedFood);
    if (given == askedFood)
      rightFoodDropped(touch.location);
    else
      wrongFoodDropped();
    return;
  }
  returnEnablesTouch = true;
  disableTouches();
  flyHome();
}

void KemoFindFoodScene::tappedWithoutItem(engine::Vec2 point) {
  // A tap on the character asks again, in the language of this question.
  if (character && character->boundingBox().containsPoint(point) && askedFood != 0) playRequest();
}

void KemoFindFoodScene::takenAway(const engine::NodePtr& /*copy*/) {
  returnEnablesTouch = true;
  disableTouches();
  flyHome();
}

void KemoFindFoodScene::rightFoodDropped(engine::Vec2 location) {
  // Eaten: the food is gone from the table for good.
  removeChildByTag(carry.held()->tag() - kCopyTag + kFoodTag, true);
  carry.held()->removeFromParent(true);
  carry.forget();
  disableTouches();
  if (character) character->setVisible(false);
  engine::SpritePtr happy;
  if (!characterTable.empty()) {
    const CharacterRecord& record = characterTable.front();
    happy =
        addAnimate(kStandingPoint.x, kStandingPoint.y, 0, kRightTag, kFolder + record.rightPrefix,
                   record.rightFrames, 1.0f, 1, false, this, this, COORD_SCENE);
  }
  // Without its happy animation the character carries on after the same time.
  if (!happy)
    scheduleOnce("rightAnimationEnded", kReactionSeconds, [this](float) { rightAnimationEnded(); });
  engine::AudioEngine::instance().playEffect("trainGame/music/star.mp3");
  addParticleSystemQuad(location.x, location.y, 0, 0, "trainGame/right_star.plist", this, this,
                        COORD_SCENE);
}

void KemoFindFoodScene::wrongFoodDropped() {
  foodFallNum += 1;
  disableTouches();
  if (character) character->setVisible(false);
  engine::SpritePtr sad;
  if (!characterTable.empty()) {
    const CharacterRecord& record = characterTable.front();
    sad = addAnimate(kStandingPoint.x, kStandingPoint.y, 0, kErrorTag, kFolder + record.errorPrefix,
                     record.errorFrames, 1.0f, 1, false, this, this, COORD_SCENE);
  }
  if (!sad) {
    // Without its sad animation the character stays in view and the food's return frees touches.
    if (character) character->setVisible(true);
    returnEnablesTouch = true;
  }
  flyHome();
  engine::AudioEngine::instance().playEffect("trainGame/music/wrong.mp3");
}

// --- a food that was not eaten goes back to its place ------------------------------

void KemoFindFoodScene::flyHome() {
  carry.flyHome([this](engine::Node* copy) { spMoveStop(copy); });
}

void KemoFindFoodScene::spMoveStop(engine::Node* sender) {
  const engine::Node* copy = carry.held() ? carry.held().get() : sender;
  if (copy) {
    if (auto onTable = getChildByTag(copy->tag() - kCopyTag + kFoodTag)) onTable->setVisible(true);
  }
  if (returnEnablesTouch) {
    enableTouches();
    returnEnablesTouch = false;
  }
  if (carry.held()) carry.held()->removeFromParent(true);
  carry.forget();
}

void KemoFindFoodScene::on_movie_end(engine::Node* sender) {
  if (!sender) return;
  if (sender->tag() == kRightTag) {
    sender->removeFromParent(true);
    rightAnimationEnded();
    return;
  }
  enableTouches();
  if (character) character->setVisible(true);
  sender->removeFromParent(true);
}

// The character stands there again, fed, and leaves a moment later.
void KemoFindFoodScene::rightAnimationEnded() {
  if (!characterTable.empty()) characterTable.erase(characterTable.begin());
  if (character) character->setVisible(true);
  scheduleOnce("nextTiMu", 0.5f, [this](float dt) { nextTiMu(dt); });
}

// --- the character leaves, then the next one comes or the game ends ----------------

void KemoFindFoodScene::nextTiMu(float /*dt*/) {
  unschedule("nextTiMu");
  removeChildByTag(kDialogTag, true);
  removeChildByTag(kRequestTag, true);
  said::removeBubble(*this);
  peopleMove();
}

void KemoFindFoodScene::peopleMove() {
  if (!character) {
    peopleMoveEnd1(nullptr);
    return;
  }
  character->runAction(engine::sequence(
      {engine::moveTo(0.5f, kOffStage), callBack(&KemoFindFoodScene::peopleMoveEnd1)}));
}

void KemoFindFoodScene::peopleMoveEnd1(engine::Node* /*sender*/) {
  if (character) character->removeFromParent(true);
  character = nullptr;
  if (!foodList.empty()) {
    scheduleOnce("addPeople", 0.5f, [this](float dt) { addPeople(dt); });
    return;
  }
  // A back key released in this same frame must not count the stop twice.
  if (!startLeaving()) return;
  platform += 1;
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Results));
  engine::log("游戏结束");
}

// --- a child who is stuck hears the request again -----------------------------------

bool KemoFindFoodScene::waitingForChild() const {
  return askedFood != 0 && getChildByTag(kRequestTag) && screenListener &&
         screenListener->isEnabled() && !carry.carrying();
}

void KemoFindFoodScene::askAgain() {
  playRequest();
  // The finger goes once from the asked food to the character.
  auto asked = getChildByTag(kFoodTag + askedFood);
  if (asked && character) finger.showOnce(asked->position(), character->position());
}

void KemoFindFoodScene::playRequest() {
  if (askedFood == 0) return;
  auto& audio = engine::AudioEngine::instance();
  const std::string voice = requestVoice();
  audio.unloadEffect(voice);
  audio.playEffect(voice);
}

void KemoFindFoodScene::enableTouches() {
  if (screenListener && !screenListener->isEnabled()) screenListener->setEnabled(true);
}

void KemoFindFoodScene::disableTouches() {
  if (screenListener) screenListener->setEnabled(false);
}

engine::ActionPtr KemoFindFoodScene::callBack(void (KemoFindFoodScene::*method)(engine::Node*)) {
  std::weak_ptr<engine::Node> weakScene = weak_from_this();
  return engine::callFunc([weakScene, method](engine::Node* node) {
    if (auto alive = weakScene.lock())
      (static_cast<KemoFindFoodScene*>(alive.get())->*method)(node);
  });
}

void KemoFindFoodScene::clearLists() {
  foodPlaces.clear();
  foodPlaces.shrink_to_fit();
  foodList.clear();
  characterTable.clear();
}
