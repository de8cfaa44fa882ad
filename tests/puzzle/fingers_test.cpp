// Small hands on the board: a palm that rests before a drag begins, a touch that
// is never let go of, two fingers on the start button.

#include <gtest/gtest.h>

#include "puzzle_support.hpp"

namespace {

using engine::Vec2;
using puzzle_test::kCells;
using puzzle_test::Round;

TEST(Fingers, ATouchThatBeginsAgainWithoutEndingPutsTheFirstPieceBack) {
  Round round;
  round.pressStart();
  const auto before = round.board();
  auto& runner = round.game.runner();
  runner.touchBegan(kCells[0], 0);
  round.game.frame();
  runner.touchMoved(kCells[1], 0);
  round.game.frame();
  // The release never came (the mouse let go outside the window): the same finger lands again.
  runner.touchBegan(kCells[2], 0);
  round.game.frame();
  runner.touchMoved(kCells[5], 0);
  round.game.frame();
  runner.touchEnded(kCells[5], 0);
  round.game.frame();

  const int first = [&] {
    for (int k = 1; k <= 9; ++k)
      if (before[static_cast<size_t>(k - 1)] == kCells[0]) return k;
    return 0;
  }();
  EXPECT_EQ(round.where(first), kCells[0]);
  int moved = 0;
  for (int k = 1; k <= 9; ++k) {
    EXPECT_TRUE(round.piece(k)->isVisible()) << "piece " << k;
    EXPECT_EQ(round.piece(k)->opacity(), 255) << "piece " << k;
    moved += round.where(k) == before[static_cast<size_t>(k - 1)] ? 0 : 1;
  }
  EXPECT_EQ(moved, 2);
  EXPECT_FALSE(round.game.child(120));
}

// A palm already resting on the board when another finger picks a piece up.
struct PalmCase {
  const char* name;
  Vec2 palmAt;
};

void PrintTo(const PalmCase& c, std::ostream* out) { *out << c.name; }

class RestingPalm : public testing::TestWithParam<PalmCase> {};

TEST_P(RestingPalm, NeitherMovesNorDropsNorShowsThePicture) {
  const PalmCase& c = GetParam();
  Round round;
  round.pressStart();
  const auto before = round.board();
  const int held = round.pieceOn(kCells[0]);
  const int target = round.pieceOn(kCells[4]);
  auto& runner = round.game.runner();
  runner.touchBegan(c.palmAt, 1);
  round.game.frame();
  runner.touchBegan(kCells[0], 0);
  round.game.frame();
  runner.touchMoved(kCells[4], 0);
  round.game.frame();
  // The palm slides over another cell and lifts there while the piece is still held.
  runner.touchMoved(kCells[8], 1);
  round.game.frame();
  auto copy = round.game.child(120);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->position(), kCells[4]);
  runner.touchEnded(c.palmAt, 1);
  round.game.frame();
  EXPECT_TRUE(round.game.child(120));
  EXPECT_TRUE(round.scene->boardStarted());
  EXPECT_EQ(round.board(), before);

  runner.touchEnded(kCells[4], 0);
  round.game.frame();
  EXPECT_EQ(round.where(held), kCells[4]);
  EXPECT_EQ(round.where(target), kCells[0]);
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), 1u);
  EXPECT_FALSE(round.game.child(120));
}

INSTANTIATE_TEST_SUITE_P(Palms, RestingPalm,
                         testing::Values(PalmCase{"beside_the_board", Vec2{20, 384}},
                                         PalmCase{"on_the_hint", puzzle_test::kHint}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Fingers, TwoFingersOnTheStartButton) {
  Round round;
  auto& runner = round.game.runner();
  runner.touchBegan(puzzle_test::kStartButton, 0);
  runner.touchBegan(puzzle_test::kStartButton + Vec2{10, 0}, 1);
  round.game.frame();
  runner.touchEnded(puzzle_test::kStartButton, 0);
  runner.touchEnded(puzzle_test::kStartButton + Vec2{10, 0}, 1);
  round.game.frame();
  EXPECT_EQ(round.effectCount("trainGame/music/button.mp3"), 1u);
  EXPECT_TRUE(round.touchesOn());
}

} // namespace
