/*
 * Checks that the game's global variables can be listed as name and text pairs and returned to
 * their start values. The tests set the globals directly, read them back through gameStateValues
 * and call resetGameState before they finish. Because the variables are shared by the whole
 * program, that call keeps one test's values out of the next.
 */
#include <gtest/gtest.h>

#include "store/game_state.hpp"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// The comparison covers order as well as text, so a new variable needs its pair at the matching
// place here.
const Values kAtStart = {
    {"sceneNum", "0"},   {"platform", "0"},     {"gameSucCount", "0"},    {"moneySum", "0"},
    {"bagFallNum", "0"}, {"chairFallNum", "0"}, {"foodFallNum", "0"},     {"energyFallNum", "0"},
    {"puzzleNum", "0"},  {"basicNumArr", ""},   {"newPersent1", "false"}, {"gFirst", "1"},
};

TEST(GameStateTest, AResetBringsEveryVariableBackToItsStartValue) {
  // Values unlike the start ones, so a variable that the reset leaves out shows up.
  sceneNum = 20;
  platform = 5;
  gameSucCount = 4;
  moneySum = 450;
  bagFallNum = 1;
  chairFallNum = 2;
  foodFallNum = 3;
  energyFallNum = 6;
  puzzleNum = 31;
  basicNumArr = {0, 3, 1};
  newPersent1 = true;
  gFirst = 0;
  EXPECT_EQ(gameStateValues(), (Values{
                                   {"sceneNum", "20"},
                                   {"platform", "5"},
                                   {"gameSucCount", "4"},
                                   {"moneySum", "450"},
                                   {"bagFallNum", "1"},
                                   {"chairFallNum", "2"},
                                   {"foodFallNum", "3"},
                                   {"energyFallNum", "6"},
                                   {"puzzleNum", "31"},
                                   {"basicNumArr", "0,3,1"},
                                   {"newPersent1", "true"},
                                   {"gFirst", "0"},
                               }));
  resetGameState();
  EXPECT_EQ(gameStateValues(), kAtStart);
  EXPECT_TRUE(basicNumArr.empty());
}

TEST(GameStateTest, NegativeAndSingleValuesPrintPlainly) {
  moneySum = -50;
  basicNumArr = {4};
  const auto values = gameStateValues();
  // Indexes 3 and 9 are the places of these pairs in kAtStart.
  EXPECT_EQ(values[3], (std::pair<std::string, std::string>{"moneySum", "-50"}));
  EXPECT_EQ(values[9], (std::pair<std::string, std::string>{"basicNumArr", "4"}));
  resetGameState();
}

} // namespace
