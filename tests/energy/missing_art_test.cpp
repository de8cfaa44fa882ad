// Art that is missing from the pack is logged and left out, and the child can
// still play the game to its end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

#include "energy_support.hpp"
#include "store/game_state.hpp"

namespace {

using namespace energy_test;

struct MissingCase {
  const char* name;
  std::string missing;
  int hintLooks; // what tapping the hint three times counts
};

// How the row reads in the test's name.
void PrintTo(const MissingCase& row, std::ostream* out) { *out << row.name; }

class MissingArt : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingArt, IsLoggedAndTheGameStillPlaysToItsEnd) {
  const MissingCase& c = GetParam();
  PackWithout pack({c.missing});
  harness::Game game(
      startingInScene(calendarBaseWhere([](const Question& q) { return q.answer() != 5; })));
  platform = 0;
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);

  // A wrong answer still clears away for the next try.
  type(game, "5");
  press(game, kConfirm);
  game.advance(0.6);
  EXPECT_EQ(energy(game)->typingState(), 0);

  for (int look = 0; look < 3; ++look) game.tap(kHintX, kHintY);
  EXPECT_EQ(energyFallNum, c.hintLooks);

  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(runningClass(game), "KemoEnergyScene");
    typeNumber(game, energy(game)->answersLeft().front());
    press(game, kConfirm);
    ASSERT_EQ(energy(game)->typingState(), 3);
    game.advance(kBarFill + kTouchesOn);
  }
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 1);
  EXPECT_TRUE(game.log().contains("image not found :" + c.missing));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingArt,
    testing::Values(MissingCase{"a_bar_step",
                                "trainGame/supplementary_energy/state_power2/state_power2_pic1.png",
                                3},
                    MissingCase{"the_hint_picture", "trainGame/puzzle/puzzle_dp/puzzle_dp1.png", 0},
                    MissingCase{"a_digit", "trainGame/supplementary_energy/energy_number5.png", 3},
                    MissingCase{"the_friend",
                                "trainGame/supplementary_energy/energy_pello/pello_standby/"
                                "pello_standby1.png",
                                3}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
