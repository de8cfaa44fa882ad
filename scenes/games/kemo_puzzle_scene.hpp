#pragma once
// Swap the nine pieces of a picture until it is whole. The child first sees the
// finished picture with a start button; then a piece dragged onto another cell
// changes places with the piece there. The hint picture in the top right shows
// the finished picture again. On the very first play a finger shows the drag.

#include <memory>
#include <string>
#include <vector>

#include "engine/types.hpp"
#include "scenes/common/carry.hpp"
#include "scenes/common/hint_finger.hpp"
#include "scenes/common/minigame_frame.hpp"
#include "store/learning_record.hpp"

class KemoPuzzleScene : public MiniGameFrame, private CarryRules {
public:
  static std::shared_ptr<KemoPuzzleScene> create();
  static engine::ScenePtr createScene();

  // The finished picture over the board: kind 0 with the start button, any other with close.
  void showFinishSp(int kind);
  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;

  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchMoved(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;

  // The piece under the drag copy, or none.
  engine::NodePtr maximumMtchingArea();
  // The overlap of the upper right quarters of two boxes (negative sizes where they miss).
  static engine::Rect Tow_Rect_Intersection(const engine::Rect& a, const engine::Rect& b);
  // Every piece lies on its own cell.
  bool whetherToFigh() const;
  static bool pointEqualToPoint(engine::Vec2 a, engine::Vec2 b);

  void finishGame(float dt);
  void gameOver(float dt);

  // The picture of this round ("sea", "rain", ...), empty before the entry.
  std::string chosenPictureName() const;
  // The board takes drags (false while a finished picture is shown).
  bool boardStarted() const { return started; }
  // A tap lifted a piece, and it waits for the tap that places it.
  bool pieceWaiting() const { return carry.waiting(); }
  // The finger that shows the drag (first play, or a stuck child), or none.
  const engine::SpritePtr& fingerPicture() const { return finger.picture(); }
  // A piece not on its own cell, where it lies and its cell: the swap that puts it in place.
  // False when every piece is home.
  bool swapThatPlacesAPiece(engine::Vec2& from, engine::Vec2& to) const;

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;
  void clearLists() override;
  bool waitingForChild() const override;
  void askAgain() override;

private:
  void addTiMu();
  void addPoint();
  void addBackGround();
  std::string piecePicture(int k) const;
  void enableTouches(bool enabled);
  // Art without the finger: the first play waits as long as its two slides would take.
  void waitAsTheFingerWould(int pass);
  // What may be carried (a copy of a piece, the piece itself hidden), and what a drop does.
  engine::NodePtr carryItemAt(engine::Vec2 point) override;
  engine::NodePtr takeUp(const engine::NodePtr& piece) override;
  void putBack(const engine::NodePtr& copy) override;
  void carriedTo(const engine::NodePtr& copy, engine::Vec2 point) override;
  void leftWaiting(const engine::NodePtr& copy) override;
  bool placedByTap(const engine::NodePtr& copy, engine::Vec2 point) override;
  void dropped(const engine::NodePtr& copy, const engine::Touch& touch) override;
  void tappedWithoutItem(engine::Vec2 point) override;
  void takenAway(const engine::NodePtr& copy) override;
  // A drag that ends without a drop (let go on the hint, taken away, its release lost):
  // the piece goes back where it was.
  void putHeldPieceBack();
  // The point is on the hint picture's touch area, and not on a piece.
  bool hintTouched(engine::Vec2 point) const;

  std::vector<engine::Vec2> slotPoints;
  std::vector<int> matchTags;
  std::vector<int> matchScores;
  std::vector<engine::Vec2> shuffledPoints;
  std::vector<std::string> pictureNames;
  engine::NodePtr bestMatch;
  engine::NodePtr heldPiece;
  engine::Vec2 bestHome;
  int pictureIndex = 0;
  engine::SpritePtr hintPicture;
  bool started = false;
  // The picture, the swaps and the time it took, for the parents' report.
  learning::Question askedQuestion;
  int swaps = 0;
  engine::SpritePtr overlay;
  engine::SpritePtr preview;
  engine::MenuPtr startButton;
  // Any other finger waits until the one that holds a piece is let go.
  Carry carry{*this, *this, {.anotherItemTakesOver = false}};
  static constexpr int kFingerZOrder = 30;
  static constexpr int kFingerTag = 10;
  HintFinger finger{*this, kFingerZOrder, kFingerTag};
};
