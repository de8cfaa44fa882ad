#include "scenes/games/kemo_find_bag_scene.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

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

const char* const kCharacterNames[] = {"lumiro", "quennet", "dobo"};
constexpr int kErrorFrames = 12;
constexpr int kRightFrames = 15;
constexpr int kQuestionCount = 3;
constexpr int kRackPlaces = 4;
constexpr int kRightBagTag = 100;
constexpr int kHintTag = 10;      // the finger; the error animation
constexpr int kRaisedZOrder = 10; // a held bag goes over everything
constexpr int kOrangeBag = 1;
constexpr int kDottedBag = 11; // orange too, never asked
constexpr float kSlide = 1024; // rack start points lie one screen left of the rack
constexpr engine::Vec2 kCharacterEntry{1842.5f, 110.5f};
constexpr engine::Vec2 kCharacterExit{1842.5f, 30.5f};
const char* const kFirstPlayKey = stored::kBagFirstPlay.name;
const char* const kFolder = "trainGame/find_bag/";

// The spoken request of a colour: colour 0 is "014.mp3", colour 10 is "024.mp3".
std::string voiceOfColour(int colour) {
  char path[48];
  std::snprintf(path, sizeof path, "trainGame/music/0%d.mp3", colour + 14);
  return path;
}

std::string bagPicture(int bag) {
  char path[64];
  std::snprintf(path, sizeof path, "trainGame/find_bag/find_bag_bag%d.png", bag);
  return path;
}

std::string colourPictureOf(int colour) {
  char path[64];
  std::snprintf(path, sizeof path, "trainGame/find_bag/find_bag_color%d.png", colour);
  return path;
}

// The colours of the bags as a parent reads them; bag 11 is the dotted orange one.
std::string colourName(int bag) {
  static const char* const kNames[] = {"red",  "orange", "yellow", "green", "blue", "purple",
                                       "pink", "brown",  "black",  "white", "grey", "orange dots"};
  if (bag < 0 || bag >= static_cast<int>(std::size(kNames))) return "bag " + std::to_string(bag);
  return kNames[bag];
}

// The colour's word in the language its request is heard in, for the bubble.
std::string colourWord(int colour) {
  static const char* const kWords[] = {"colour.red",   "colour.orange", "colour.yellow",
                                       "colour.green", "colour.blue",   "colour.purple",
                                       "colour.pink",  "colour.brown",  "colour.black",
                                       "colour.white", "colour.grey",   "colour.orange_dots"};
  if (colour < 0 || colour >= static_cast<int>(std::size(kWords))) return {};
  return words::textIn(kWords[colour], assets::heardLanguage(voiceOfColour(colour),
                                                             words::language(), words::builtIn()));
}

// The pattern picture of a colour, or "" when the art has none (its bags are plain then).
std::string patternPicture(const char* format, int colour) {
  char path[72];
  std::snprintf(path, sizeof path, format, colour);
  return engine::Director::instance().textureCache().addImage(path) ? path : "";
}

// Over a bag or a colour picture, its colour's own pattern: a child who cannot tell two
// hues apart still tells stripes from stars.
void addPattern(const engine::SpritePtr& picture, const char* format, int colour) {
  if (!picture) return;
  const std::string path = patternPicture(format, colour);
  if (path.empty()) return;
  const engine::Size size = picture->contentSize();
  BasicLayer::addPicAtCenter(size.width / 2, size.height / 2, 1, KemoFindBagScene::kPatternTag,
                             path, picture.get(), COORD_SCENE);
}

} // namespace

std::shared_ptr<KemoFindBagScene> KemoFindBagScene::create() {
  return BasicLayer::createLayer<KemoFindBagScene>();
}

engine::ScenePtr KemoFindBagScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoFindBagScene::enterContent() {
  addPoint();
  addTiMuNum();
  addBagCoun();
  addBackGround();
}

std::vector<std::string> KemoFindBagScene::soundEffects() const {
  std::vector<std::string> effects = {"trainGame/music/008.mp3", "trainGame/music/star.mp3",
                                      "trainGame/music/wrong.mp3"};
  // The spoken requests of the game.
  for (int clip = 14; clip <= 24; ++clip) {
    char path[32];
    std::snprintf(path, sizeof path, "trainGame/music/0%d.mp3", clip);
    effects.emplace_back(path);
  }
  return effects;
}

void KemoFindBagScene::addPoint() {
  for (int i = 0; i < kRackPlaces; ++i)
    bagPoints.emplace_back(256.0f * static_cast<float>(i) - 896, 515);
}

void KemoFindBagScene::addTiMuNum() {
  for (const char* name : kCharacterNames) {
    char error[96];
    char right[96];
    std::snprintf(error, sizeof error, "find_bag_%s/%s_error/%s_error", name, name, name);
    std::snprintf(right, sizeof right, "find_bag_%s/%s_right/%s_right", name, name, name);
    characterTable.push_back({error, kErrorFrames, right, kRightFrames});
  }
  std::vector<int> colours;
  for (int colour = 0; colour <= 10; ++colour) colours.push_back(colour);
  colourList = getRandValue1(colours, kQuestionCount);
  // With "follow my child", the colour the child mixed up most before is asked once more.
  if (settings::load().practice == settings::Practice::FollowMyChild) {
    const int64_t now = engine::calendarSeconds();
    std::vector<std::string> names;
    for (int colour : colours) names.push_back(colourName(colour));
    if (const auto again =
            practice::askAgain(learning::keptAnswers(), learning::kLuggage,
                               journeyStartedAt ? journeyStartedAt : now, now, names)) {
      colourList = practice::withAskedAgain(colourList, again->asked, colours, colourName);
      practice::keepChoice(learning::kLuggage, again->asked, again->why, now);
    }
  }
  characterOrder = getRandValue(3);
}

void KemoFindBagScene::addBagCoun() {
  questionBags.clear();
  if (colourList.empty()) return;
  const int asked = colourList.front();
  questionBags.push_back(asked);
  std::vector<int> candidates;
  for (int bag = 0; bag <= kDottedBag; ++bag) {
    // With orange asked, the dotted orange bag would be a second bag of that colour.
    if (bag == asked || (bag == kDottedBag && asked == kOrangeBag)) continue;
    candidates.push_back(bag);
  }
  const std::vector<int> others = getRandValue1(candidates, 3);
  questionBags.insert(questionBags.end(), others.begin(), others.end());
}

void KemoFindBagScene::addBackGround() {
  auto& audio = engine::AudioEngine::instance();
  audio.playBackgroundMusic("trainGame/music/bmg2.mp3", true);
  audio.playEffect("trainGame/music/008.mp3");
  auto background =
      addPicAtCenter(512, 384, 0, 0, "trainGame/find_bag/find_bag_bg.png", this, COORD_SCENE);
  // Two clouds drift over the sky of the picture, under everything the child touches.
  addDriftingClouds(background.get(), kSkyClouds);
  // The rack front hides the bags' lower half; the character stands in front of it.
  addPicAtCenter(512, 291, 2, 0, "trainGame/find_bag/find_bag_bg2.png", this, COORD_SCENE);
  firstQuestion = true;
  scheduleOnce("addBagAndPeople", 1.0f, [this](float dt) { addBagAndPeople(dt); });
}

void KemoFindBagScene::addBagAndPeople(float /*dt*/) {
  unschedule("addBagAndPeople");
  bagPlaceOrder = getRandValue(kRackPlaces);
  const bool patterns = settings::patternsOnColours();
  const size_t count = std::min({questionBags.size(), bagPlaceOrder.size(), bagPoints.size()});
  for (size_t i = 0; i < count; ++i) {
    const engine::Vec2 start = bagPoints[static_cast<size_t>(bagPlaceOrder[i])];
    const int tag = i == 0 ? kRightBagTag : static_cast<int>(i) + 1;
    auto bag =
        addPicAtCenter(start.x, start.y, 0, tag, bagPicture(questionBags[i]), this, COORD_SCENE);
    if (!bag) continue;
    if (patterns) addPattern(bag, "trainGame/find_bag/find_bag_pattern%d.png", questionBags[i]);
    bag->runAction(engine::moveTo(1.0f, {start.x + kSlide, start.y}));
    bags.push_back(bag);
  }
  if (firstQuestion) {
    firstQuestion = false;
    // The child sees the rack fill before anyone comes.
    scheduleOnce("addPeople", 2.0f, [this](float dt) { addPeople(dt); });
  } else {
    addPeople(0);
  }
}

void KemoFindBagScene::addPeople(float /*dt*/) {
  unschedule("addPeople");
  if (characterOrder.empty() || characterTable.empty()) return;
  const CharacterRecord& record = characterTable[static_cast<size_t>(characterOrder.front())];
  // The first frame of the error animation is the character standing still.
  character = addPicAtCenter(kCharacterEntry.x, kCharacterEntry.y, 3, 0,
                             kFolder + record.errorPrefix + "1.png", this, COORD_SCENE);
  if (!character) return;
  character->runAction(engine::sequence(
      {engine::moveTo(1.0f, kStandingPoint), callBack(&KemoFindBagScene::moveStop)}));
}

void KemoFindBagScene::moveStop(engine::Node* /*sender*/) {
  enableTouches();
  if (colourList.empty()) return;
  const int asked = colourList.front();
  dialogBox = addPicAtCenter(463, 85, 0, 0, "trainGame/find_bag/find_bag_dialog_box.png", this,
                             COORD_SCENE);
  sayPicture =
      addPicAtCenter(392, 66, 0, 0, "trainGame/find_bag/find_bag_say.png", this, COORD_SCENE);
  colourPicture = addPicAtCenter(585, 63, 0, 0, colourPictureOf(asked), this, COORD_SCENE);
  const bool patterns = settings::patternsOnColours();
  if (patterns) addPattern(colourPicture, "trainGame/find_bag/find_bag_color_pattern%d.png", asked);
  // What is said, shown too: the colour and its word, from the one who asks.
  if (character)
    said::showBubble(
        *this, *character, colourPictureOf(asked), colourWord(asked), 9,
        patterns ? patternPicture("trainGame/find_bag/find_bag_color_pattern%d.png", asked) : "");
  engine::AudioEngine::instance().playEffect(voiceOfColour(asked));
  askedQuestion.ask(learning::kLuggage, colourName(asked), colourName(asked));
  if (!firstPlay(kFirstPlayKey) && !bagPlaceOrder.empty() && !bagPoints.empty()) {
    askedQuestion.showFinger();
    // From the right bag's rack place to where the character stands.
    const engine::Vec2 start = bagPoints[static_cast<size_t>(bagPlaceOrder.front())];
    finger.showTwice({start.x + kSlide, start.y}, kStandingPoint,
                     [] { setShouFirst(kFirstPlayKey); });
  }
}

// --- touches: the carry lifts and carries; the game says what a drop means -----------

bool KemoFindBagScene::onTouchBegan(const engine::Touch& touch) { return carry.began(touch); }
void KemoFindBagScene::onTouchMoved(const engine::Touch& touch) { carry.moved(touch); }
void KemoFindBagScene::onTouchEnded(const engine::Touch& touch) { carry.ended(touch); }
void KemoFindBagScene::onTouchCancelled(const engine::Touch& touch) { carry.cancelled(touch); }

engine::NodePtr KemoFindBagScene::carryItemAt(engine::Vec2 point) {
  // The bag drawn on top, where two overlap.
  engine::NodePtr touched;
  for (const auto& bag : bags) {
    if (bag->parent() == this && engine::restingBoundingBox(*bag).containsPoint(point))
      touched = bag;
  }
  return touched;
}

engine::NodePtr KemoFindBagScene::takeUp(const engine::NodePtr& bag) {
  pickedZOrder = bag->localZOrder();
  bag->setLocalZOrder(kRaisedZOrder);
  return bag;
}

void KemoFindBagScene::putBack(const engine::NodePtr& bag) {
  engine::settleItem(*bag);
  bag->setPosition(carry.home());
  bag->setLocalZOrder(pickedZOrder);
}

void KemoFindBagScene::dropped(const engine::NodePtr& bag, const engine::Touch& /*touch*/) {
  if (characterOrder.empty() || characterTable.empty()) return;
  const CharacterRecord& record = characterTable[static_cast<size_t>(characterOrder.front())];
  // A hidden character (its error animation showing) still takes bags.
  if (character && character->boundingBox().intersectsRect(engine::restingBoundingBox(*bag))) {
    if (bag->tag() == kRightBagTag)
      rightBagDropped(record);
    else
      wrongBagDropped(record);
    return;
  }
  if (screenListener) screenListener->setEnabled(false);
  flyHome();
}

void KemoFindBagScene::tappedWithoutItem(engine::Vec2 point) {
  // A tap on the character asks again.
  if (characterOrder.empty() || characterTable.empty()) return;
  if (character && character->boundingBox().containsPoint(point) && !colourList.empty())
    playRequest();
}

void KemoFindBagScene::takenAway(const engine::NodePtr& /*bag*/) {
  if (screenListener) screenListener->setEnabled(false);
  flyHome();
}

void KemoFindBagScene::rightBagDropped(const CharacterRecord& record) {
  if (!questionBags.empty()) askedQuestion.answer(colourName(questionBags.front()), true);
  if (screenListener) screenListener->setEnabled(false);
  engine::AudioEngine::instance().playEffect("trainGame/music/star.mp3");
  carry.held()->removeFromParent(true);
  carry.forget();
  removeAndForget(dialogBox);
  removeAndForget(sayPicture);
  removeAndForget(colourPicture);
  said::removeBubble(*this);
  removeAndForget(character);
  removeAndForget(errorAnimation);
  addParticleSystemQuad(kStandingPoint.x, kStandingPoint.y, 5, 0, "trainGame/right_star.plist",
                        this, this, COORD_SCENE);
  // A child who drops the right bag while the finger still points has learnt what it
  // shows: the finger goes, and it does not come back.
  if (finger.stop()) setShouFirst(kFirstPlayKey);
  rightAnimation =
      addAnimate(kStandingPoint.x, kStandingPoint.y, 3, 0, kFolder + record.rightPrefix,
                 record.rightFrames, 1.5f, 1, false, this, this, COORD_SCENE);
  scheduleOnce("moveMenuAndPeople", 1.8f, [this](float dt) { moveMenuAndPeople(dt); });
}

void KemoFindBagScene::wrongBagDropped(const CharacterRecord& record) {
  // The other bags carry tags 2 to 4 for the draw's second to fourth bags.
  if (const size_t drawn = static_cast<size_t>(carry.held()->tag() - 1);
      drawn < questionBags.size())
    askedQuestion.answer(colourName(questionBags[drawn]), false);
  if (screenListener) screenListener->setEnabled(false);
  auto& audio = engine::AudioEngine::instance();
  // Unloaded first so that the sound starts again from its beginning.
  audio.unloadEffect("trainGame/music/wrong.mp3");
  character->setVisible(false);
  bagFallNum += 1;
  // A shake already showing plays on; a second wrong bag does not restart it.
  if (!errorAnimation) {
    errorAnimation =
        addAnimate(kStandingPoint.x, kStandingPoint.y, 3, kHintTag, kFolder + record.errorPrefix,
                   record.errorFrames, 1.0f, 1, false, this, this, COORD_SCENE);
    // Without its shake the character just stays in view.
    if (!errorAnimation) character->setVisible(true);
  }
  flyHome();
  audio.playEffect("trainGame/music/wrong.mp3");
}

// --- a bag that was not taken goes back to its place ---------------------------

void KemoFindBagScene::flyHome() {
  carry.flyHome([this](engine::Node* bag) { spMoveStop(bag); });
}

void KemoFindBagScene::spMoveStop(engine::Node* sender) {
  if (sender) sender->setLocalZOrder(pickedZOrder);
  enableTouches();
}

void KemoFindBagScene::on_movie_end(engine::Node* sender) {
  if (character) character->setVisible(true);
  if (sender && sender->tag() == kHintTag && errorAnimation) removeAndForget(errorAnimation);
}

// --- the character leaves, then the next question or the end -------------------

void KemoFindBagScene::moveMenuAndPeople(float /*dt*/) {
  unschedule("moveMenuAndPeople");
  for (const auto& bag : bags) {
    const engine::Vec2 at = bag->position();
    bag->runAction(engine::moveTo(1.0f, {at.x + 2168, at.y}));
  }
  if (rightAnimation) {
    rightAnimation->setFlippedX(true);
    rightAnimation->runAction(engine::sequence(
        {engine::moveTo(1.5f, kCharacterExit), callBack(&KemoFindBagScene::moveStop1)}));
  } else {
    // Without the happy animation the game still goes on after the same walk.
    scheduleOnce("moveStop1", 1.5f, [this](float) { moveStop1(nullptr); });
  }
}

void KemoFindBagScene::moveStop1(engine::Node* /*sender*/) {
  for (const auto& bag : bags) bag->removeFromParent(true);
  bags.clear();
  removeAndForget(character);
  removeAndForget(rightAnimation);
  if (!colourList.empty()) {
    colourList.erase(colourList.begin());
    if (!characterOrder.empty()) characterOrder.erase(characterOrder.begin());
  }
  if (!colourList.empty()) {
    addBagCoun();
    addBagAndPeople(0);
    return;
  }
  // A back key released in this same frame must not count the stop twice.
  if (!startLeaving()) return;
  platform += 1;
  engine::log("游戏结束");
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Results));
}

// --- a child who is stuck hears the request again -----------------------------

bool KemoFindBagScene::waitingForChild() const {
  return dialogBox && !colourList.empty() && screenListener && screenListener->isEnabled() &&
         !carry.carrying();
}

void KemoFindBagScene::askAgain() {
  playRequest();
  // The finger shows the way once more, from the right bag to the character; the hint
  // of a first play, if it still points, is enough.
  if (auto right = getChildByTag(kRightBagTag)) finger.showOnce(right->position(), kStandingPoint);
}

void KemoFindBagScene::playRequest() {
  if (colourList.empty()) return;
  // Unloaded first so that the request starts again from its beginning.
  auto& audio = engine::AudioEngine::instance();
  const std::string voice = voiceOfColour(colourList.front());
  audio.unloadEffect(voice);
  audio.playEffect(voice);
}

void KemoFindBagScene::enableTouches() {
  if (screenListener && !screenListener->isEnabled()) screenListener->setEnabled(true);
}

engine::ActionPtr KemoFindBagScene::callBack(void (KemoFindBagScene::*method)(engine::Node*)) {
  std::weak_ptr<engine::Node> weakScene = weak_from_this();
  return engine::callFunc([weakScene, method](engine::Node* node) {
    if (auto alive = weakScene.lock()) (static_cast<KemoFindBagScene*>(alive.get())->*method)(node);
  });
}

void KemoFindBagScene::clearLists() {
  colourList.clear();
  questionBags.clear();
  bagPoints.clear();
  bagPoints.shrink_to_fit();
  bagPlaceOrder.clear();
  characterTable.clear();
  characterOrder.clear();
  for (const auto& bag : bags) bag->removeFromParent(true);
  bags.clear();
}
