/*
 * Pins down the random draws, which depend on nothing but the seconds of the clock and what is
 * asked for. Each test sets the clock, draws, and compares with a written order or with a second
 * draw from the same second. getRandValue gives an order of the numbers from 0 to n - 1,
 * getRandValue1 draws items from a list, and isChineseOrEnglish tosses a coin.
 */
#include <algorithm>
#include <numeric>

#include "store/progress.hpp"
#include "store_fixture.hpp"

namespace {

using RandomTest = StoreTest;
using Order = std::vector<int>;

// Orders drawn with the seed of these seconds. They pin down the generator
// (srand48 / lrand48), the reseeding and the draw-and-remove step.
struct Golden {
  int64_t seconds;
  int n;
  Order order;
};
// The order depends on n as well as on the second: at second 0 the order of five starts with 4 and
// the order of nine with 1, so neither row can be derived from the other.
const Golden kGoldens[] = {
    {0, 5, {4, 0, 1, 3, 2}},
    {0, 9, {1, 0, 2, 4, 3, 7, 5, 6, 8}},
    {1000, 3, {2, 0, 1}},
    {1700000000, 5, {2, 0, 3, 4, 1}},
    {1700000000, 9, {4, 0, 3, 6, 1, 7, 8, 2, 5}},
    {1700000001, 5, {2, 1, 3, 4, 0}},
    {1700000001, 9, {4, 6, 3, 8, 2, 7, 1, 5, 0}},
};

TEST_F(RandomTest, TheOrderFollowsTheSecondsOfTheClock) {
  for (const auto& golden : kGoldens) {
    SCOPED_TRACE(std::to_string(golden.seconds) + " s, n " + std::to_string(golden.n));
    fixSeconds(golden.seconds);
    EXPECT_EQ(progress::getRandValue(golden.n), golden.order);
    EXPECT_EQ(progress::getRandValue(golden.n), golden.order) << "same second, same order";
  }
}

TEST_F(RandomTest, EveryCallReseedsFromTheClock) {
  int64_t seconds = 1700000000;
  // The source reads the local variable by reference, so each assignment below moves the clock.
  // Going back to the first second must bring back its order, which a generator seeded only once
  // would not do.
  engine::setCalendarSecondsSource([&seconds] { return seconds; });
  EXPECT_EQ(progress::getRandValue(5), (Order{2, 0, 3, 4, 1}));
  seconds = 1700000001;
  EXPECT_EQ(progress::getRandValue(5), (Order{2, 1, 3, 4, 0}));
  seconds = 1700000000;
  EXPECT_EQ(progress::getRandValue(5), (Order{2, 0, 3, 4, 1}));
}

TEST_F(RandomTest, EveryOrderIsAPermutation) {
  for (int64_t seconds = 1700000000; seconds < 1700000040; ++seconds) {
    fixSeconds(seconds);
    for (int n : {2, 3, 4, 5, 6, 9}) {
      // Sorted, the order must be exactly 0 to n - 1, which rules out a number drawn twice or left
      // out.
      Order order = progress::getRandValue(n);
      std::sort(order.begin(), order.end());
      Order expected(static_cast<size_t>(n));
      std::iota(expected.begin(), expected.end(), 0);
      EXPECT_EQ(order, expected) << seconds << " s, n " << n;
    }
  }
}

TEST_F(RandomTest, TinyOrders) {
  struct Case {
    int n;
    Order order;
  };
  // Zero and negative counts give an empty order, and none of these calls logs anything.
  const Case cases[] = {{0, {}}, {1, {0}}, {-1, {}}};
  for (int64_t seconds : {0, 1700000000, 1700000001}) {
    fixSeconds(seconds);
    for (const auto& c : cases) EXPECT_EQ(progress::getRandValue(c.n), c.order) << c.n;
  }
  EXPECT_TRUE(logged.lines().empty());
}

// Drawing from a list in the same second as an order repeats the same draws.
TEST_F(RandomTest, DrawingFromAListMatchesTheOrderOfTheSameSecond) {
  const std::vector<std::string> foods = {"apple", "bread", "cake", "milk", "pear"};
  for (int64_t seconds : {0, 1700000000, 1700000001}) {
    fixSeconds(seconds);
    const Order order = progress::getRandValue(5);
    // Drawing n items gives the first n of the full order: at second 1700000000 the order is 2, 0,
    // 3, 4, 1, so two foods are cake and apple.
    for (int n = 0; n <= 5; ++n) {
      std::vector<std::string> expected;
      for (int i = 0; i < n; ++i) expected.push_back(foods[static_cast<size_t>(order[i])]);
      EXPECT_EQ(progress::getRandValue1(foods, n), expected) << seconds << " s, n " << n;
    }
  }
}

TEST_F(RandomTest, AskingForMoreThanTheListHoldsDrawsThemAll) {
  struct Case {
    std::vector<int> items;
    int n;
    size_t drawn;
  };
  // Items are listed in ascending order because std::includes below needs both ranges sorted.
  const Case cases[] = {
      {{7, 8, 9}, 5, 3}, {{7}, 2, 1}, {{}, 3, 0}, {{7, 8, 9}, 0, 0}, {{7, 8, 9}, -2, 0},
  };
  fixSeconds(1700000000);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.items) + " n " + std::to_string(c.n));
    logged.clear();
    auto drawn = progress::getRandValue1(c.items, c.n);
    EXPECT_EQ(drawn.size(), c.drawn);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_TRUE(std::includes(c.items.begin(), c.items.end(), drawn.begin(), drawn.end()));
    EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end()) << "no repeats";
    // The size is cast to int because against an unsigned size -2 would turn into a huge number
    // and seem to ask for too much.
    EXPECT_EQ(logged.count("getRandValue1"), c.n > static_cast<int>(c.items.size()) ? 1u : 0u);
  }
}

TEST_F(RandomTest, TheLanguageCoinFollowsTheSeconds) {
  // Neighbouring seconds may share a coin, so it does not simply alternate.
  const std::pair<int64_t, int> cases[] = {
      {1700000000, 0}, {1700000001, 0}, {1700000002, 1}, {1700000003, 1}, {1700000004, 0}};
  for (const auto& [seconds, coin] : cases) {
    fixSeconds(seconds);
    EXPECT_EQ(progress::isChineseOrEnglish(), coin) << seconds;
    EXPECT_EQ(progress::isChineseOrEnglish(), coin) << seconds << ", again";
  }
}

} // namespace
