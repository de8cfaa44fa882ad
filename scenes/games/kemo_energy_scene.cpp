#include "scenes/games/kemo_energy_scene.hpp"

#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "engine/action.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/sprite.hpp"
#include "engine/sprite_frame.hpp"
#include "engine/touch_answer.hpp"
#include "engine/touch_area.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"
#include "store/settings.hpp"
#include "store/stored_keys.hpp"

namespace {

constexpr const char* kKeySound = "trainGame/music/num.mp3";
constexpr const char* kOpeningLine = "trainGame/music/011.mp3";
// A spoken line's caption stays about as long as the line is heard, over everything.
constexpr float kLineSeconds = 4;
constexpr int kLineZ = 100;
constexpr const char* kFirstKey = stored::kEnergyFirstPlay.name;

// Everything of a question sits on one line along the top.
constexpr float kQuestionY = 654;
// Where the typed answer (and the hint's answer) shows: tens, units.
constexpr float kAnswerTensX = 712;
constexpr float kAnswerUnitsX = 772;
// The energy bar, empty and at every fill step.
constexpr float kBarX = 223, kBarY = 289;
// One fill step lasts 1 s: ten frames of 0.1 s.
constexpr float kBarFillSeconds = 1.0f;

// The friend who asks the sums, as in the other games: it stands in the free sky between the
// question and the pad, tilts its head at a wrong answer and cheers at a right one. Art
// without its pictures plays on without it.
constexpr float kFriendX = 880, kFriendY = 450;
const std::string kFriendFolder = "trainGame/supplementary_energy/energy_pello/";
const std::string kFriendAsking = kFriendFolder + "pello_standby/pello_standby";
const std::string kFriendPuzzled = kFriendFolder + "pello_error/pello_error";
const std::string kFriendCheering = kFriendFolder + "pello_right/pello_right";
constexpr int kAskingFrames = 6, kPuzzledFrames = 8, kCheeringFrames = 10;

enum Tag {
  kTypedFirst = 100,
  kTypedSecond = 101,
  kHintFirst = 500,
  kHintSecond = 501,
  kBox = 1002,
  kFirstTens = 1003,
  kFirstUnits = 1004,
  kPlus = 1005,
  kMinus = 1006,
  kSecondFirst = 1007,
  kSecondUnits = 1008,
  kEquals = 1009,
  kFinger = 1100,
  kHelpFinger = 1101, // the finger of a stuck child's help: its end stores nothing
  kHelpDots = 1120,   // the stuck child's help: the sum as dots to count
  kQuestionMark = 1110,
  kFriendAskingTag = 1200,
  kFriendReactionTag = 1201,
  kStatic = 2000,
};

constexpr int kDeleteKey = 10;
constexpr int kConfirmKey = 11;

struct PadKey {
  int key;
  float x, y;
};

// Three rows of four, as the pad is painted.
constexpr PadKey kPad[] = {
    {1, 485, 272}, {2, 603, 272}, {3, 715, 272}, {4, 825, 271}, {5, 478, 206},  {6, 617, 206},
    {7, 747, 206}, {8, 878, 206}, {9, 470, 124}, {0, 634, 124}, {10, 788, 124}, {11, 927, 124},
};

// The bar's fill step for a right answer, by the answers left before it.
struct FillStep {
  const char* prefix;
  int tag;
};

const FillStep* fillStepFor(size_t answersLeft) {
  static constexpr FillStep kSteps[] = {
      {"trainGame/supplementary_energy/state_power3/state_power3_pic", 202},
      {"trainGame/supplementary_energy/state_power2/state_power2_pic", 201},
      {"trainGame/supplementary_energy/state_power1/state_power1_pic", 200},
  };
  if (answersLeft < 1 || answersLeft > 3) return nullptr;
  return &kSteps[answersLeft - 1];
}

std::string digitPicture(int digit) {
  char path[64];
  std::snprintf(path, sizeof path, "trainGame/supplementary_energy/energy_number%d.png", digit);
  return path;
}

std::string padPicture(const char* kind, int key) {
  char path[72];
  std::snprintf(path, sizeof path, "trainGame/supplementary_energy/%s%d.png", kind, key);
  return path;
}

void play(const char* effect) { engine::AudioEngine::instance().playEffect(effect); }

// The finger picture points with its tip at the top, a little left of its middle: standing
// this far from a key's middle, the tip rests on the key.
constexpr engine::Vec2 kFingerFromKey{12, -40};

engine::Vec2 keyCentre(int key) {
  for (const auto& pad : kPad)
    if (pad.key == key) return {pad.x, pad.y};
  return {kPad[0].x, kPad[0].y};
}

// The help's dots: in rows of two groups of five, a little gap between the groups, so a child
// counts fives and ones.
constexpr float kDotSide = 9, kDotStep = 12, kDotGroupGap = 8;
constexpr int kDotsPerGroup = 5, kGroupsPerRow = 2;
constexpr float kDotsGap = 12;
constexpr engine::Color3B kDotColour{230, 90, 40};

// `count` dots in groups of five, their rows centred on x and going down from the top line.
void addDots(engine::Node& parent, int count, float centreX, float top) {
  const int perRow = kDotsPerGroup * kGroupsPerRow;
  const float rowWidth = kDotStep * (perRow - 1) + kDotGroupGap * (kGroupsPerRow - 1);
  for (int i = 0; i < count; ++i) {
    const int row = i / perRow, column = i % perRow;
    auto dot = engine::Sprite::createWithTexture(engine::Texture::blank(1, 1));
    if (!dot) continue;
    dot->setScale(kDotSide);
    dot->setColor(kDotColour);
    dot->setPosition({centreX - rowWidth / 2 + kDotStep * static_cast<float>(column) +
                          kDotGroupGap * static_cast<float>(column / kDotsPerGroup),
                      top - kDotSide / 2 - kDotStep * static_cast<float>(row)});
    parent.addChild(dot, 0, i);
  }
}

} // namespace

std::shared_ptr<KemoEnergyScene> KemoEnergyScene::create() {
  return BasicLayer::createLayer<KemoEnergyScene>();
}

engine::ScenePtr KemoEnergyScene::createScene() { return BasicLayer::wrapInScene(create()); }

// A touch the system takes away ends the look at the answer as lifting does.
void KemoEnergyScene::onTouchCancelled(const engine::Touch& touch) { onTouchEnded(touch); }

void KemoEnergyScene::enterContent() {
  addTiMuNumber();
  addBackGround();
}

// --- opening -----------------------------------------------------------------

void KemoEnergyScene::addTiMuNumber() {
  const settings::SumsRange range = settings::sumsRange();
  numberLimit = settings::sumsLimit(range);
  sumsRangeName = settings::sumsRangeName(range);
  if (settings::load().practice == settings::Practice::FollowMyChild) {
    // The child's record chooses: a sum that went wrong before, and a range the child
    // mostly answers right at once, never past the parents' range.
    const int64_t now = engine::calendarSeconds();
    const practice::EnergyPlan plan =
        practice::planEnergy(learning::keptAnswers(), journeyStartedAt ? journeyStartedAt : now,
                             now, static_cast<uint32_t>(now), numberLimit);
    practice::keepChoices(plan, now);
    answers.clear();
    plannedSums.clear();
    for (const practice::Choice& choice : plan.questions) {
      answers.push_back(choice.sum.answer());
      plannedSums.push_back(choice.sum);
    }
    return;
  }
  // Up to 10 or 20: every number shown, the answer too, lies within the range.
  std::vector<int> pool(numberLimit > 0 ? static_cast<size_t>(numberLimit) : 99);
  std::iota(pool.begin(), pool.end(), 1);
  answers = getRandValue1(std::move(pool), 3);
}

void KemoEnergyScene::addBackGround() {
  auto& audio = engine::AudioEngine::instance();
  audio.playBackgroundMusic("trainGame/music/bmg2.mp3", true);
  play(kOpeningLine);

  auto background = addPicAtCenter(
      512, 384, 0, kStatic, "trainGame/supplementary_energy/energy_bgImg.png", this, COORD_SCENE);
  // Two clouds drift over the sky of the picture, under everything the child touches.
  addDriftingClouds(background.get(), kSkyClouds);
  addBtn();
  addPicAtCenter(118, 102, 0, kStatic, "trainGame/supplementary_energy/energy_line.png", this,
                 COORD_SCENE);
  addPicAtCenter(kBarX, kBarY, 0, kStatic,
                 "trainGame/supplementary_energy/state_power1/state_power1_pic1.png", this,
                 COORD_SCENE);
  hintPicture = addAnimate(882, 654, 27, kStatic, "trainGame/puzzle/puzzle_dp/puzzle_dp", 5, 1.0f,
                           0, true, this, this, COORD_SCENE);
  friendAsking = addAnimate(kFriendX, kFriendY, 3, kFriendAskingTag, kFriendAsking, kAskingFrames,
                            1.0f, 0, true, this, this, COORD_SCENE);
  // The frog wears its first picture before its loop's first step, so the bubble of what it
  // says at once finds its head rather than the room kept above it.
  if (friendAsking && !friendAsking->spriteFrame())
    friendAsking->setSpriteFrame(engine::SpriteFrame::create(
        kFriendAsking + "1.png",
        {0, 0, friendAsking->contentSize().width, friendAsking->contentSize().height}));
  showSpokenLine();
  addTiMu(0);
}

void KemoEnergyScene::showSpokenLine() {
  // The frog says it, as it looks now.
  const engine::SpritePtr& frog = friendReaction ? friendReaction : friendAsking;
  said::showLine(*this, frog.get(), kOpeningLine, kLineSeconds, kLineZ);
}

// --- the friend who asks -------------------------------------------------------

KemoEnergyScene::FriendLook KemoEnergyScene::friendLook() const {
  if (friendReaction) return reactionLook;
  return friendAsking && friendAsking->isVisible() ? FriendLook::Asking : FriendLook::Away;
}

void KemoEnergyScene::showFriendAsking() {
  if (friendReaction) friendReaction->removeFromParent(true);
  friendReaction = nullptr;
  if (friendAsking) friendAsking->setVisible(true);
}

void KemoEnergyScene::showFriendReaction(const std::string& prefix, int frames, FriendLook look) {
  if (!friendAsking) return; // no friend in this art
  if (friendReaction) friendReaction->removeFromParent(true);
  friendReaction = addAnimate(kFriendX, kFriendY, 3, kFriendReactionTag, prefix, frames, 1.0f, 1,
                              false, this, this, COORD_SCENE);
  reactionLook = look;
  // Without the reaction's pictures the friend just goes on asking.
  friendAsking->setVisible(friendReaction == nullptr);
}

void KemoEnergyScene::addBtn() {
  for (const auto& [key, x, y] : kPad)
    addBtnAtCenterByTag(x, y, 0, key, padPicture("energy_num", key),
                        padPicture("energy_select_num", key), this, COORD_SCENE);
}

// --- a question ----------------------------------------------------------------

void KemoEnergyScene::addTiMu(float /*dt*/) {
  if (answers.empty()) return;
  const int answer = answers.front();

  // a - s or a + s, always equal to the answer and never above the largest number
  // (99, or the parents' range) or below 0.
  const int largest = numberLimit > 0 ? numberLimit : 99;
  progress::reseedRandom();
  bool difference = lrand48() % 2 == 1;
  int first = 0, second = 0;
  if (difference) {
    second = static_cast<int>(lrand48() % std::max(1, largest + 1 - answer));
    first = answer + second;
  } else {
    second = answer > 0 ? static_cast<int>(lrand48() % answer) : 0; // never divide by 0
    first = answer - second;
  }
  for (const practice::Sum& planned : plannedSums)
    if (planned.answer() == answer) {
      first = planned.first;
      second = planned.second;
      difference = planned.difference;
    }
  // A sum whose units pass ten, or a difference that borrows, is the hard kind.
  const bool acrossTen = difference ? first % 10 < second % 10 : first % 10 + second % 10 >= 10;
  shownQuestion = std::to_string(first) + (difference ? "-" : "+") + std::to_string(second);
  shownFirst = first;
  shownSecond = second;
  askedQuestion.ask(learning::kEnergy, shownQuestion, std::to_string(answer),
                    learning::sumDetail(acrossTen ? (difference ? "borrow" : "carry") : "",
                                        numberLimit > 0 ? sumsRangeName : ""));

  auto show = [this](float x, int tag, const std::string& picture) {
    auto sprite = addPicAtCenter(x, kQuestionY, 0, tag, picture, this, COORD_SCENE);
    if (sprite) questionPictures.push_back(sprite);
    return sprite;
  };
  show(517, kBox, "trainGame/supplementary_energy/energy_box.png");
  // The first number lines up on its units, the second on its first digit.
  if (first > 9) {
    show(272, kFirstTens, digitPicture(first / 10));
    show(332, kFirstUnits, digitPicture(first % 10));
  } else {
    show(332, kFirstUnits, digitPicture(first));
  }
  if (difference)
    show(412, kMinus, "trainGame/supplementary_energy/energy_subtraction.png");
  else
    show(412, kPlus, "trainGame/supplementary_energy/energy_plus.png");
  if (second < 10) {
    show(492, kSecondFirst, digitPicture(second));
  } else {
    show(492, kSecondFirst, digitPicture(second / 10));
    show(552, kSecondUnits, digitPicture(second % 10));
  }
  show(639, kEquals, "trainGame/supplementary_energy/energy_equal.png");
  questionMark = show(739, kQuestionMark, "trainGame/supplementary_energy/energy_question.png");

  // Until a child has seen it once, a finger taps the pad.
  if (!firstPlay(kFirstKey))
    addAnimate(630, 164, 10, kFinger, "trainGame/find_chair/find_chair_shouzhi", 2, 1.0f, 2, true,
               this, this, COORD_SCENE);

  scheduleOnce("touchTrue", 0.2f, [this](float dt) { touchTrue(dt); });
}

void KemoEnergyScene::touchTrue(float /*dt*/) {
  if (screenListener && !screenListener->isEnabled()) screenListener->setEnabled(true);
}

// --- typing ------------------------------------------------------------------

void KemoEnergyScene::onBtn(engine::Node* sender) {
  if (!sender) return;
  play(kKeySound);
  const int key = sender->tag();
  if (key >= 0 && key <= 9)
    typeDigit(key);
  else if (key == kDeleteKey)
    deleteDigit();
  else if (key == kConfirmKey)
    confirmAnswer();
}

void KemoEnergyScene::typeDigit(int digit) {
  if (inputState == 0) {
    if (questionMark) {
      questionMark->removeFromParent(true);
      questionMark.reset();
    }
    firstDigit = digit;
    removeChildByTag(kTypedFirst, true);
    addPicAtCenter(kAnswerTensX, kQuestionY, 0, kTypedFirst, digitPicture(digit), this,
                   COORD_SCENE);
    inputValue += digit;
    inputState = 1;
  } else if (inputState == 1) {
    secondDigit = digit;
    removeChildByTag(kTypedSecond, true);
    addPicAtCenter(kAnswerUnitsX, kQuestionY, 0, kTypedSecond, digitPicture(digit), this,
                   COORD_SCENE);
    inputValue = inputValue * 10 + digit;
    inputState = 2;
  }
  // Two digits at most; and nothing once the answer is right.
}

void KemoEnergyScene::deleteDigit() {
  if (inputState == 2) {
    removeChildByTag(kTypedSecond, true);
    inputState = 1;
    inputValue = (inputValue - secondDigit) / 10;
  } else if (inputState == 1) {
    removeChildByTag(kTypedFirst, true);
    inputState = 0;
    inputValue -= firstDigit;
  }
}

void KemoEnergyScene::confirmAnswer() {
  if (inputState > 2 || answers.empty()) return;
  if (inputState > 0)
    askedQuestion.answer(std::to_string(inputValue), inputValue == answers.front());
  if (inputValue == answers.front())
    answeredRight();
  else
    answeredWrong();
}

void KemoEnergyScene::answeredRight() {
  auto& audio = engine::AudioEngine::instance();
  audio.unloadEffect(kKeySound);
  play("trainGame/music/up.mp3");
  inputState = 3;
  // Answered before the hint came on: its switch-on must not open the hint during the fill.
  unschedule("touchTrue");
  if (screenListener && screenListener->isEnabled()) screenListener->setEnabled(false);
  // A finger still on the hint would not be heard lifting now; its answer goes with the lock.
  closeNum();

  // A wrong answer just before may still be blinking towards its clear; the
  // right one stays on screen and the pad stays locked until the next question.
  for (int tag : {kTypedFirst, kTypedSecond}) {
    if (auto typed = getChildByTag(tag)) {
      typed->stopAllActions();
      typed->setVisible(true);
    }
  }

  showFriendReaction(kFriendCheering, kCheeringFrames, FriendLook::Cheering);
  if (const FillStep* step = fillStepFor(answers.size())) {
    auto fill = addAnimate(kBarX, kBarY, 0, step->tag, step->prefix, 10, 1.0f, 1, false, this, this,
                           COORD_SCENE);
    // Without its pictures the bar cannot fill, but the game must still go on.
    if (!fill) scheduleOnce("barFilled", kBarFillSeconds, [this](float) { barFilled(); });
  }
  answers.erase(answers.begin());
}

void KemoEnergyScene::answeredWrong() {
  std::weak_ptr<engine::Node> weakScene = weak_from_this();
  auto clearAfterBlink = [weakScene](engine::Node* typed) {
    if (auto alive = weakScene.lock())
      static_cast<KemoEnergyScene*>(alive.get())->spriteRemove(typed);
  };
  auto first = getChildByTag(kTypedFirst);
  auto second = getChildByTag(kTypedSecond);
  // The last digit carries the clear, so deleting it during the blink keeps the rest.
  auto carrier = inputState == 2 ? second : inputState == 1 ? first : nullptr;
  if (inputState == 0) return;
  // "Hmm?": the friend tilts its head, as in the other games; a tilt already showing plays on.
  if (friendLook() != FriendLook::Puzzled)
    showFriendReaction(kFriendPuzzled, kPuzzledFrames, FriendLook::Puzzled);
  // A confirm tapped again during the blink starts it afresh from digits in sight: blinks
  // laid over each other would leave a digit hidden once the other one is deleted.
  for (const auto& typed : {first, second}) {
    if (!typed) continue;
    typed->stopAllActions();
    typed->setVisible(true);
  }
  // The same gentle "not this one" wobble as everything a child taps, before the digits go.
  for (const auto& typed : {first, second})
    if (typed) engine::wiggleItem(*typed);
  if (inputState == 2 && first) first->runAction(engine::blink(0.5f, 2));
  if (carrier)
    carrier->runAction(
        engine::sequence({engine::blink(0.5f, 2), engine::callFunc(clearAfterBlink)}));
  else
    spriteRemove(nullptr); // its picture is missing: nothing to blink
}

void KemoEnergyScene::spriteRemove(engine::Node* /*sender*/) {
  clearTypedDigits();
  inputState = firstDigit = secondDigit = inputValue = 0;
}

void KemoEnergyScene::clearTypedDigits() {
  removeChildByTag(kTypedFirst, true);
  removeChildByTag(kTypedSecond, true);
}

// --- next question, or the end -----------------------------------------------

void KemoEnergyScene::on_movie_end(engine::Node* sender) {
  if (!sender) return;
  if (sender->tag() == kFinger) {
    setShouFirst(kFirstKey);
    return;
  }
  if (sender->tag() == kHelpFinger) {
    sender->removeFromParent(true);
    return;
  }
  if (sender->tag() == kFriendReactionTag) {
    if (sender == friendReaction.get()) showFriendAsking();
    return;
  }
  barFilled();
}

void KemoEnergyScene::barFilled() {
  if (!answers.empty()) {
    inputState = inputValue = firstDigit = secondDigit = 0;
    clearTypedDigits();
    for (const auto& picture : questionPictures) picture->removeFromParent(true);
    questionPictures.clear();
    removeChildByTag(kHelpDots, true);
    addTiMu(0);
    return;
  }
  // The back key may have left already in this frame; the stop counts once.
  if (!startLeaving()) return;
  platform += 1;
  for (int key = 0; key <= kConfirmKey; ++key) removeChildByTag(key, true);
  engine::log("游戏结束");
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Results));
}

// --- the hint ----------------------------------------------------------------

bool KemoEnergyScene::onTouchBegan(const engine::Touch& touch) {
  if (!hintPicture || !engine::touchArea(hintPicture->boundingBox())
                           .containsPoint(convertToNodeSpace(touch.location)))
    return true;
  // Every look at the answer costs the third star.
  energyFallNum += 1;
  askedQuestion.useHint();
  play("trainGame/music/button.mp3");
  if (questionMark) {
    questionMark->removeFromParent(true);
    questionMark.reset();
  }
  clearTypedDigits();
  inputState = 0;
  inputValue = 0;

  if (answers.empty()) return true;
  const int answer = answers.front();
  auto show = [this](float x, int tag, int digit) {
    if (auto sprite = addPicAtCenter(x, kQuestionY, 0, tag, digitPicture(digit), this, COORD_SCENE))
      hintDigitPictures.push_back(sprite);
  };
  if (answer > 9) {
    show(kAnswerTensX, kHintFirst, answer / 10);
    show(kAnswerUnitsX, kHintSecond, answer % 10);
  } else {
    show(kAnswerTensX, kHintFirst, answer);
  }
  return true;
}

void KemoEnergyScene::onTouchEnded(const engine::Touch& /*touch*/) {
  // The answer shows only while the finger stays down.
  if (hintPicture) closeNum();
}

void KemoEnergyScene::closeNum() {
  for (const auto& picture : hintDigitPictures) picture->removeFromParent(true);
  hintDigitPictures.clear();
}

// --- a child who is stuck hears what to do again ------------------------------

bool KemoEnergyScene::waitingForChild() const {
  return !answers.empty() && inputState < 3 && !questionPictures.empty() && screenListener &&
         screenListener->isEnabled();
}

void KemoEnergyScene::askAgain() {
  auto& audio = engine::AudioEngine::instance();
  audio.unloadEffect(kOpeningLine);
  play(kOpeningLine);
  showSpokenLine();
  // The sum as dots under its numbers, so the child can count it out.
  if (!getChildByTag(kHelpDots) && !answers.empty()) {
    auto dots = engine::Node::create();
    auto box = getChildByTag(kBox);
    const float top = (box ? box->boundingBox().minY() : kQuestionY - 40) - kDotsGap;
    addDots(*dots, shownFirst, shownFirst > 9 ? 302 : 332, top);
    addDots(*dots, shownSecond, shownSecond > 9 ? 522 : 492, top);
    addChild(dots, 1, kHelpDots);
  }
  // The finger taps the key the child should press next.
  auto firstPlayFinger = getChildByTag(kFinger);
  if (getChildByTag(kHelpFinger) ||
      (firstPlayFinger && firstPlayFinger->numberOfRunningActions() > 0))
    return;
  const engine::Vec2 at = keyCentre(nextRightKey()) + kFingerFromKey;
  addAnimate(at.x, at.y, 10, kHelpFinger, "trainGame/find_chair/find_chair_shouzhi", 2, 1.0f, 2,
             true, this, this, COORD_SCENE);
}

int KemoEnergyScene::nextRightKey() const {
  if (answers.empty()) return kConfirmKey;
  const int answer = answers.front();
  const std::string digits = std::to_string(answer);
  if (inputState == 0) return digits[0] - '0';
  if (inputValue == answer) return kConfirmKey;
  // One digit typed, and it begins the answer: the answer's second digit comes next.
  if (inputState == 1 && answer > 9 && firstDigit == digits[0] - '0') return digits[1] - '0';
  // What is typed cannot become the answer: it goes first.
  return kDeleteKey;
}

// --- leaving -----------------------------------------------------------------

void KemoEnergyScene::clearLists() {
  for (const auto& picture : questionPictures) picture->removeFromParent(true);
  questionPictures.clear();
  closeNum();
  friendAsking = friendReaction = nullptr;
}
