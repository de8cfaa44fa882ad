// The help a child gets: the finger that shows the drag on the very first
// play, and the hint picture that shows the finished picture again.

#include <gtest/gtest.h>

#include "engine/menu.hpp"
#include "engine/sprite.hpp"
#include "puzzle_support.hpp"

namespace {

using engine::Vec2;
using puzzle_test::kCells;
using puzzle_test::kFrame;
using puzzle_test::kHint;
using puzzle_test::Round;

// The normal picture of the button on the preview, "" with none.
std::string buttonPicture(const Round& round) {
  auto menu = round.game.child(1);
  if (!menu) return "";
  auto item = menu->getChildByTag<engine::MenuItemImage>(1);
  if (!item || !item->normalImage() || !item->normalImage()->texture()) return "";
  return item->normalImage()->texture()->path();
}

bool anyHalfTransparent(const Round& round) {
  for (int k = 1; k <= 9; ++k)
    if (round.piece(k)->opacity() != 255) return true;
  return false;
}

TEST(Finger, FirstPlaySlidesTwiceThenOpensTheBoard) {
  Round round(1'800'000'000, /*tutorialSeen=*/false);
  auto& game = round.game;
  const double start = game.now();
  round.pressStart();

  auto finger = std::dynamic_pointer_cast<engine::Sprite>(game.child(10));
  // Tag 10 is shared with the grid below; the finger is the one drawn on top.
  for (const auto& child : round.scene->children())
    if (child->tag() == 10 && child->localZOrder() == 30)
      finger = std::dynamic_pointer_cast<engine::Sprite>(child);
  ASSERT_TRUE(finger);
  ASSERT_EQ(finger->localZOrder(), 30);
  ASSERT_TRUE(finger->texture());
  EXPECT_TRUE(finger->texture()->path().ends_with("trainGame/find_chair/find_chair_shouzhi2.png"));
  EXPECT_TRUE(round.scene->boardStarted());
  EXPECT_FALSE(round.touchesOn());
  EXPECT_FALSE(progress::firstPlay("puzzleFirst"));

  // It starts on the left middle cell and slides along the middle row.
  EXPECT_EQ(finger->position().y, kCells[3].y);
  EXPECT_LT(finger->position().x - kCells[3].x, 20);

  // Frame by frame: when the first slide ends and the finger starts over, when it stays
  // on the centre cell, when the board opens.
  std::vector<double> restarts;
  std::vector<float> reachedBeforeRestart;
  double arrived = -1, opened = -1;
  float lastX = finger->position().x;
  while (game.now() - start < 3.0) {
    game.frame();
    const double t = game.now() - start;
    const Vec2 at = finger->position();
    EXPECT_EQ(at.y, 384) << t;
    if (at.x < lastX) {
      restarts.push_back(t);
      reachedBeforeRestart.push_back(lastX);
    }
    if (arrived < 0 && at.x == 512) arrived = t;
    if (opened < 0 && round.touchesOn()) {
      opened = t;
      EXPECT_FALSE(finger->isVisible());
      EXPECT_TRUE(progress::firstPlay("puzzleFirst"));
    }
    if (opened < 0) {
      EXPECT_TRUE(finger->isVisible()) << t;
      EXPECT_FALSE(round.touchesOn()) << t;
    }
    lastX = at.x;
  }
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_NEAR(restarts[0], 1.0, 0.05);
  EXPECT_GT(reachedBeforeRestart[0], 490);
  EXPECT_NEAR(arrived, 2.0, 0.07);
  EXPECT_EQ(finger->position(), kCells[4]);
  EXPECT_NEAR(opened, 2.0, 0.1);
  EXPECT_FALSE(finger->isVisible());
}

TEST(Finger, TouchesWaitForTheSecondSlide) {
  Round round(1'800'000'000, /*tutorialSeen=*/false);
  auto& game = round.game;
  round.pressStart();
  const auto before = round.board();

  game.advance(1.2); // on the second slide
  game.drag(kCells[0], kCells[8], 8);
  EXPECT_EQ(round.board(), before);
  EXPECT_FALSE(game.child(120));
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), 0u);

  game.advance(1.0);
  ASSERT_TRUE(round.touchesOn());
  const int held = round.pieceOn(kCells[0]);
  game.drag(kCells[0], kCells[8], 8);
  EXPECT_EQ(round.where(held), kCells[8]);
}

TEST(Finger, NotShownOnceTheTutorialWasSeen) {
  Round round(1'800'000'000, /*tutorialSeen=*/true);
  round.pressStart();
  EXPECT_TRUE(round.touchesOn());
  for (const auto& child : round.scene->children())
    EXPECT_FALSE(child->tag() == 10 && child->localZOrder() == 30) << "a finger";
}

// A child who stops for ten seconds sees the finger drag one piece that is not yet home onto
// its own cell; doing what it shows, swap after swap, makes the picture whole.
TEST(StuckHelp, EachSlideIsASwapThatPutsAPieceInItsPlace) {
  // A board with no piece at home, so every help must pick a piece that needs moving.
  const int64_t base = puzzle_test::firstCalendarBase([](const std::vector<int>& cells) {
    for (size_t k = 0; k < cells.size(); ++k)
      if (cells[k] == static_cast<int>(k)) return false;
    return true;
  });
  ASSERT_GE(base, 0);
  Round round(base);
  round.pressStart();
  auto& game = round.game;
  const int puzzleCountBefore = puzzleNum;
  for (int help = 1; help <= 8 && !round.scene->whetherToFigh(); ++help) {
    SCOPED_TRACE("help " + std::to_string(help));
    auto nowAtHome = [&] {
      int home = 0;
      for (int k = 1; k <= 9; ++k) home += round.where(k) == kCells[static_cast<size_t>(k - 1)];
      return home;
    };
    const int homeBefore = nowAtHome();
    // The finger shows up where its slide starts.
    const double quietFrom = game.now();
    auto finger = round.scene->fingerPicture();
    while (!(finger = round.scene->fingerPicture(), finger && finger->isVisible()) &&
           game.now() < quietFrom + 21) // ten quiet seconds, and twenty between helps
      game.frame();
    ASSERT_TRUE(finger && finger->isVisible());
    const Vec2 from = finger->position();
    game.advance(1.1);
    EXPECT_FALSE(finger->isVisible()) << "one slide";
    const Vec2 to = finger->position();
    // It starts on a piece and ends on that piece's own cell.
    int shown = 0;
    for (int k = 1; k <= 9; ++k)
      if (round.where(k).distance(from) < 12) shown = k;
    ASSERT_NE(shown, 0) << "the slide starts on no piece";
    EXPECT_EQ(to, kCells[static_cast<size_t>(shown - 1)]);
    EXPECT_NE(round.where(shown), to) << "a piece already home";

    round.drag(round.where(shown), to);
    EXPECT_EQ(round.where(shown), to);
    EXPECT_GT(nowAtHome(), homeBefore);
  }
  EXPECT_TRUE(round.scene->whetherToFigh()) << "the help's swaps make the picture whole";
  EXPECT_EQ(puzzleNum, puzzleCountBefore) << "help is not the hint";
}

TEST(Hint, ShowsTheFinishedPictureAndClosesBackToTheSameBoard) {
  Round round;
  auto& game = round.game;
  EXPECT_TRUE(buttonPicture(round).ends_with("trainGame/puzzle/puzzle_start.png"));
  round.pressStart();
  round.carry(round.pieceOn(kCells[0]), kCells[4]);
  const auto before = round.board();
  const size_t clicks = round.effectCount("trainGame/music/button.mp3");

  game.tap(kHint.x, kHint.y);
  EXPECT_EQ(round.effectCount("trainGame/music/button.mp3"), clicks + 1);
  EXPECT_FALSE(round.scene->boardStarted());
  EXPECT_TRUE(round.touchesOn());
  EXPECT_TRUE(buttonPicture(round).ends_with("trainGame/puzzle/puzzle_close.png"));
  const std::string name = round.scene->chosenPictureName();
  bool preview = false;
  for (const auto& child : round.scene->children()) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
    if (sprite && sprite->texture() &&
        sprite->texture()->path().ends_with("puzzle_" + name + "_finish1.png")) {
      preview = true;
      EXPECT_EQ(sprite->position(), (Vec2{512, 420}));
      EXPECT_EQ(sprite->localZOrder(), 30);
    }
  }
  EXPECT_TRUE(preview);

  // Under the preview the board stays still, and the hint opens no second preview.
  game.drag(kCells[6], kCells[2], 8);
  game.tap(kHint.x, kHint.y);
  EXPECT_EQ(round.board(), before);
  int onTop = 0;
  for (const auto& child : round.scene->children()) onTop += child->localZOrder() == 30;
  EXPECT_EQ(onTop, 3);

  round.pressStart(); // the close button sits where the start button was
  EXPECT_EQ(round.effectCount("trainGame/music/button.mp3"), clicks + 2);
  EXPECT_TRUE(round.scene->boardStarted());
  EXPECT_TRUE(round.touchesOn());
  EXPECT_FALSE(game.child(1));
  onTop = 0;
  for (const auto& child : round.scene->children()) onTop += child->localZOrder() == 30;
  EXPECT_EQ(onTop, 0);
  EXPECT_EQ(round.board(), before);

  const int held = round.pieceOn(kCells[6]);
  round.drag(kCells[6], kCells[2]);
  EXPECT_EQ(round.where(held), kCells[2]);
}

TEST(Hint, ADragLetGoOnTheHintSwapsWithTheTopRightPieceAndOpensNoPicture) {
  Round round;
  auto& game = round.game;
  round.pressStart();

  // Let go where the hint's box overlaps the top right cell: that piece is marked,
  // and the drop swaps with it as anywhere else on the board.
  const int held = round.pieceOn(kCells[0]);
  const int marked = round.pieceOn(kCells[2]);
  game.touchBegan(kCells[0].x, kCells[0].y);
  game.touchMoved(kCells[1].x, kCells[1].y);
  game.touchMoved(960, 700);
  EXPECT_EQ(round.piece(marked)->opacity(), 128);
  game.touchEnded(960, 700);
  EXPECT_FALSE(game.child(120));
  EXPECT_EQ(round.where(held), kCells[2]);
  EXPECT_EQ(round.where(marked), kCells[0]);
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
  EXPECT_FALSE(anyHalfTransparent(round));
  EXPECT_TRUE(round.scene->boardStarted());
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), 1u);

  // A plain tap on the same corner still shows the picture.
  game.tap(960, 700);
  EXPECT_FALSE(round.scene->boardStarted());
  EXPECT_TRUE(buttonPicture(round).ends_with("trainGame/puzzle/puzzle_close.png"));
}

TEST(Hint, TheCornerItSharesWithTheTopRightPieceBelongsToTheHint) {
  Round round;
  auto& game = round.game;
  round.pressStart();
  const auto before = round.board();
  // Inside both the hint's box and the top right piece's box.
  game.touchBegan(960, 700);
  for (int k = 1; k <= 9; ++k) EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
  game.touchMoved(kCells[4].x, kCells[4].y);
  EXPECT_FALSE(game.child(120));
  game.touchEnded(kCells[4].x, kCells[4].y);
  EXPECT_EQ(round.board(), before);
  EXPECT_TRUE(round.scene->boardStarted());

  game.tap(960, 700);
  EXPECT_FALSE(round.scene->boardStarted());
}

} // namespace
