/*
 * Checks the progress kept in the store: trains bought and in use, money, first-play flags, the
 * journey order and the erase. Most tests open the store with dm_init, change it through the
 * progress functions and compare what those return with the rows that queryFile finds in the file.
 * Where reopen() comes between writing and reading, it stands in for a restart, so the value has
 * to outlive dm_close.
 */
#include <climits>
#include <optional>

#include "store/game_state.hpp"
#include "store/progress.hpp"
#include "store/stored_keys.hpp"
#include "store_fixture.hpp"

namespace {

using ProgressTest = StoreTest;
using Rows = std::vector<std::vector<std::string>>;

TEST_F(ProgressTest, TheBasicTrainIsOwnedFromTheFirstShopVisit) {
  struct Case {
    std::vector<int> bought; // setTrainKind calls before the visit
    // One entry per train, kind 1 first: buying only kind 3 gives {1, 0, 1}.
    std::vector<int> owned;
  };
  const Case cases[] = {
      {{}, {1, 0, 0}},
      {{2}, {1, 1, 0}},
      {{3}, {1, 0, 1}},
      {{2, 3}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bought));
    // Each case needs an empty store, so the file goes before dm_init, and the dm_close at the end
    // of the round lets go of it before the next removal.
    std::filesystem::remove(storePath());
    dm_init();
    for (int kind : c.bought) progress::setTrainKind(kind);
    EXPECT_EQ(progress::trainBuyNumVec(), c.owned);
    // In the case with nothing bought only trainBuyNumVec can have written this row, since dm_init
    // alone leaves no trainBuyed key (the last test counts them).
    EXPECT_EQ(queryFile("select value from varb where key='trainBuyed1'"), (Rows{{"1"}}));
    EXPECT_EQ(progress::trainBuyNumVec(), c.owned) << "a second visit sees the same";
    dm_close();
  }
}

TEST_F(ProgressTest, TheTrainInUseIsSavedAcrossRuns) {
  dm_init();
  EXPECT_EQ(progress::getTrainKind(), 0);
  progress::setTrainUseKind(2);
  reopen();
  EXPECT_EQ(progress::getTrainKind(), 2);
  EXPECT_EQ(queryFile("select value from varb where key='trainKind'"), (Rows{{"2"}}));
}

TEST_F(ProgressTest, MoneyAddsTheDeltaWithoutAFloor) {
  struct Case {
    std::optional<int> stored;
    int delta;
    int expected;
  };
  const Case cases[] = {
      {std::nullopt, 150, 150}, {1500, -2000, -500}, {-500, 100, -400}, {100, 0, 100},
      {INT_MAX, 1, INT_MAX}, // stays at the top instead of wrapping
      {INT_MIN, -1, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored) + " + " + std::to_string(c.delta));
    std::filesystem::remove(storePath());
    dm_init();
    // Without a stored value the row is left out, and the delta is added to 0: nothing + 150 =
    // 150.
    if (c.stored) dm_write("money", *c.stored);
    progress::setMoney(c.delta);
    EXPECT_EQ(dm_readint("money"), c.expected);
    EXPECT_EQ(queryFile("select value from varb where key='money'"),
              (Rows{{std::to_string(c.expected)}}));
    dm_close();
  }
}

TEST_F(ProgressTest, ATutorialFlagStaysSetInLaterRuns) {
  const std::string flags[] = {"chooseShou1First", "energyFirst", "bagFirst",
                               "chairFirst",       "foodFirst",   "puzzleFirst"};
  dm_init();
  for (const auto& flag : flags) EXPECT_FALSE(progress::firstPlay(flag)) << flag;
  // After each round exactly the flags up to `set` may be true. After the second, chooseShou1First
  // and energyFirst are set and the other four are not, which would show a setter that touches a
  // neighbour.
  for (size_t set = 0; set < std::size(flags); ++set) {
    progress::setShouFirst(flags[set]);
    reopen();
    for (size_t i = 0; i < std::size(flags); ++i)
      EXPECT_EQ(progress::firstPlay(flags[i]), i <= set) << flags[i] << " after " << flags[set];
  }
  EXPECT_EQ(queryFile("select value from varb where key='bagFirst'"), (Rows{{"1"}}));
}

// The broken file is moved aside, so the child starts afresh and keeps what is earned now.
TEST_F(ProgressTest, ABrokenStorePlaysAsAFirstRunAndSavesAgain) {
  std::ofstream(storePath(), std::ios::binary) << std::string(4096, '?');
  dm_init();
  EXPECT_EQ(progress::trainBuyNumVec(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(progress::getTrainKind(), 0);
  EXPECT_FALSE(progress::firstPlay("bagFirst"));
  progress::setMoney(100);
  progress::setShouFirst("bagFirst");
  reopen();
  EXPECT_EQ(dm_readint("money"), 100);
  EXPECT_TRUE(progress::firstPlay("bagFirst"));
  EXPECT_EQ(logged.count("when dm_write("), 0u);
}

TEST_F(ProgressTest, ANewJourneyOrderReplacesTheOldOne) {
  // The order depends on the clock, so with the seconds held still getRandValue(5) can be asked
  // again and must give the same five numbers. Had addGameNum appended to the old {4, 4}, there
  // would be seven.
  fixSeconds(1700000000);
  basicNumArr = {4, 4};
  progress::addGameNum();
  EXPECT_EQ(basicNumArr, (std::vector<int>{2, 0, 3, 4, 1}));
  EXPECT_EQ(basicNumArr, progress::getRandValue(5));
  // basicNumArr outlives the test and the fixture does not restore it. The checks above are
  // EXPECTs, so this is reached even when one fails.
  resetGameState();
}

// "Reset progress" as a parent means it: the coins, the trains bought and the first plays are
// as on a first run, the basic train stays owned, and a row the progress does not own stays.
TEST_F(ProgressTest, ErasingTheProgressBringsBackEveryKeyOfAFirstRunAndNothingElse) {
  dm_init();
  for (const stored::Key& key : stored::kEveryKey)
    EXPECT_EQ(dm_readint(key.name), key.firstRunValue) << key.name << " on a first run";
  for (const stored::Key& key : stored::kEveryKey) dm_write(key.name, 1);
  dm_write("notTheGames", 7);
  progress::eraseProgress();
  reopen();
  for (const stored::Key& key : stored::kEveryKey)
    EXPECT_EQ(dm_readint(key.name), key.progress ? key.firstRunValue : 1) << key.name;
  // trainBuyNumVec writes trainBuyed1 itself, so it is asked only after the loop has read the raw
  // values.
  EXPECT_EQ(progress::trainBuyNumVec(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(progress::money(), 0);
  EXPECT_FALSE(progress::firstPlay(stored::kHubFirstPlay.name));
  EXPECT_EQ(dm_readint("notTheGames"), 7);
}

TEST_F(ProgressTest, ATrainThatIsNotForSaleIsNeverMarkedBought) {
  dm_init();
  // These lie just outside the kinds 1 to 3. trainBuyNumVec must not be called here, as it would
  // add a trainBuyed row of its own.
  for (int kind : {0, 4, -1}) progress::setTrainKind(kind);
  EXPECT_EQ(queryFile("select count(*) from varb where key like 'trainBuyed%'"), (Rows{{"0"}}));
}

} // namespace
