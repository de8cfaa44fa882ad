// A whole round: the opening preview, the shuffled board, solving it with
// real drags, the finished picture with its star burst, and the results screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "puzzle_support.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace {

using puzzle_test::kCells;
using puzzle_test::kFrame;
using puzzle_test::Round;

TEST(Opening, ShowsTheFinishedPictureWithTheStartButtonAndTakesNoTouches) {
  Round round;
  auto& game = round.game;

  EXPECT_FALSE(round.scene->boardStarted());
  EXPECT_FALSE(round.touchesOn());
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/bmg2.mp3");
  EXPECT_EQ(round.effectCount("trainGame/music/012.mp3"), 1u);
  bool musicLoops = false;
  for (const auto& request : game.audio())
    if (request.kind == engine::AudioRequest::Kind::PlayMusic) musicLoops = request.loop;
  EXPECT_TRUE(musicLoops);

  // Background, frame, grid, hint, the nine pieces, the overlay, the preview and the button.
  auto grid = game.child(10);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->localZOrder(), 20);
  auto hint = game.child(11);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->position(), (engine::Vec2{982, 726}));
  EXPECT_EQ(hint->localZOrder(), 27);
  for (int k = 1; k <= 9; ++k) ASSERT_TRUE(round.piece(k)) << k;
  auto button = game.child(1);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->localZOrder(), 30);

  int onTop = 0;
  for (const auto& child : round.scene->children())
    if (child->localZOrder() == 30) ++onTop;
  EXPECT_EQ(onTop, 3); // overlay, preview, button

  // A drag on the board under the preview moves nothing.
  const auto before = round.board();
  game.drag(kCells[0], kCells[4], 8);
  EXPECT_EQ(round.board(), before);
  EXPECT_FALSE(game.child(120));

  round.pressStart();
  EXPECT_TRUE(round.scene->boardStarted());
  EXPECT_TRUE(round.touchesOn());
  EXPECT_FALSE(game.child(1));
  EXPECT_EQ(round.effectCount("trainGame/music/button.mp3"), 1u);
  onTop = 0;
  for (const auto& child : round.scene->children())
    if (child->localZOrder() == 30) ++onTop;
  EXPECT_EQ(onTop, 0);
}

// The calendar second picks the picture and the shuffle. Neighbouring seconds often
// draw the same picture, so the rows are seconds that give each of the five.
struct LayoutCase {
  int64_t calendarBase;
  const char* picture;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.picture << " at " << c.calendarBase;
}

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, FollowsTheCalendarSecond) {
  const LayoutCase& c = GetParam();
  Round round(c.calendarBase);
  const std::string name = round.scene->chosenPictureName();
  EXPECT_EQ(name, c.picture);
  EXPECT_EQ(name, puzzle_test::expectedPicture(c.calendarBase));
  const auto cellOf = puzzle_test::expectedCellOfPiece(c.calendarBase);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(round.where(k), kCells[static_cast<size_t>(cellOf[static_cast<size_t>(k - 1)])])
        << "piece " << k;
    auto piece = std::dynamic_pointer_cast<engine::Sprite>(round.piece(k));
    ASSERT_TRUE(piece && piece->texture());
    EXPECT_THAT(piece->texture()->path(),
                testing::EndsWith("trainGame/puzzle/" + name + "/puzzle_" + name + "_pic" +
                                  std::to_string(k) + ".png"));
    EXPECT_EQ(piece->contentSize(), (engine::Size{310, 230}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, Layout,
    testing::Values(LayoutCase{1'800'000'000, "plaza"}, LayoutCase{1'800'000'001, "plaza"},
                    LayoutCase{1'800'000'002, "sea"}, LayoutCase{1'800'000'004, "rain"},
                    LayoutCase{1'800'000'010, "flower"}, LayoutCase{1'800'000'012, "valley"}),
    [](const auto& row) {
      return std::string(row.param.picture) + "_" + std::to_string(row.param.calendarBase % 100);
    });

struct PlayCase {
  const char* name;
  bool tutorialSeen;
  int64_t calendarBase;
};

void PrintTo(const PlayCase& c, std::ostream* out) { *out << c.name; }

class FullPlay : public testing::TestWithParam<PlayCase> {};

TEST_P(FullPlay, SolvedBoardShowsThePictureThenTheResults) {
  const PlayCase& c = GetParam();
  Round round(c.calendarBase, c.tutorialSeen);
  auto& game = round.game;
  sceneNum = 3;
  platform = 2;

  round.pressStart();
  if (!c.tutorialSeen) game.advance(2.1); // the finger's two slides
  ASSERT_TRUE(round.touchesOn());

  const int drops = round.solve();
  ASSERT_GT(drops, 0);
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), static_cast<size_t>(drops));
  for (int k = 1; k <= 9; ++k)
    EXPECT_EQ(round.where(k), kCells[static_cast<size_t>(k - 1)]) << "piece " << k;
  // The last drop closes the board at once.
  EXPECT_FALSE(round.touchesOn());
  EXPECT_FALSE(game.child(120));

  game.advance(0.9);
  EXPECT_EQ(round.effectCount("trainGame/music/puzzleok.mp3"), 0u);
  EXPECT_TRUE(round.piece(1));

  game.advance(0.15);
  EXPECT_EQ(round.effectCount("trainGame/music/puzzleok.mp3"), 1u);
  for (int tag = 100; tag <= 109; ++tag) EXPECT_FALSE(game.child(tag)) << tag;
  EXPECT_TRUE(std::dynamic_pointer_cast<engine::ParticleSystem>(game.child(200)));
  // The grid goes; the finger of a first play (same tag, drawn above) stays, hidden.
  auto tagTen = game.child(10);
  if (c.tutorialSeen) {
    EXPECT_FALSE(tagTen);
  } else {
    ASSERT_TRUE(tagTen);
    EXPECT_EQ(tagTen->localZOrder(), 30);
    EXPECT_FALSE(tagTen->isVisible());
  }
  const std::string name = round.scene->chosenPictureName();
  bool finishedPicture = false;
  for (const auto& child : round.scene->children()) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
    if (sprite && sprite->texture() &&
        sprite->texture()->path().ends_with("puzzle_" + name + "_finish.png")) {
      finishedPicture = true;
      EXPECT_EQ(sprite->position(), (engine::Vec2{512, 384}));
    }
  }
  EXPECT_TRUE(finishedPicture);

  game.advance(2.1);
  EXPECT_EQ(puzzle_test::runningClass(game), "KemoPuzzleScene");
  EXPECT_FALSE(game.log().contains("游戏结束"));
  game.advance(0.15);
  EXPECT_TRUE(game.log().contains("游戏结束"));
  EXPECT_EQ(platform, 3);
  EXPECT_EQ(sceneNum, 3);
  EXPECT_EQ(puzzleNum, 0);
  game.frame();
  EXPECT_EQ(puzzle_test::runningClass(game), "KemoWonderfulScene");
  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->starCount(), 3);
  EXPECT_TRUE(progress::firstPlay("puzzleFirst"));
}

INSTANTIATE_TEST_SUITE_P(Rounds, FullPlay,
                         testing::Values(PlayCase{"tutorial_seen", true, 1'800'000'000},
                                         PlayCase{"first_play", false, 1'800'000'003},
                                         PlayCase{"other_picture", true, 1'800'000'007}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FullPlay, ABoardThatStartsWholeIsOnlyFinishedByADrop) {
  // Calendar seconds seldom shuffle all nine home, so the round's pieces are laid home by
  // hand before the start, as such a shuffle would leave them.
  Round round;
  for (int k = 1; k <= 9; ++k) round.piece(k)->setPosition(kCells[static_cast<size_t>(k - 1)]);
  auto& game = round.game;
  round.pressStart();
  for (int k = 1; k <= 9; ++k) ASSERT_EQ(round.where(k), kCells[static_cast<size_t>(k - 1)]);

  // A tap picks a piece up and puts it back: no drop, no sound, no end.
  game.tap(kCells[4].x, kCells[4].y);
  game.advance(1.5);
  EXPECT_TRUE(round.touchesOn());
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), 0u);
  EXPECT_EQ(round.effectCount("trainGame/music/puzzleok.mp3"), 0u);

  // Dropped onto its own cell it stays, with the move sound, and the board is seen whole.
  round.drag(kCells[4], kCells[4] + engine::Vec2{20, -10});
  EXPECT_EQ(round.where(5), kCells[4]);
  EXPECT_TRUE(round.piece(5)->isVisible());
  EXPECT_EQ(round.effectCount("trainGame/music/move.mp3"), 1u);
  EXPECT_FALSE(round.touchesOn());
  game.advance(1.0 + kFrame);
  EXPECT_EQ(round.effectCount("trainGame/music/puzzleok.mp3"), 1u);
}

TEST(FullPlay, SomePiecesAlreadyHomeStillNeedTheOthers) {
  // A shuffle with exactly two pieces home: the round goes on until all nine are.
  const int64_t base = puzzle_test::firstCalendarBase([](const std::vector<int>& cellOf) {
    int home = 0;
    for (int k = 0; k < 9; ++k) home += cellOf[static_cast<size_t>(k)] == k;
    return home == 2;
  });
  ASSERT_GE(base, 0);
  Round round(base);
  auto& game = round.game;
  round.pressStart();
  int home = 0;
  for (int k = 1; k <= 9; ++k) home += round.where(k) == kCells[static_cast<size_t>(k - 1)];
  ASSERT_EQ(home, 2);

  // Every drop but the last leaves the board open.
  for (int k = 1; k <= 9; ++k) {
    if (round.where(k) == kCells[static_cast<size_t>(k - 1)]) continue;
    EXPECT_TRUE(round.touchesOn()) << "before piece " << k;
    round.carry(k, kCells[static_cast<size_t>(k - 1)]);
  }
  EXPECT_FALSE(round.touchesOn());
  game.advance(3.4);
  game.frame();
  EXPECT_EQ(puzzle_test::runningClass(game), "KemoWonderfulScene");
}

} // namespace
