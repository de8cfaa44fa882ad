// Letting go of the passenger: the right seat counts when the marker touches
// its number; every other release of the carried passenger is one wrong answer
// and a flight home; touches that did not pick the passenger count for nothing.
// (A tap on the passenger only lifts it, for the tap that places it.)

#include <gtest/gtest.h>

#include <ostream>

#include "engine/particles.hpp"
#include "seat_support.hpp"

namespace {

using namespace seat_test;

// Drives the seat game through scripted touches and checks the global wrong-answer count, the
// sounds played and the state of the scene. The first two tests are tables of release points, one
// for misses and one for hits, and the last two make touches that must change nothing. Targets
// come from the running scene, because the right seat depends on the sum being asked. Game time
// moves only when a test advances it, so checks straight after a release see the flight or burst
// at its start.
enum class Where { WrongSeat, EmptySpace, OnTheSum, BesideTheRightSeat };

// The name serves twice, in failure output and as the suffix of the test's name.
struct MissCase {
  const char* name;
  Where where;
};

// Failures name the case.
void PrintTo(const MissCase& c, std::ostream* out) { *out << c.name; }

class Miss : public testing::TestWithParam<MissCase> {};

TEST_P(Miss, CountsOnceSoundsWrongAndFliesHomeInHalfASecond) {
  const MissCase& c = GetParam();
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  // Starting from 4 and expecting 5 shows that a miss adds one, rather than setting the count to
  // 1.
  chairFallNum = 4; // a count from earlier goes on
  // Read before the release, so the end of the test can tell whether a miss changed the sum.
  const int answer = scene->currentAnswer();
  const engine::Vec2 rightSeat = seatOf(game, answer);

  engine::Vec2 to = kHome;
  switch (c.where) {
  case Where::WrongSeat:
    to = seatOf(game, wrongSeat(*scene));
    break;
  case Where::EmptySpace:
    to = kEmptySpace;
    break;
  case Where::OnTheSum:
    to = game.child(105)->position();
    break;
  // With both centres at the same height, the edges meet at 40 + 40 = 80 points. At 82 a gap of 2
  // remains, so this is a miss.
  case Where::BesideTheRightSeat:
    // The marker's edge just misses the number's edge (both are 80 points wide).
    to = {rightSeat.x + 82, rightSeat.y};
    break;
  }
  carryPassengerTo(game, to);

  EXPECT_EQ(chairFallNum, 5);
  EXPECT_EQ(timesPlayed(game, kWrongSound), 1u);
  EXPECT_EQ(timesPlayed(game, kStarSound), 0u);
  EXPECT_FALSE(scene->circlePicture()->isVisible());
  EXPECT_FALSE(scene->touchListener()->isEnabled()) << "no new pick while flying home";
  ASSERT_TRUE(scene->passengerPicture());
  game.advance(0.2);
  EXPECT_NE(scene->passengerPicture()->position(), kHome);
  EXPECT_FALSE(scene->touchListener()->isEnabled());
  // 0.2 + 0.35 = 0.55 seconds, just past the half-second flight, so the passenger has landed and
  // can be picked again.
  game.advance(0.35);
  EXPECT_EQ(scene->passengerPicture()->position(), kHome);
  EXPECT_TRUE(scene->touchListener()->isEnabled());
  EXPECT_EQ(scene->currentAnswer(), answer) << "the same sum is still asked";
  EXPECT_EQ(scene->sumsToAsk().size(), 3u);
}

// GoogleTest builds test names from these strings, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryWrongRelease, Miss,
                         testing::Values(MissCase{"on_a_wrong_seat", Where::WrongSeat},
                                         MissCase{"in_empty_space", Where::EmptySpace},
                                         MissCase{"on_the_sum", Where::OnTheSum},
                                         MissCase{"just_beside_the_right_seat",
                                                  Where::BesideTheRightSeat}),
                         [](const auto& row) { return std::string(row.param.name); });

// The offset, in points, of the release point from the right seat's position.
struct OffsetCase {
  const char* name;
  float dx, dy;
};

// Failures name the case.
void PrintTo(const OffsetCase& c, std::ostream* out) { *out << c.name; }

class RightSeatByMarker : public testing::TestWithParam<OffsetCase> {};

TEST_P(RightSeatByMarker, CountsWhenTheMarkerTouchesTheNumberNotWhereTheFingerIs) {
  const OffsetCase& c = GetParam();
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  const engine::Vec2 seat = seatOf(game, scene->currentAnswer());
  const engine::Vec2 releasedAt{seat.x + c.dx, seat.y + c.dy};
  carryPassengerTo(game, releasedAt);

  EXPECT_EQ(chairFallNum, 0);
  EXPECT_EQ(timesPlayed(game, kStarSound), 1u);
  EXPECT_EQ(timesPlayed(game, kWrongSound), 0u);
  EXPECT_FALSE(scene->passengerPicture());
  // The answered sum leaves the list at once, from 3 to 2, while a miss leaves all 3.
  EXPECT_EQ(scene->sumsToAsk().size(), 2u);
  EXPECT_FALSE(scene->touchListener()->isEnabled());
  // The star burst goes off where the finger let go.
  bool burstAtRelease = false;
  // Looks for the burst by type, exact position and z-order, since it has no accessor here. The
  // release point is off the seat's centre in three of the cases, so a burst placed on the seat
  // would fail them.
  for (const auto& node : scene->children())
    if (dynamic_cast<engine::ParticleSystem*>(node.get()) && node->position() == releasedAt &&
        node->localZOrder() == 20)
      burstAtRelease = true;
  EXPECT_TRUE(burstAtRelease);
}

// Sideways the boxes part at 80 points, so 70 overlaps by 10 and 78 by only 2. In both, the finger
// is beyond the number's own edge, 40 points from its centre.
INSTANTIATE_TEST_SUITE_P(Offsets, RightSeatByMarker,
                         testing::Values(OffsetCase{"on_the_number", 0, 0},
                                         OffsetCase{"overlapping_on_the_right", 70, 0},
                                         OffsetCase{"overlapping_below", 0, -75},
                                         OffsetCase{"corner_to_corner", 78, 78}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Touches, ThatDoNotStartOnThePassengerCountForNothingEvenOnTheRightSeat) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  const engine::Vec2 seat = seatOf(game, scene->currentAnswer());
  game.tap(kEmptySpace.x, kEmptySpace.y);
  game.drag(kEmptySpace, seat, 6);
  game.frame();
  game.tap(seat.x, seat.y);
  game.advance(0.6);

  EXPECT_EQ(chairFallNum, 0);
  // Comparing the whole list makes any extra sound fail, not just the star or wrong one.
  EXPECT_EQ(game.effectsPlayed(), std::vector<std::string>{"trainGame/music/009.mp3"});
  ASSERT_TRUE(scene->passengerPicture());
  EXPECT_EQ(scene->passengerPicture()->position(), kHome);
  EXPECT_FALSE(scene->circlePicture()->isVisible());
  EXPECT_EQ(scene->sumsToAsk().size(), 3u);
}

TEST(Touches, WhileThePassengerWalksInOrFliesHomeAreNotDelivered) {
  harness::Game game(startingOn(kAnyBase));
  sceneNum = 2;
  // Started directly, without startAsked, so that the passenger can be caught while still walking
  // in.
  game.start(KemoFindChairScene::createScene());
  auto scene = game.layer<KemoFindChairScene>();
  ASSERT_TRUE(scene);
  game.advance(0.2);
  // The touch has to begin where the picture is at this moment. Elsewhere it would miss the
  // passenger anyway and prove nothing.
  const engine::Vec2 walking = scene->passengerPicture()->position();
  game.drag(walking, seatOf(game, scene->seatNumberList().front()), 4);
  game.advance(0.5);
  EXPECT_EQ(scene->passengerPicture()->position(), kHome);
  EXPECT_EQ(chairFallNum, 0);

  carryPassengerTo(game, kEmptySpace);
  // Confirms that the miss registered, since the rest of the test needs a flight under way.
  ASSERT_EQ(chairFallNum, 1);
  // Catching it in flight does nothing.
  game.advance(0.1);
  const engine::Vec2 flying = scene->passengerPicture()->position();
  // Aimed at the right seat, so a pick that got through would play the star sound.
  game.drag(flying, seatOf(game, scene->currentAnswer()), 4);
  game.advance(0.5);
  EXPECT_EQ(chairFallNum, 1);
  EXPECT_EQ(timesPlayed(game, kStarSound), 0u);
  EXPECT_EQ(scene->passengerPicture()->position(), kHome);
}

} // namespace
