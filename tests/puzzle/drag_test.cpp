// Dragging a piece: which piece it changes places with, where a drop puts it
// back, the half-transparent piece under the copy, and the quarter-box overlap
// that decides the match.

#include <gtest/gtest.h>

#include "engine/sprite.hpp"
#include "puzzle_support.hpp"

namespace {

using engine::Vec2;
using puzzle_test::kCells;
using puzzle_test::Round;

// Negative on purpose: real cells are 0 to 8, so "expectedCell >= 0" alone tells a swap from no
// swap.
constexpr int kNoSwap = -1;
// Between the top and the middle cell of the middle column: both score zero.
constexpr int kTieOfCells1And4 = -2;

// One drag: the cell it starts on, the point of release and the cell whose piece must change
// places with the dragged one. When fromCell and swapsWithCell are equal, the piece lands on its
// own cell. That still counts as a drop, and the move sound is expected.
struct DropCase {
  const char* name;
  int fromCell;
  Vec2 dropAt;
  int swapsWithCell; // or kNoSwap, kTieOfCells1And4
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class Drop : public testing::TestWithParam<DropCase> {};

TEST_P(Drop, SwapsWithThePieceUnderTheCopyOrPutsItBack) {
  const DropCase& c = GetParam();
  Round round;
  // The board takes no touches under the opening preview, so each round has to be started before
  // anything can be dragged.
  round.pressStart();
  // Slot k - 1 holds the position of piece k, since pieces count from 1 and the array from 0.
  const auto before = round.board();
  const int held = round.pieceOn(kCells[static_cast<size_t>(c.fromCell)]);
  int expectedCell = c.swapsWithCell;
  // Which piece carries the lower tag depends on the shuffle, so the table can't name the cell. It
  // is worked out here, before the drag changes the board.
  if (c.swapsWithCell == kTieOfCells1And4)
    expectedCell = round.pieceOn(kCells[1]) < round.pieceOn(kCells[4]) ? 1 : 4;
  // 0 is no piece's number, so without a swap the check for the other piece matches nothing in the
  // loop below.
  const int other =
      expectedCell >= 0 ? round.pieceOn(kCells[static_cast<size_t>(expectedCell)]) : 0;

  round.drag(kCells[static_cast<size_t>(c.fromCell)], c.dropAt);

  // All nine pieces are checked, not just the two that swap, so a drop that disturbs a third piece
  // fails too.
  for (int k = 1; k <= 9; ++k) {
    Vec2 expected = before[static_cast<size_t>(k - 1)];
    if (expectedCell >= 0 && k == held) expected = kCells[static_cast<size_t>(expectedCell)];
    if (expectedCell >= 0 && k == other) expected = kCells[static_cast<size_t>(c.fromCell)];
    EXPECT_EQ(round.where(k), expected) << "piece " << k;
    EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
    EXPECT_EQ(round.piece(k)->opacity(), 255) << "piece " << k;
  }
  EXPECT_FALSE(round.game.child(120));
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), expectedCell >= 0 ? 1u : 0u);
  // Holds because these drops leave the picture unfinished; the drop that completes it turns
  // touches off at once.
  EXPECT_TRUE(round.touchesOn());
}

// Boxes are 310 by 230, so a copy off a cell's centre by (dx, dy) overlaps it by 155 - |dx| by 115
// - |dy|. The width must be above zero: x = 356 is 154 from the left column's 202 and leaves 1,
// while the seam at 357 leaves 0 for both columns and swaps nothing. The height may be negative: y
// = 765 is 151 above the top row and gives -36, yet the top row is still the nearest and wins.
INSTANTIATE_TEST_SUITE_P(
    Drops, Drop,
    testing::Values(DropCase{"onto_neighbour", 0, kCells[1], 1},
                    DropCase{"onto_far_corner", 0, kCells[8], 8},
                    DropCase{"off_centre_on_a_cell", 8, Vec2{240, 430}, 3},
                    DropCase{"onto_its_own_cell", 4, Vec2{542, 404}, 4},
                    DropCase{"above_the_top_row", 6, Vec2{512, 765}, 1},
                    DropCase{"below_the_bottom_row", 0, Vec2{822, 5}, 8},
                    DropCase{"just_inside_the_left_column", 5, Vec2{356, 384}, 3},
                    DropCase{"on_the_seam_of_two_columns", 0, Vec2{357, 384}, kNoSwap},
                    DropCase{"beside_the_left_column", 4, Vec2{30, 384}, kNoSwap},
                    DropCase{"beside_the_right_column", 3, Vec2{1000, 300}, kNoSwap},
                    DropCase{"between_two_rows_lower_tag_wins", 2, Vec2{512, 499},
                             kTieOfCells1And4}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Drop, TieBetweenRowsGoesToTheLowerTagWhicheverCellItIsOn) {
  // Two rounds whose pieces on the two tied cells come in either order of tags.
  const int64_t lowerOnTop = puzzle_test::firstCalendarBase([](const std::vector<int>& cellOf) {
    int top = 0, middle = 0;
    for (int k = 1; k <= 9; ++k) {
      if (cellOf[static_cast<size_t>(k - 1)] == 1) top = k;
      if (cellOf[static_cast<size_t>(k - 1)] == 4) middle = k;
    }
    // Piece 3 is the one carried later, so it must not sit on either tied cell, 1 or 4. Cell 2 is
    // its home, so it also starts away from there.
    return top < middle && cellOf[2] != 2 && cellOf[2] != 1 && cellOf[2] != 4;
  });
  const int64_t lowerInMiddle = puzzle_test::firstCalendarBase([](const std::vector<int>& cellOf) {
    int top = 0, middle = 0;
    for (int k = 1; k <= 9; ++k) {
      if (cellOf[static_cast<size_t>(k - 1)] == 1) top = k;
      if (cellOf[static_cast<size_t>(k - 1)] == 4) middle = k;
    }
    // The same conditions with the order of tags turned round, so a rule that favoured one row
    // over the other would fail in one of the two rounds.
    return top > middle && cellOf[2] != 2 && cellOf[2] != 1 && cellOf[2] != 4;
  });
  // Stops here if the search gave no usable second, before a round is built on it.
  ASSERT_GE(lowerOnTop, 0);
  ASSERT_GE(lowerInMiddle, 0);
  for (const auto& [base, winnerCell] :
       {std::pair<int64_t, int>{lowerOnTop, 1}, std::pair<int64_t, int>{lowerInMiddle, 4}}) {
    Round round(base);
    round.pressStart();
    const int winner = round.pieceOn(kCells[static_cast<size_t>(winnerCell)]);
    const Vec2 from = round.where(3);
    // y = 499 lies 115 from both the top row at 614 and the middle row at 384. Half a box is 115
    // high, so both overlaps have height 0 and only the tag can decide.
    round.carry(3, Vec2{512, 499});
    EXPECT_EQ(round.where(3), kCells[static_cast<size_t>(winnerCell)]) << base;
    // The loser of the tie isn't looked at here; the winner must have taken the cell piece 3 came
    // from.
    EXPECT_EQ(round.where(winner), from) << base;
  }
}

// A position of the copy during a drag and the cell whose piece must be marked there. Over the
// held piece's own cell nothing is marked, although a drop there counts as one.
struct HoverCase {
  const char* name;
  Vec2 copyAt;
  int halfTransparentCell; // kNoSwap: none
};

void PrintTo(const HoverCase& c, std::ostream* out) { *out << c.name; }

class Hover : public testing::TestWithParam<HoverCase> {};

TEST_P(Hover, OnlyThePieceUnderTheCopyIsHalfTransparent) {
  const HoverCase& c = GetParam();
  Round round;
  round.pressStart();
  auto& game = round.game;
  const int held = round.pieceOn(kCells[0]);

  game.touchBegan(kCells[0].x, kCells[0].y);
  // The held piece is hidden, not moved, while the copy with tag 120 follows the finger. It has to
  // be shown again however the drag ends.
  EXPECT_FALSE(round.piece(held)->isVisible());
  auto copy = game.child(120);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->position(), kCells[0]);
  // Lifted over the board's frame, so none of it hides under the frame's edge.
  int frames = 0;
  for (const auto& child : round.scene->children()) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
    if (!sprite || !sprite->texture() || !sprite->texture()->path().ends_with("puzzle_bg1.png"))
      continue;
    ++frames;
    EXPECT_GT(copy->localZOrder(), sprite->localZOrder());
  }
  // Without this count the loop above would pass even if it found no frame to compare with.
  EXPECT_EQ(frames, 1);

  // Pass over another cell first, so a stale mark would show.
  game.touchMoved(kCells[4].x, kCells[4].y);
  game.touchMoved(c.copyAt.x, c.copyAt.y);
  EXPECT_EQ(copy->position(), c.copyAt);
  // With no cell to mark this is 0, which equals no k, so the loop expects full opacity from all
  // nine pieces.
  const int marked = c.halfTransparentCell >= 0
                         ? round.pieceOn(kCells[static_cast<size_t>(c.halfTransparentCell)])
                         : 0;
  for (int k = 1; k <= 9; ++k)
    EXPECT_EQ(round.piece(k)->opacity(), k == marked ? 128 : 255) << "piece " << k;

  // The release must clear the mark in every row, whether the copy ends over a piece, over its own
  // cell or beside the board.
  game.touchEnded(c.copyAt.x, c.copyAt.y);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(round.piece(k)->opacity(), 255) << "piece " << k;
    EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
  }
  EXPECT_FALSE(game.child(120));
}

INSTANTIATE_TEST_SUITE_P(Copies, Hover,
                         testing::Values(HoverCase{"over_another_cell", kCells[5], 5},
                                         HoverCase{"over_its_own_cell", Vec2{210, 600}, kNoSwap},
                                         HoverCase{"above_a_column", Vec2{822, 760}, 2},
                                         HoverCase{"beside_every_column", Vec2{1010, 384}, kNoSwap},
                                         HoverCase{"left_of_every_column", Vec2{20, 154}, kNoSwap}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Drop, ATouchOnTheSeamOfTwoPiecesPicksUpOnlyOne) {
  Round round;
  round.pressStart();
  auto& game = round.game;
  const auto before = round.board();
  // The edge between the left and middle cells of the middle row belongs to both boxes.
  game.touchBegan(357, 384);
  int hidden = 0;
  for (int k = 1; k <= 9; ++k) hidden += round.piece(k)->isVisible() ? 0 : 1;
  // Two hidden pieces would mean the one touch had picked up both neighbours.
  EXPECT_EQ(hidden, 1);
  game.touchMoved(600, 160);
  game.touchMoved(kCells[8].x, kCells[8].y);
  game.touchEnded(kCells[8].x, kCells[8].y);

  int moved = 0;
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
    moved += round.where(k) == before[static_cast<size_t>(k - 1)] ? 0 : 1;
  }
  // One swap moves exactly two pieces: the one picked up and the one that was on cell 8.
  EXPECT_EQ(moved, 2);
  // The lower tag of the two pieces sharing the edge is the one that went.
  auto pieceBefore = [&](Vec2 cell) {
    // Searches the board saved before the drag, because by now the pieces have changed places.
    for (int k = 1; k <= 9; ++k)
      if (before[static_cast<size_t>(k - 1)] == cell) return k;
    return 0;
  };
  const int first = std::min(pieceBefore(kCells[3]), pieceBefore(kCells[4]));
  EXPECT_EQ(round.where(first), kCells[8]);
}

TEST(Drop, ATouchBesideEveryPiecePicksUpNothing) {
  Round round;
  round.pressStart();
  const auto before = round.board();
  // The screen's left margin is no piece's.
  round.drag(Vec2{20, 384}, kCells[4]);
  EXPECT_EQ(round.board(), before);
  EXPECT_FALSE(round.game.child(120));
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), 0u);
}

// Rects are written as x, y, width, height. The expected one may have a negative width or height,
// which is the size of the gap between the two quarters.
struct OverlapCase {
  const char* name;
  engine::Rect a, b;
  engine::Rect expected;
};

void PrintTo(const OverlapCase& c, std::ostream* out) { *out << c.name; }

class QuarterOverlap : public testing::TestWithParam<OverlapCase> {};

// Each pair is tried in both orders, because the result must not depend on which box comes first.
TEST_P(QuarterOverlap, IsTheOverlapOfTheUpperRightQuarters) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(KemoPuzzleScene::Tow_Rect_Intersection(c.a, c.b), c.expected);
  EXPECT_EQ(KemoPuzzleScene::Tow_Rect_Intersection(c.b, c.a), c.expected);
}

// Traced for "shifted": the upper right quarters span x 155 to 310 and 255 to 410, sharing 255 to
// 310, which is 55; in y they span 115 to 230 and 165 to 280, sharing 65. In "beside_in_height"
// the lower quarter ends at 230 and the upper starts at 315, so the height is 230 - 315 = -85. It
// isn't clamped to 0, and that lets a drop above or below the board still find its nearest row.
INSTANTIATE_TEST_SUITE_P(
    Boxes, QuarterOverlap,
    testing::Values(
        // Same box: its upper right quarter.
        OverlapCase{"same_box", {0, 0, 310, 230}, {0, 0, 310, 230}, {155, 115, 155, 115}},
        // Same size, centres apart by (dx, dy): w/2 - |dx| by h/2 - |dy|.
        OverlapCase{"shifted", {0, 0, 310, 230}, {100, 50, 310, 230}, {255, 165, 55, 65}},
        OverlapCase{"beside_in_height", {0, 0, 310, 230}, {0, 200, 310, 230}, {155, 315, 155, -85}},
        OverlapCase{"apart_in_width", {0, 0, 310, 230}, {200, 0, 310, 230}, {355, 115, -45, 115}},
        // Different sizes: the small box's quarter inside the large one's.
        OverlapCase{
            "small_inside_large", {0, 0, 400, 400}, {250, 250, 100, 100}, {300, 300, 50, 50}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace

namespace {

// Finger 0 holds the piece from cell 0 throughout, while finger 1 lands, slides and lifts in
// between. A frame runs after each event, so every step takes effect before the next.
TEST(TwoFingers, OnlyTheFingerHoldingAPieceMovesItAndNoPieceIsLeftHidden) {
  Round round;
  round.pressStart();
  const auto before = round.board();
  const int held = round.pieceOn(kCells[0]);
  const int neighbour = round.pieceOn(kCells[1]);
  auto& runner = round.game.runner();

  runner.touchBegan(kCells[0], 0);
  round.game.frame();
  runner.touchBegan(kCells[4], 1); // a second finger lands on another piece
  round.game.frame();
  runner.touchMoved(kCells[8], 1);
  round.game.frame();
  // This lift comes while finger 0 is still down. If it ended the drag, the held piece would land
  // on the wrong cell or go back, and the later move to cell 1 would do nothing.
  runner.touchEnded(kCells[8], 1);
  round.game.frame();
  runner.touchMoved(kCells[1], 0);
  round.game.frame();
  runner.touchEnded(kCells[1], 0);
  round.game.frame();

  for (int k = 1; k <= 9; ++k) {
    Vec2 expected = before[static_cast<size_t>(k - 1)];
    // Only finger 0's path counts, from cell 0 to cell 1. The pieces on cells 4 and 8, which
    // finger 1 touched, stay where they were.
    if (k == held) expected = kCells[1];
    if (k == neighbour) expected = kCells[0];
    EXPECT_EQ(round.where(k), expected) << "piece " << k;
    EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
  }
  EXPECT_FALSE(round.game.child(120));
}

TEST(TwoFingers, ACancelledDragPutsThePieceBack) {
  Round round;
  round.pressStart();
  const auto before = round.board();
  auto& runner = round.game.runner();
  runner.touchBegan(kCells[0], 0);
  round.game.frame();
  runner.touchMoved(kCells[1], 0);
  round.game.frame();
  // The cancellation goes straight to the event dispatcher instead of through the runner. Only the
  // two locations are filled in, both at the place where the copy was last moved.
  engine::Touch cancelled;
  cancelled.location = cancelled.previousLocation = kCells[1];
  engine::Director::instance().eventDispatcher().dispatchTouchCancelled(cancelled);
  round.game.frame();

  // The copy was over cell 1, where a normal release would have swapped the two pieces; a
  // cancelled touch must change nothing.
  EXPECT_EQ(round.board(), before);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
    EXPECT_EQ(round.piece(k)->opacity(), 255) << "piece " << k;
  }
  EXPECT_FALSE(round.game.child(120));
  // Taken after the cancellation, so the last drag starts from the board as it now stands and
  // shows that no earlier hold blocks a new one.
  const int next = round.pieceOn(kCells[2]);
  round.drag(kCells[2], kCells[3]); // the board still plays
  EXPECT_EQ(round.where(next), kCells[3]);
}

} // namespace
