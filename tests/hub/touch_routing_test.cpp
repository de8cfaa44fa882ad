// Where a finger lands in the carriage decides who answers: a touch on a passenger's own
// picture is that passenger's even where the mark or a neighbour reaches over it with its
// grown touch area; only a touch on no picture goes to the nearest grown area. The mark and
// the passengers answer on the frame the finger lands; what they do waits for it to lift.

#include <gtest/gtest.h>

#include <optional>

#include "engine/touch_answer.hpp"
#include "engine/touch_area.hpp"
#include "hub_support.hpp"

namespace {

using engine::Rect;
using engine::Vec2;
using hub_test::effectsSince;
using hub_test::visit;
using hub_test::withoutLaunch;

constexpr int kWave = 200;
const char* const kVoices[7] = {"check_qnd.mp3", "check_zn.mp3", "check_lmk.mp3", "check_mr.mp3",
                                "check_pl.mp3",  "check_rk.mp3", "check_dbk.mp3"};
constexpr int kBoards = 12;

std::string voiceOf(const KemoChooseScene& hub, size_t passenger) {
  return std::string("trainGame/music/") + kVoices[hub.seatedIds[passenger]];
}

// The boxes of the mark and the passengers as the child sees them.
std::vector<Rect> targetBoxes(const KemoChooseScene& hub) {
  std::vector<Rect> boxes;
  if (hub.exclamationMark) boxes.push_back(hub.exclamationMark->boundingBox());
  for (const auto& passenger : hub.seatedSprites) boxes.push_back(passenger->boundingBox());
  return boxes;
}

// A point on passenger i's own picture that neither the mark's picture nor an earlier
// passenger's covers, the one inside the most grown areas of the others: where a grown area
// would take the touch away. `reachedBy` says how many reach over it.
std::optional<Vec2> ownPoint(const KemoChooseScene& hub, size_t i, int& reachedBy) {
  const Rect own = hub.seatedSprites[i]->boundingBox();
  const std::vector<Rect> boxes = targetBoxes(hub);
  const size_t self = (hub.exclamationMark ? 1 : 0) + i;
  std::optional<Vec2> best;
  reachedBy = -1;
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 9; ++column) {
      const Vec2 p{own.minX() + 2 + (own.size.width - 4) * static_cast<float>(column) / 8,
                   own.minY() + 2 + (own.size.height - 4) * static_cast<float>(row) / 8};
      bool covered = hub.exclamationMark && boxes[0].containsPoint(p);
      for (size_t j = hub.exclamationMark ? 1 : 0; j < self; ++j)
        covered |= boxes[j].containsPoint(p);
      if (covered) continue;
      int reaching = 0;
      for (size_t j = 0; j < boxes.size(); ++j)
        if (j != self && engine::touchArea(boxes[j]).containsPoint(p)) ++reaching;
      if (reaching > reachedBy) {
        reachedBy = reaching;
        best = p;
      }
    }
  return best;
}

TEST(StationTouch, APassengerTappedOnItsOwnPictureAnswersOverGeneratedBoards) {
  harness::Game game(withoutLaunch());
  int underTheMark = 0, reachedOver = 0;
  for (int board = 0; board < kBoards; ++board) {
    SCOPED_TRACE("board " + std::to_string(board));
    srand48(board * 7919);
    auto hub = visit(game, 1);
    game.advance(10.5);
    ASSERT_TRUE(hub->inStation);
    ASSERT_TRUE(hub->exclamationMark);
    const Rect mark = hub->exclamationMark->boundingBox();
    for (size_t i = 0; i < hub->seatedSprites.size(); ++i) {
      SCOPED_TRACE("passenger " + std::to_string(i));
      int reaching = 0;
      const auto point = ownPoint(*hub, i, reaching);
      if (!point) continue; // wholly under pictures that come first
      if (reaching > 0) ++reachedOver;
      if (engine::touchArea(mark).containsPoint(*point)) ++underTheMark;

      const size_t before = game.audio().size();
      game.tap(point->x, point->y);
      game.frame();
      EXPECT_EQ(game.runningClass(), "KemoChooseScene") << "no game launched";
      EXPECT_EQ(sceneNum, 0);
      EXPECT_EQ(effectsSince(game, before), std::vector<std::string>{voiceOf(*hub, i)});
      EXPECT_EQ(hub->tappedIndex, static_cast<int>(i));
      game.advance(1.6); // the wave is over
    }
  }
  // The boards must show what the rule is about.
  EXPECT_GE(underTheMark, 3) << "taps where the mark's grown area reaches";
  EXPECT_GE(reachedOver, 6) << "taps where other grown areas reach";
}

TEST(StationTouch, TheMarksPictureAndTheRoomAboveItLaunchTheGame) {
  struct Case {
    const char* name;
    // Where on the mark's box the finger lands.
    std::function<Vec2(const Rect&)> at;
  };
  const Case cases[] = {
      {"its middle",
       [](const Rect& box) {
         return Vec2{box.midX(), box.midY()};
       }},
      {"its foot",
       [](const Rect& box) {
         return Vec2{box.midX(), box.minY() + 2};
       }},
      {"just above it, on no picture",
       [](const Rect& box) {
         return Vec2{box.midX(), box.maxY() + 6};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game(withoutLaunch());
    auto hub = visit(game, 1, {4, 0, 1, 2, 3});
    game.advance(10.5);
    ASSERT_TRUE(hub->exclamationMark);
    const Vec2 p = c.at(hub->exclamationMark->boundingBox());
    game.tap(p.x, p.y);
    game.frame();
    game.frame();
    EXPECT_EQ(game.runningClass(), "KemoEnergyScene");
  }
}

// The press answer: on the frame the finger lands the mark or the passenger sinks in; the game
// starts, or the passenger waves, only when the finger lifts on it.
TEST(StationTouch, TheMarkAndAPassengerAnswerOnTheFrameTheFingerLands) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1, {4, 0, 1, 2, 3});
  game.advance(10.5);
  ASSERT_TRUE(hub->exclamationMark);

  int reaching = 0;
  const auto onPassenger = ownPoint(*hub, 0, reaching);
  ASSERT_TRUE(onPassenger);
  const auto passenger = hub->seatedSprites[0];
  const float passengerScale = passenger->scaleX();
  game.touchBegan(onPassenger->x, onPassenger->y);
  EXPECT_TRUE(engine::isPressed(*passenger));
  EXPECT_LT(passenger->scaleX(), passengerScale);
  EXPECT_FALSE(game.child(kWave)) << "no wave before the finger lifts";
  game.frame();
  game.touchEnded(onPassenger->x, onPassenger->y);
  EXPECT_FALSE(engine::isPressed(*passenger));
  auto wave = game.child(kWave);
  ASSERT_TRUE(wave);
  EXPECT_FLOAT_EQ(wave->scaleX(), passengerScale) << "the wave at the passenger's own size";
  game.advance(1.6);
  EXPECT_FLOAT_EQ(passenger->scaleX(), passengerScale);

  const auto mark = hub->exclamationMark;
  const Rect markBox = mark->boundingBox();
  const float markScale = mark->scaleX();
  game.touchBegan(markBox.midX(), markBox.midY());
  EXPECT_TRUE(engine::isPressed(*mark));
  EXPECT_LT(mark->scaleX(), markScale);
  EXPECT_EQ(sceneNum, 0) << "nothing launched yet";
  game.frame();
  // A finger that slides off to nothing lets go without launching.
  game.touchEnded(20, 740);
  EXPECT_FALSE(engine::isPressed(*mark));
  EXPECT_FLOAT_EQ(mark->scaleX(), markScale);
  game.frame();
  EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  game.touchBegan(markBox.midX(), markBox.midY());
  game.frame();
  game.touchEnded(markBox.midX(), markBox.midY());
  game.frame();
  game.frame();
  EXPECT_EQ(game.runningClass(), "KemoEnergyScene");
}

} // namespace
