// The back key in every state of a round: back to the hub, the stop used up,
// no result, and nothing of the puzzle left running or loaded.

#include <gtest/gtest.h>

#include <functional>

#include "puzzle_support.hpp"

namespace {

using puzzle_test::kCells;
using puzzle_test::kFrame;
using puzzle_test::Round;

// Brings a round to a chosen state, presses back there and checks how the puzzle is left. Each
// case carries a function that leads a fresh round to its state, and one test then makes the same
// checks for every case: the scene, the stop count, the sounds and what happens in the seconds
// after. Two further tests stand apart: one leaves during the finger demo and looks at the
// tutorial's mark, the other presses back when the round is over and the results are already on
// their way.
struct BackCase {
  const char* name;
  bool tutorialSeen;
  std::function<void(Round&)> reach;
};

// Google Test finds this by the argument's type and prints the case by its name in failure
// messages; the function inside has no readable form.
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }

class BackKey : public testing::TestWithParam<BackCase> {};

TEST_P(BackKey, LeavesForTheHubWithoutAResult) {
  const BackCase& c = GetParam();
  Round round(1'800'000'000, c.tutorialSeen);
  auto& game = round.game;
  sceneNum = 3;
  // Set after the round is built and before the state is reached, so that the 2 expected below is
  // this 1 and one stop used up.
  platform = 1;
  c.reach(round);
  ASSERT_EQ(puzzle_test::runningClass(game), "KemoPuzzleScene");
  const size_t clicks = round.effectCount("trainGame/music/button.mp3");
  const size_t cheers = round.effectCount("trainGame/music/puzzleok.mp3");
  // The sounds of reaching the state are dropped here, so the checks below count only what the key
  // causes. The two counts taken above serve just the failure messages.
  engine::AudioEngine::instance().clearHistory();

  game.key();
  // The key asks for the change of scene, and a frame has to pass before the hub is the running
  // scene.
  game.frame();
  EXPECT_EQ(puzzle_test::runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(round.effectCount("trainGame/music/button.mp3"), 1u) << "was " << clicks;

  // What the puzzle loaded is let go of, and music stopped before the hub's own.
  std::vector<std::string> unloaded;
  bool musicStopped = false;
  for (const auto& request : game.audio()) {
    if (request.kind == engine::AudioRequest::Kind::UnloadEffect) unloaded.push_back(request.path);
    if (request.kind == engine::AudioRequest::Kind::StopMusic) musicStopped = true;
  }
  for (const char* effect : {"trainGame/music/bmg2.mp3", "trainGame/music/012.mp3",
                             "trainGame/music/puzzleok.mp3", "trainGame/music/move.mp3"})
    EXPECT_NE(std::find(unloaded.begin(), unloaded.end(), effect), unloaded.end()) << effect;
  EXPECT_TRUE(musicStopped);

  // No timer of the puzzle fires later.
  game.advance(4);
  EXPECT_FALSE(game.log().contains("游戏结束"));
  EXPECT_EQ(round.effectCount("trainGame/music/puzzleok.mp3"), 0u) << "was " << cheers;
  EXPECT_EQ(platform, 2);
  EXPECT_NE(puzzle_test::runningClass(game), "KemoWonderfulScene");
}

void solveBoard(Round& round) {
  round.pressStart();
  round.solve();
}

INSTANTIATE_TEST_SUITE_P(States, BackKey,
                         testing::Values(BackCase{"opening_preview", true, [](Round&) {}},
                                         BackCase{"finger_demo", false,
                                                  [](Round& round) {
                                                    // With the tutorial unseen, the start button leads
                                                    // into the finger demo, and half a second later it
                                                    // is still running.
                                                    round.pressStart();
                                                    round.game.advance(0.5);
                                                  }},
                                         BackCase{"playing", true,
                                                  [](Round& round) { round.pressStart(); }},
                                         BackCase{"while_dragging", true,
                                                  [](Round& round) {
                                                    round.pressStart();
                                                    // The finger is not lifted, so the key arrives with
                                                    // a piece hidden and its copy on the screen.
                                                    round.game.touchBegan(kCells[0].x, kCells[0].y);
                                                    round.game.touchMoved(kCells[4].x, kCells[4].y);
                                                  }},
                                         BackCase{"hint_preview", true,
                                                  [](Round& round) {
                                                    round.pressStart();
                                                    round.game.tap(puzzle_test::kHint.x,
                                                                   puzzle_test::kHint.y);
                                                  }},
                                         BackCase{"board_just_solved", true, solveBoard},
                                         BackCase{"finished_picture", true,
                                                  [](Round& round) {
                                                    solveBoard(round);
                                                    // The wait of a second and two frames carries the
                                                    // round past the state tested by
                                                    // "board_just_solved", which presses back straight
                                                    // after the last piece.
                                                    round.game.advance(1.0 + 2 * kFrame);
                                                  }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BackKey, DuringTheFingerDemoLeavesTheTutorialUnseen) {
  {
    Round round(1'800'000'000, /*tutorialSeen=*/false);
    round.pressStart();
    // The demo is under way but not over, so leaving now must not mark the tutorial as seen.
    round.game.advance(1.5);
    round.game.key();
    round.game.frame();
    EXPECT_FALSE(progress::firstPlay("puzzleFirst"));
  }
}

TEST(BackKey, ReleasedInTheFrameOfTheHandOverCountsTheStopOnce) {
  Round round;
  // Piece k belongs on cell k - 1, so the board is already in order, and one drop is enough for
  // the game to find it whole.
  for (int k = 1; k <= 9; ++k) round.piece(k)->setPosition(kCells[static_cast<size_t>(k - 1)]);
  round.pressStart();
  // The middle piece is let go 20 across and 10 down from its own cell, near enough to settle back
  // there.
  round.drag(kCells[4], kCells[4] + engine::Vec2{20, -10}); // the last drop: the board is whole
  auto& game = round.game;
  // The limit of five seconds of game time lets a round that does not end fail at the ASSERT
  // below, instead of looping for good.
  const double end = game.now() + 5;
  while (!game.log().contains("游戏结束") && game.now() < end) game.frame();
  ASSERT_TRUE(game.log().contains("游戏结束"));
  // Taken once the round has ended, so any stop counted at the end is already in it, and the key
  // must add nothing.
  const int platformAtTheEnd = platform;
  game.key(); // released before the switch to the results has taken effect
  EXPECT_EQ(puzzle_test::runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, platformAtTheEnd);
}

} // namespace
