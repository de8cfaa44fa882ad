// Art an artist has not delivered yet: the missing picture is logged and left
// out, and the round still plays to its end.

#include <gtest/gtest.h>

#include "puzzle_support.hpp"

namespace {

using puzzle_test::kCells;
using puzzle_test::kHint;
using puzzle_test::Round;

TEST(MissingArt, WithoutTheHintPictureTheCornerIsPartOfTheBoard) {
  // The pack without this picture is made before the scene is created, so the scene already finds
  // the gap as it builds the board.
  Round round(1'800'000'000, true, {"trainGame/puzzle/puzzle_dp/puzzle_dp1.png"});
  auto& game = round.game;
  EXPECT_TRUE(game.log().contains("image not found :trainGame/puzzle/puzzle_dp/puzzle_dp1.png"));
  EXPECT_FALSE(game.child(11));
  round.pressStart();

  game.tap(kHint.x, kHint.y);
  EXPECT_TRUE(round.scene->boardStarted());
  EXPECT_FALSE(game.child(1));

  round.solve();
  // The finished picture comes about 1 s after the last drop and the results about 2.2 s later, so
  // 3.4 s covers both; the extra frame lets the scene change take effect.
  game.advance(3.4);
  game.frame();
  EXPECT_EQ(puzzle_test::runningClass(game), "KemoWonderfulScene");
}

TEST(MissingArt, WithoutTheFingerTheFirstPlayStillOpensAfterTwoSlidesTime) {
  Round round(1'800'000'000, false, {"trainGame/find_chair/find_chair_shouzhi2.png"});
  auto& game = round.game;
  round.pressStart();
  EXPECT_TRUE(game.log().contains("image not found :trainGame/find_chair/find_chair_shouzhi2.png"));
  // The two probes straddle the end of two one-second slides: still closed at 1.9 s, open by 2.1
  // s.
  game.advance(1.9);
  EXPECT_FALSE(round.touchesOn());
  game.advance(0.2);
  EXPECT_TRUE(round.touchesOn());
  EXPECT_TRUE(progress::firstPlay("puzzleFirst"));
}

TEST(MissingArt, AMissingPieceLeavesAGapAndTheOthersStillMove) {
  // The first calendar second of the table draws "plaza".
  Round round(1'800'000'000, true, {"trainGame/puzzle/plaza/puzzle_plaza_pic5.png"});
  auto& game = round.game;
  ASSERT_EQ(round.scene->chosenPictureName(), "plaza");
  EXPECT_TRUE(game.log().contains("image not found :trainGame/puzzle/plaza/puzzle_plaza_pic5.png"));
  // With piece 5 null, where(5), board() and solve() would dereference it, so this test uses
  // pieceOn(), which skips null pieces.
  EXPECT_FALSE(round.piece(5));
  round.pressStart();

  int moved = 0;
  for (int k = 1; k <= 9 && moved == 0; ++k) {
    if (k == 5) continue;
    // Read before the carry, which changes where(k); the swapped piece must land here.
    const engine::Vec2 from = round.where(k);
    for (const auto& cell : kCells) {
      const int other = round.pieceOn(cell);
      // 0 is the gap, which has no piece to swap with.
      if (other == 0 || other == k) continue;
      round.carry(k, cell);
      EXPECT_EQ(round.where(k), cell);
      EXPECT_EQ(round.where(other), from);
      ++moved;
      break;
    }
  }
  // Without this, a loop that found no partner would pass with nothing checked.
  EXPECT_EQ(moved, 1);
}

} // namespace
