// A wrong seat gets a gentle answer: once home, the passenger tilts its head, puzzled, and is
// itself again when that is over or as soon as a finger comes back for it.

#include <gtest/gtest.h>

#include "engine/touch_answer.hpp"
#include "seat_support.hpp"

namespace {

using namespace seat_test;

// The puzzled picture is a child of its own under this tag, so child(kPuzzledTag) tells whether it
// is being shown.
constexpr int kPuzzledTag = 300;
constexpr double kPuzzledSeconds = 1.2;

// The wait has to outlast the flight home and end well inside the 1.2 s of wondering, so callers
// find the puzzled picture still up.
void missOnce(harness::Game& game, const KemoFindChairScene& scene) {
  carryPassengerTo(game, seatOf(game, wrongSeat(scene)));
  game.advance(0.55); // the flight home
}

TEST(Puzzled, HomeAfterAWrongSeatThePassengerWondersThenStandsAsBefore) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  // Held from before the miss, so the later checks see the very picture that was hidden and is
  // shown again.
  auto passenger = scene->passengerPicture();
  EXPECT_FALSE(game.child(kPuzzledTag)) << "nothing before a miss";
  missOnce(game, *scene);
  auto puzzled = game.child(kPuzzledTag);
  ASSERT_TRUE(puzzled);
  EXPECT_TRUE(endsWith(pictureOf(puzzled.get()), ".png"));
  EXPECT_NE(pictureOf(puzzled.get()).find("chair_lumiro_error"), std::string::npos);
  EXPECT_EQ(puzzled->position(), kHome);
  EXPECT_FALSE(passenger->isVisible()) << "one passenger in sight, not two";
  EXPECT_TRUE(scene->touchListener()->isEnabled()) << "the child may try again at once";
  game.advance(kPuzzledSeconds + 0.1);
  EXPECT_FALSE(game.child(kPuzzledTag));
  EXPECT_TRUE(passenger->isVisible());
  EXPECT_EQ(timesPlayed(game, kWrongSound), 1u) << "the sound is as before";
}

TEST(Puzzled, AFingerComingBackEndsItAndLiftsThePassenger) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  missOnce(game, *scene);
  ASSERT_TRUE(game.child(kPuzzledTag));
  // No time passes between this touch and the checks, so the wondering has to end with the touch
  // itself.
  game.touchBegan(kHome.x, kHome.y);
  EXPECT_FALSE(game.child(kPuzzledTag));
  EXPECT_TRUE(scene->passengerPicture()->isVisible());
  EXPECT_TRUE(engine::isLifted(*scene->passengerPicture()));
  // Lets go at (932, 311), away from the seats, whose numbers end at x 582.
  game.touchEnded(kHome.x + 80, kHome.y + 80);
}

TEST(Puzzled, ArtWithoutThePuzzledFramesJustLeavesItOut) {
  // Taking away the first frame is enough for the whole effect to be left out.
  harness::EditedPack pack({"trainGame/find_chair/find_chair_lumiro/chair_lumiro_error/"
                            "chair_lumiro_error1.png"});
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  missOnce(game, *scene);
  EXPECT_FALSE(game.child(kPuzzledTag));
  EXPECT_TRUE(scene->passengerPicture()->isVisible());
  EXPECT_FALSE(game.log().contains("image not found")) << "an optional picture, not a fault";
}

} // namespace
