#include "scenes/games/kemo_puzzle_scene.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/touch_answer.hpp"
#include "engine/touch_area.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"
#include "store/stored_keys.hpp"

namespace {

constexpr int kFirstPieceTag = 101;
constexpr int kPieceCount = 9;
constexpr int kDragCopyTag = 120;
constexpr int kBoardGridTag = 10;
constexpr int kHintTag = 11;
constexpr int kButtonTag = 1;
constexpr int kStarBurstTag = 200;
constexpr uint8_t kOpaque = 255;
constexpr uint8_t kUnderTheCopy = 128;
// A lifted piece is drawn over the board's frame (26) and the hint (27), under the finger.
constexpr int kLiftedZ = 28;

const engine::Vec2 kFingerTarget{512, 384};

constexpr const char* kOpeningLine = "trainGame/music/012.mp3";
// A spoken line's caption stays about as long as the line is heard, over everything.
constexpr float kLineSeconds = 4;
constexpr int kLineZ = 100;

void playEffect(const char* path) { engine::AudioEngine::instance().playEffect(path); }

} // namespace

std::shared_ptr<KemoPuzzleScene> KemoPuzzleScene::create() {
  return BasicLayer::createLayer<KemoPuzzleScene>();
}

engine::ScenePtr KemoPuzzleScene::createScene() { return BasicLayer::wrapInScene(create()); }

// A touch the system takes away (a call, a gesture) puts the held piece back.
void KemoPuzzleScene::onTouchCancelled(const engine::Touch& touch) {
  if (carry.touchDown() && touch.id == carry.touchId()) putHeldPieceBack();
}

void KemoPuzzleScene::enterContent() {
  addTiMu();
  addPoint();
  addBackGround();
}

std::vector<std::string> KemoPuzzleScene::soundEffects() const {
  return {"trainGame/music/bmg2.mp3", "trainGame/music/012.mp3", "trainGame/music/puzzleok.mp3",
          "trainGame/music/move.mp3"};
}

void KemoPuzzleScene::clearLists() {
  slotPoints = {};
  shuffledPoints = {};
  matchTags.clear();
  matchScores.clear();
  pictureNames.clear();
}

std::string KemoPuzzleScene::chosenPictureName() const {
  if (pictureIndex < 0 || static_cast<size_t>(pictureIndex) >= pictureNames.size()) return "";
  return pictureNames[static_cast<size_t>(pictureIndex)];
}

// --- entry -------------------------------------------------------------------

void KemoPuzzleScene::addTiMu() {
  pictureNames = {"sea", "rain", "flower", "valley", "plaza"};
  progress::reseedRandom();
  pictureIndex = static_cast<int>(lrand48() % static_cast<long>(pictureNames.size()));
}

void KemoPuzzleScene::addPoint() {
  // Reading order: the top row first; piece k belongs on cell k - 1.
  slotPoints = {{202, 614}, {512, 614}, {822, 614}, {202, 384}, {512, 384},
                {822, 384}, {202, 154}, {512, 154}, {822, 154}};
  const std::vector<int> order = getRandValue(kPieceCount);
  shuffledPoints.clear();
  for (int index : order) shuffledPoints.push_back(slotPoints[static_cast<size_t>(index)]);
}

std::string KemoPuzzleScene::piecePicture(int k) const {
  const std::string name = chosenPictureName();
  char path[96];
  std::snprintf(path, sizeof path, "trainGame/puzzle/%s/puzzle_%s_pic%d.png", name.c_str(),
                name.c_str(), k);
  return path;
}

void KemoPuzzleScene::addBackGround() {
  auto& audio = engine::AudioEngine::instance();
  audio.playBackgroundMusic("trainGame/music/bmg2.mp3", true);
  audio.playEffect(kOpeningLine);
  // No one on the screen says it: the caption stands where a narrator's does.
  said::showLine(*this, nullptr, kOpeningLine, kLineSeconds, kLineZ);

  auto background =
      addPicAtCenter(512, 384, 0, 0, "trainGame/puzzle/puzzle_bg.png", this, COORD_SCENE);
  // Two clouds drift over the sky of the picture, under everything the child touches.
  addDriftingClouds(background.get(), kSkyClouds);
  addPicAtCenter(512, 384, 26, 0, "trainGame/puzzle/puzzle_bg1.png", this, COORD_SCENE);
  addPicAtCenter(512, 384, 20, kBoardGridTag, "trainGame/puzzle/puzzle_bg2.png", this, COORD_SCENE);

  hintPicture = addAnimate(982, 726, 27, kHintTag, "trainGame/puzzle/puzzle_dp/puzzle_dp", 5, 1.0f,
                           0, true, this, this, COORD_SCENE);

  for (size_t i = 0; i < shuffledPoints.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    addPicAtCenter(shuffledPoints[i].x, shuffledPoints[i].y, 0, 100 + k, piecePicture(k), this,
                   COORD_SCENE);
  }

  showFinishSp(0);
}

// --- the finished picture and its button --------------------------------------

void KemoPuzzleScene::showFinishSp(int kind) {
  started = false;
  const std::string name = chosenPictureName();
  char path[96];
  std::snprintf(path, sizeof path, "trainGame/puzzle/%s/puzzle_%s_finish1.png", name.c_str(),
                name.c_str());
  overlay = addPicAtCenter(512, 384, 30, 0, "trainGame/game_choose/game_choose_bg1.png", this,
                           COORD_SCENE);
  preview = addPicAtCenter(512, 420, 30, 0, path, this, COORD_SCENE);
  if (kind == 0)
    startButton =
        addBtnAtCenterByTag(510.5f, 98, 30, kButtonTag, "trainGame/puzzle/puzzle_start.png",
                            "trainGame/puzzle/puzzle_start_selet.png", this, COORD_SCENE);
  else
    startButton =
        addBtnAtCenterByTag(510.5f, 98, 30, kButtonTag, "trainGame/puzzle/puzzle_close.png",
                            "trainGame/puzzle/puzzle_close_selet.png", this, COORD_SCENE);
}

void KemoPuzzleScene::onBtn(engine::Node* /*sender*/) {
  playEffect("trainGame/music/button.mp3");
  engine::Director::instance().crossFade(); // the whole picture fades into its pieces
  if (startButton) startButton->removeFromParent();
  if (overlay) overlay->removeFromParent();
  if (preview) preview->removeFromParent();
  startButton = nullptr;
  overlay = nullptr;
  preview = nullptr;
  started = true;
  // The clock runs from the first press of start; the look at the picture is the hint.
  if (!askedQuestion.isAsked()) {
    swaps = 0;
    askedQuestion.ask(learning::kPuzzle, chosenPictureName(), "whole");
  }

  if (firstPlay(stored::kPuzzleFirstPlay.name)) {
    enableTouches(true);
    return;
  }
  const bool shown = finger.showTwice({202, 384}, kFingerTarget, [this] {
    enableTouches(true);
    setShouFirst(stored::kPuzzleFirstPlay.name);
  });
  if (!shown) waitAsTheFingerWould(1);
}

void KemoPuzzleScene::on_movie_end(engine::Node* /*sender*/) {}

void KemoPuzzleScene::enableTouches(bool enabled) {
  if (screenListener && screenListener->isEnabled() != enabled) screenListener->setEnabled(enabled);
}

void KemoPuzzleScene::waitAsTheFingerWould(int pass) {
  scheduleOnce("shouZhiMove", HintFinger::kPassSeconds, [this, pass](float) {
    if (pass < 2) {
      waitAsTheFingerWould(pass + 1);
      return;
    }
    enableTouches(true);
    setShouFirst(stored::kPuzzleFirstPlay.name);
  });
}

// --- touches ------------------------------------------------------------------

bool KemoPuzzleScene::onTouchBegan(const engine::Touch& touch) {
  // The holding finger landing again means its release was lost (let go outside the
  // window): that drag is over, and its piece goes back before this touch counts.
  if (carry.touchDown() && touch.id == carry.touchId()) putHeldPieceBack();
  // One piece at a time: a second finger (or a resting palm) must not hide another piece.
  if (carry.touchDown()) return false;
  if (started && hintTouched(touch.location)) return true;
  if (!started) return true;
  // A piece lifted by a tap waits for the tap that says where it goes; a touch on it again
  // puts it back when it is a tap, and carries it on when it is a drag.
  return carry.began(touch);
}

// The waiting piece comes to a finger that lands elsewhere and moves, as well as to one that
// lands on it.
void KemoPuzzleScene::onTouchMoved(const engine::Touch& touch) {
  if (started && carry.touchDown() && touch.id == carry.touchId() && carry.held())
    carriedTo(carry.held(), touch.location);
}

void KemoPuzzleScene::onTouchEnded(const engine::Touch& touch) {
  if (carry.touchDown() && touch.id != carry.touchId()) return;
  // The hint shares a corner with the top right piece: a piece let go there is
  // dropped like anywhere else, and only a tap on the hint opens the picture.
  if (started && !carry.touchDown() && hintTouched(touch.location)) {
    putHeldPieceBack();
    playEffect("trainGame/music/button.mp3");
    askedQuestion.useHint();
    showFinishSp(1);
    return;
  }
  if (started) carry.ended(touch);
}

engine::NodePtr KemoPuzzleScene::carryItemAt(engine::Vec2 point) {
  // Neighbouring pieces share their edges: a touch on a seam takes only the first one, so no
  // second piece is hidden and left behind.
  for (int k = 1; k <= kPieceCount; ++k) {
    auto piece = getChildByTag(100 + k);
    if (piece && engine::restingBoundingBox(*piece).containsPoint(point)) return piece;
  }
  return nullptr;
}

engine::NodePtr KemoPuzzleScene::takeUp(const engine::NodePtr& piece) {
  const engine::Vec2 home = piece->position();
  piece->setVisible(false);
  heldPiece = piece;
  return addPicAtCenter(home.x, home.y, kLiftedZ, kDragCopyTag, piecePicture(piece->tag() - 100),
                        this, COORD_SCENE);
}

void KemoPuzzleScene::putBack(const engine::NodePtr& /*copy*/) { putHeldPieceBack(); }

void KemoPuzzleScene::carriedTo(const engine::NodePtr& copy, engine::Vec2 point) {
  copy->setPosition(point);
  bestMatch = maximumMtchingArea();
  if (!bestMatch) return;
  bestHome = bestMatch->position();
  if (!heldPiece || bestMatch->tag() != heldPiece->tag()) bestMatch->setOpacity(kUnderTheCopy);
}

void KemoPuzzleScene::leftWaiting(const engine::NodePtr& /*copy*/) {
  if (bestMatch) bestMatch->setOpacity(kOpaque);
  bestMatch = nullptr;
}

// The second tap: the waiting piece goes where the finger tapped, as if dropped there.
bool KemoPuzzleScene::placedByTap(const engine::NodePtr& copy, engine::Vec2 point) {
  copy->setPosition(point);
  bestMatch = maximumMtchingArea();
  if (bestMatch) bestHome = bestMatch->position();
  return true;
}

void KemoPuzzleScene::dropped(const engine::NodePtr& copy, const engine::Touch& /*touch*/) {
  copy->removeFromParent();
  carry.forget();
  // The piece lands where it was let go (or tapped into place) and settles there.
  if (heldPiece) {
    engine::liftItem(*heldPiece);
    engine::settleItem(*heldPiece);
  }
  if (!bestMatch) {
    if (heldPiece) heldPiece->setVisible(true);
    return;
  }
  if (heldPiece) {
    heldPiece->setPosition(bestHome);
    heldPiece->setVisible(true);
  }
  if (bestMatch != heldPiece) ++swaps;
  bestMatch->setPosition(carry.home());
  bestMatch->setOpacity(kOpaque);
  bestMatch = nullptr;
  playEffect("trainGame/music/move.mp3");
  if (whetherToFigh()) {
    askedQuestion.setDetail(std::to_string(swaps) + " swaps");
    askedQuestion.answer("whole", true);
    enableTouches(false);
    scheduleOnce("finishGame", 1.0f, [this](float dt) { finishGame(dt); });
  }
}

// A touch that lifted nothing (the piece's art is missing) leaves the piece as it was.
void KemoPuzzleScene::tappedWithoutItem(engine::Vec2 /*point*/) {
  if (heldPiece) heldPiece->setVisible(true);
}

void KemoPuzzleScene::takenAway(const engine::NodePtr& /*copy*/) { putHeldPieceBack(); }

bool KemoPuzzleScene::hintTouched(engine::Vec2 point) const {
  if (!hintPicture) return false;
  if (hintPicture->boundingBox().containsPoint(point)) return true;
  // Its touch area is larger than the picture, but where the area reaches over a piece the
  // piece is what the child meant.
  if (!engine::touchArea(hintPicture->boundingBox()).containsPoint(point)) return false;
  for (int k = 1; k <= kPieceCount; ++k) {
    auto piece = getChildByTag(100 + k);
    if (piece && piece->isVisible() && engine::restingBoundingBox(*piece).containsPoint(point))
      return false;
  }
  return true;
}

void KemoPuzzleScene::putHeldPieceBack() {
  if (carry.held()) carry.held()->removeFromParent();
  carry.forget();
  if (bestMatch) {
    bestMatch->setOpacity(kOpaque);
    bestMatch = nullptr;
  }
  if (heldPiece) heldPiece->setVisible(true);
}

// --- finding the piece under the copy -------------------------------------------

engine::Rect KemoPuzzleScene::Tow_Rect_Intersection(const engine::Rect& a, const engine::Rect& b) {
  const float left = std::max(a.midX(), b.midX());
  const float bottom = std::max(a.midY(), b.midY());
  const float width = std::min(a.maxX(), b.maxX()) - left;
  const float height = std::min(a.maxY(), b.maxY()) - bottom;
  return {left, bottom, width, height};
}

engine::NodePtr KemoPuzzleScene::maximumMtchingArea() {
  matchTags.clear();
  matchScores.clear();
  if (carry.held()) {
    const engine::Rect copyBox = engine::restingBoundingBox(*carry.held());
    for (int k = 1; k <= kPieceCount; ++k) {
      auto piece = getChildByTag(100 + k);
      if (!piece) continue;
      const engine::Rect overlap = Tow_Rect_Intersection(copyBox, piece->boundingBox());
      // Only the width decides; a piece beside the copy in height still counts, with a low score.
      if (overlap.size.width > 0) {
        matchScores.push_back(static_cast<int>(overlap.size.width * overlap.size.height));
        matchTags.push_back(100 + k);
      }
    }
  }
  for (int k = 1; k <= kPieceCount; ++k)
    if (auto piece = getChildByTag(100 + k)) piece->setOpacity(kOpaque);

  if (matchTags.empty()) return nullptr;
  size_t best = 0;
  for (size_t i = 1; i < matchScores.size(); ++i)
    if (matchScores[i] > matchScores[best]) best = i;
  return getChildByTag(matchTags[best]);
}

bool KemoPuzzleScene::pointEqualToPoint(engine::Vec2 a, engine::Vec2 b) {
  return a.x == b.x && a.y == b.y;
}

bool KemoPuzzleScene::whetherToFigh() const {
  if (slotPoints.size() < static_cast<size_t>(kPieceCount)) return false;
  for (int i = 0; i < kPieceCount; ++i) {
    auto piece = getChildByTag(kFirstPieceTag + i);
    // A piece whose picture is missing is not on the board; only the pieces there count.
    if (!piece) continue;
    if (!pointEqualToPoint(piece->position(), slotPoints[static_cast<size_t>(i)])) return false;
  }
  return true;
}

// --- a child who is stuck hears what to do again ----------------------------------

bool KemoPuzzleScene::waitingForChild() const {
  return started && !carry.touchDown() && screenListener && screenListener->isEnabled();
}

void KemoPuzzleScene::askAgain() {
  auto& audio = engine::AudioEngine::instance();
  audio.unloadEffect(kOpeningLine);
  audio.playEffect(kOpeningLine);
  said::showLine(*this, nullptr, kOpeningLine, kLineSeconds, kLineZ);
  // The finger drags one piece that is not yet in its place onto its own cell: the swap that
  // puts it there.
  if (finger.pointing()) return;
  engine::Vec2 from, to;
  if (swapThatPlacesAPiece(from, to)) finger.showOnce(from, to);
}

bool KemoPuzzleScene::swapThatPlacesAPiece(engine::Vec2& from, engine::Vec2& to) const {
  if (slotPoints.size() < static_cast<size_t>(kPieceCount)) return false;
  for (int i = 0; i < kPieceCount; ++i) {
    auto piece = getChildByTag(kFirstPieceTag + i);
    const engine::Vec2 home = slotPoints[static_cast<size_t>(i)];
    if (!piece || pointEqualToPoint(piece->position(), home)) continue;
    from = piece->position();
    to = home;
    return true;
  }
  return false;
}

// --- the end --------------------------------------------------------------------

void KemoPuzzleScene::finishGame(float /*dt*/) {
  playEffect("trainGame/music/puzzleok.mp3");
  // The board grid is drawn below the finger, so the lookup by tag finds the grid.
  removeChildByTag(kBoardGridTag);
  for (int tag = 100; tag <= 109; ++tag) removeChildByTag(tag);

  const std::string name = chosenPictureName();
  char path[96];
  std::snprintf(path, sizeof path, "trainGame/puzzle/%s/puzzle_%s_finish.png", name.c_str(),
                name.c_str());
  addPicAtCenter(512, 384, 0, 0, path, this, COORD_SCENE);
  addParticleSystemQuad(512, 384, 0, kStarBurstTag, "trainGame/star.plist", this, this,
                        COORD_SCENE);
  scheduleOnce("gameOver", 2.2f, [this](float dt) { gameOver(dt); });
}

void KemoPuzzleScene::gameOver(float /*dt*/) {
  // A back key released in this same frame must not count the stop twice.
  if (!startLeaving()) return;
  engine::log("游戏结束");
  platform += 1;
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Results));
}
