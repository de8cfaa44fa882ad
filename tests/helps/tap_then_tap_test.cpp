// Tap, then tap: a child who cannot drag taps the item (it lifts and stays
// lifted) and then taps where it goes, with exactly what a drop there would
// bring: right, wrong (counted, the sad face, the flight home), or, tapped
// anywhere that takes nothing, back to its place with nothing counted.

#include <gtest/gtest.h>

#include "engine/touch_answer.hpp"
#include "helps_support.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace {

using namespace helps_test;

// The tests compare totals of these paths in effectsPlayed(), not differences, so each test needs
// its own harness::Game that has not yet played them when the question starts.
const std::string kStar = "trainGame/music/star.mp3";
const std::string kWrong = "trainGame/music/wrong.mp3";

// One frame runs after the tap, so the checks that follow read the state after that frame. Flights
// and sad faces need a further game.advance().
void tapAt(harness::Game& game, engine::Vec2 at) {
  game.tap(at.x, at.y);
  game.frame();
}

// The three steps share one game and their counts add up: the stray tap leaves bagFallNum at 0,
// the wrong bag makes it 1, and the right bag must leave it at 1.
TEST(TapThenTap, LuggageTheRightBagWrongBagsAndATapElsewhere) {
  harness::Game game(harness::withoutLaunch());
  auto scene = startAtQuestion(game, fiveGames()[0]);
  ASSERT_TRUE(scene);
  auto luggage = game.layer<KemoFindBagScene>();

  // Tapped elsewhere: home again, nothing counted.
  auto wrong = game.child(2);
  ASSERT_TRUE(wrong);
  // Kept before the first tap, because the bag leaves this point when it is lifted or flies, and
  // both returns are compared with it exactly.
  const engine::Vec2 rack = wrong->position();
  tapAt(game, harness::Game::centreOf(*wrong));
  EXPECT_EQ(luggage->bagWaitingToBePlaced(), wrong);
  EXPECT_TRUE(engine::isLifted(*wrong));
  tapAt(game, {420, 360});
  game.advance(0.6);
  // Compared only after the 0.6 s above, which gives the flight home time to end.
  EXPECT_EQ(wrong->position(), rack);
  EXPECT_FALSE(engine::isLifted(*wrong));
  EXPECT_EQ(bagFallNum, 0);

  // A wrong bag tapped onto the character: counted once, sad, home again.
  tapAt(game, harness::Game::centreOf(*wrong));
  tapAt(game, KemoFindBagScene::kStandingPoint);
  EXPECT_EQ(bagFallNum, 1);
  EXPECT_EQ(count(game.effectsPlayed(), kWrong), 1);
  EXPECT_TRUE(luggage->sadAnimation());
  game.advance(0.6);
  EXPECT_EQ(wrong->position(), rack);

  // Another bag tapped while one waits: that one is lifted instead.
  game.advance(1.0);
  auto right = game.child(100);
  ASSERT_TRUE(right);
  tapAt(game, harness::Game::centreOf(*wrong));
  tapAt(game, harness::Game::centreOf(*right));
  EXPECT_EQ(luggage->bagWaitingToBePlaced(), right);
  // No time passes between the two taps, so the first bag has to be put down in the same step that
  // lifts the second.
  EXPECT_FALSE(engine::isLifted(*wrong));
  tapAt(game, KemoFindBagScene::kStandingPoint);
  EXPECT_EQ(count(game.effectsPlayed(), kStar), 1);
  // The local pointer still holds the bag, so its missing parent can be read after it has left the
  // scene.
  EXPECT_FALSE(right->parent()) << "the right bag is taken";
  EXPECT_EQ(bagFallNum, 1);
}

TEST(TapThenTap, SeatTheRightSeatAWrongSeatAndATapElsewhere) {
  harness::Game game(harness::withoutLaunch());
  auto scene = startAtQuestion(game, fiveGames()[1]);
  ASSERT_TRUE(scene);
  auto seat = game.layer<KemoFindChairScene>();
  const engine::Vec2 home = seat->passengerPicture()->position();
  // Seats are found by using their number as the tag. The result is not checked for null, so pass
  // only numbers whose seat is on stage.
  auto seatAt = [&](int number) { return game.child(number)->position(); };

  tapAt(game, home);
  EXPECT_TRUE(seat->passengerWaiting());
  EXPECT_TRUE(engine::isLifted(*seat->passengerPicture()));
  tapAt(game, {960, 700}); // no seat there
  EXPECT_FALSE(seat->passengerWaiting());
  // Checked without advancing the game: after a tap that hits no seat the passenger is home by the
  // next frame, while the wrong seat below is given 0.6 s for the flight.
  EXPECT_EQ(seat->passengerPicture()->position(), home);
  EXPECT_EQ(chairFallNum, 0);
  EXPECT_EQ(count(game.effectsPlayed(), kWrong), 0);

  // Ends as the last listed number that is not the answer: with seats 7, 12, 9 and answer 9 it
  // becomes 7, then 12, and stays 12.
  int wrongNumber = 0;
  for (int number : seat->seatNumberList())
    if (number != seat->currentAnswer()) wrongNumber = number;
  tapAt(game, home);
  tapAt(game, seatAt(wrongNumber));
  EXPECT_EQ(chairFallNum, 1);
  EXPECT_EQ(count(game.effectsPlayed(), kWrong), 1);
  game.advance(0.6);
  EXPECT_EQ(seat->passengerPicture()->position(), home);

  // Read before the right answer is given, since that answer takes one sum off the list.
  const size_t sumsLeft = seat->sumsToAsk().size();
  tapAt(game, home);
  tapAt(game, seatAt(seat->currentAnswer()));
  EXPECT_EQ(count(game.effectsPlayed(), kStar), 1);
  EXPECT_EQ(seat->sumsToAsk().size(), sumsLeft - 1);
  EXPECT_EQ(chairFallNum, 1);
}

TEST(TapThenTap, FoodTheAskedFoodAWrongFoodAndATapElsewhere) {
  harness::Game game(harness::withoutLaunch());
  auto scene = startAtQuestion(game, fiveGames()[2]);
  ASSERT_TRUE(scene);
  auto food = game.layer<KemoFindFoodScene>();
  const int asked = food->currentFood();
  // Gives a food that is never the asked one: asked 1 gives 2, and asked 2 or more gives 1.
  const int other = asked == 1 ? 2 : 1;
  // Looks the food up afresh on each call, so the same helper shows it back on the table after a
  // mistake and gives null once it has been eaten.
  auto table = [&](int k) { return game.child(KemoFindFoodScene::kFoodTag + k); };
  const engine::Vec2 otherPlace = table(other)->position();

  tapAt(game, table(other)->position());
  EXPECT_TRUE(food->foodWaiting());
  ASSERT_TRUE(food->heldFood());
  EXPECT_TRUE(engine::isLifted(*food->heldFood()));
  tapAt(game, {960, 60});
  game.advance(0.6);
  EXPECT_TRUE(table(other)->isVisible());
  // Coming home has two halves: the table's own picture is visible again and no held food is left
  // over.
  EXPECT_FALSE(food->heldFood());
  EXPECT_EQ(foodFallNum, 0);

  // Tapping the place saved at the start also shows that the returned food can be picked up again
  // from there.
  tapAt(game, otherPlace);
  tapAt(game, food->standingCharacter()->position());
  EXPECT_EQ(foodFallNum, 1);
  EXPECT_EQ(count(game.effectsPlayed(), kWrong), 1);
  game.advance(1.6); // the sad face, and the food home again
  EXPECT_TRUE(table(other)->isVisible());

  tapAt(game, table(asked)->position());
  tapAt(game, food->standingCharacter()->position());
  EXPECT_EQ(count(game.effectsPlayed(), kStar), 1);
  EXPECT_FALSE(table(asked)) << "eaten";
  EXPECT_EQ(foodFallNum, 1);
}

TEST(TapThenTap, PuzzleAPieceTappedOntoAnotherSwapsWithIt) {
  harness::Game game(harness::withoutLaunch());
  auto scene = startAtQuestion(game, fiveGames()[3]);
  ASSERT_TRUE(scene);
  auto puzzle = game.layer<KemoPuzzleScene>();
  auto first = game.child(101), second = game.child(102);
  ASSERT_TRUE(first && second);
  // Copies taken before the swap; afterwards each piece is expected exactly where the other one
  // was.
  const engine::Vec2 firstCell = first->position(), secondCell = second->position();

  tapAt(game, firstCell);
  EXPECT_TRUE(puzzle->pieceWaiting());
  EXPECT_FALSE(first->isVisible()) << "its lifted copy is in the air";
  tapAt(game, secondCell);
  // A swap is no answer, so no mistake counter is checked here, only the places, the visibility
  // and a single move sound.
  EXPECT_FALSE(puzzle->pieceWaiting());
  EXPECT_EQ(first->position(), secondCell);
  EXPECT_EQ(second->position(), firstCell);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(count(game.effectsPlayed(), "trainGame/music/move.mp3"), 1);
}

// A tap is a touch that stays near where it landed, all the way and briefly. A drag that goes
// out and comes back, or a finger held long on the item, is a drop where it lifts: judged as
// every drop is (the seat game counts a passenger let go off the right seat), never left
// waiting for a second tap.
struct NotATapCase {
  const char* name;
  size_t game; // in fiveGames()
  // Called only once the question is on stage, because most of these functions read the live scene
  // to find the item.
  std::function<engine::Vec2(const harness::Game&)> item;
  std::function<bool(const harness::Game&)> waiting;
  // Null for a game without a mistake counter to check, as in the puzzle case.
  int* counter;
  // Used twice: the value expected in the counter and the number of wrong sounds expected.
  int counted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NotATapCase; failures then print the case's name instead of its raw bytes.
void PrintTo(const NotATapCase& c, std::ostream* out) { *out << c.name; }

class NotATap : public testing::TestWithParam<NotATapCase> {};

TEST_P(NotATap, ADragOutAndBackOrALongHoldIsADrop) {
  const NotATapCase& c = GetParam();
  // Both ways of touching expect the same count, so the second pass relies on a new game starting
  // with its counter at zero again.
  for (const bool outAndBack : {true, false}) {
    SCOPED_TRACE(outAndBack ? "out and back" : "held long");
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(startAtQuestion(game, fiveGames()[c.game]));
    const engine::Vec2 from = c.item(game);
    game.touchBegan(from.x, from.y);
    if (outAndBack) {
      // Items right of x = 512 are dragged left, the others right. From x = 202 the finger moves
      // in steps of 30 points out to 502, then back through 472 to 202.
      const float away = from.x > 512 ? -300.0f : 300.0f;
      for (int step = 1; step <= 10; ++step)
        game.touchMoved(from.x + away * static_cast<float>(step) / 10, from.y);
      // Starts at 9 because step 10 was the last point reported, and ends at 0, exactly where the
      // finger landed.
      for (int step = 9; step >= 0; --step)
        game.touchMoved(from.x + away * static_cast<float>(step) / 10, from.y);
    } else {
      // The finger does not move at all here, so only the length of the touch can tell it from a
      // tap.
      game.advance(2);
    }
    // Lifted just 2 points from the landing point, so comparing the two ends alone would take both
    // touches for taps.
    game.touchEnded(from.x + 2, from.y);
    game.frame();
    EXPECT_FALSE(c.waiting(game)) << "left waiting for a second tap";
    if (c.counter) {
      EXPECT_EQ(*c.counter, c.counted);
    }
    EXPECT_EQ(count(game.effectsPlayed(), kWrong), c.counted);
  }
}

// The last argument turns each name into part of the test's name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Games, NotATap,
    testing::Values(
        NotATapCase{
            "luggage", 0,
            [](const harness::Game& game) { return harness::Game::centreOf(*game.child(2)); },
            [](const harness::Game& game) {
              return game.layer<KemoFindBagScene>()->bagWaitingToBePlaced() != nullptr;
            },
            &bagFallNum, 0},
        NotATapCase{"seat", 1,
                    [](const harness::Game& game) {
                      return game.layer<KemoFindChairScene>()->passengerPicture()->position();
                    },
                    [](const harness::Game& game) {
                      return game.layer<KemoFindChairScene>()->passengerWaiting();
                    },
                    &chairFallNum, 1},
        NotATapCase{
            "food", 2,
            [](const harness::Game& game) {
              // Takes a food that was not asked for. It is let go at its own place, not on the
              // character, so nothing is counted.
              const int asked = game.layer<KemoFindFoodScene>()->currentFood();
              return game.child(KemoFindFoodScene::kFoodTag + (asked == 1 ? 2 : 1))->position();
            },
            [](const harness::Game& game) {
              return game.layer<KemoFindFoodScene>()->foodWaiting();
            },
            &foodFallNum, 0},
        NotATapCase{
            "puzzle", 3,
            [](const harness::Game&) {
              // A fixed point, which has to lie on a piece: a touch that misses them all would
              // also leave no piece waiting, and the case would prove nothing.
              return engine::Vec2{202, 614};
            },
            [](const harness::Game& game) { return game.layer<KemoPuzzleScene>()->pieceWaiting(); },
            nullptr, 0}),
    [](const testing::TestParamInfo<NotATapCase>& param) { return std::string(param.param.name); });

} // namespace
