// The sums: drawn from the seats on the screen, three different results, a
// first addend below ten, and the layout of a two-digit second addend.

#include <gtest/gtest.h>

#include <ostream>

#include <set>

#include "seat_support.hpp"

namespace {

using namespace seat_test;

TEST(Sums, OverManySecondsEachSumAddsUpToASeatOnTheScreen) {
  std::set<int> lowestSeen;
  // Runs the game on 24 seconds in a row; the seat range depends on the second, and the last check
  // needs 1, 3 and 5 to have turned up among them.
  for (int64_t base = kAnyBase; base < kAnyBase + 24; ++base) {
    SCOPED_TRACE(base);
    harness::Game game(startingOn(base));
    auto scene = startAsked(game);
    ASSERT_TRUE(scene);

    const auto& seats = scene->seatNumberList();
    ASSERT_EQ(seats.size(), 6u);
    lowestSeen.insert(seats.front());
    EXPECT_TRUE(seats.front() == 1 || seats.front() == 3 || seats.front() == 5);
    for (size_t i = 1; i < seats.size(); ++i) EXPECT_EQ(seats[i], seats[i - 1] + 1);

    const auto& sums = scene->sumsToAsk();
    ASSERT_EQ(sums.size(), 3u);
    EXPECT_EQ(std::set<int>(sums.begin(), sums.end()).size(), 3u);
    for (int sum : sums) {
      EXPECT_GE(sum, seats.front());
      EXPECT_LE(sum, seats.back());
    }

    const ShownSum shown = sumShown(game);
    EXPECT_EQ(shown.first + shown.second, scene->currentAnswer());
    EXPECT_EQ(scene->currentAnswer(), sums.front());
    // The first addend is a draw modulo the sum, so it runs from 0 to the sum less one. With 10 as
    // the largest sum it stays below ten, and at least 1 is left for the second.
    EXPECT_GE(shown.first, 0);
    EXPECT_LE(shown.first, 9);
    EXPECT_GE(shown.second, 1);
    for (int tag : {100, 102, 104, 105}) EXPECT_TRUE(game.child(tag)) << "tag " << tag;
  }
  EXPECT_EQ(lowestSeen.size(), 3u) << "all three seat ranges come up";
}

TEST(Sums, TheResultOneIsAlwaysAskedAsZeroPlusOne) {
  // Any draw modulo 1 is 0, so 0 + 1 is the one way to ask for seat 1.
  harness::Game game(startingOn(baseWhere([](const Draw& d) { return d.sums.front() == 1; })));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  ASSERT_EQ(scene->currentAnswer(), 1);
  const ShownSum shown = sumShown(game);
  EXPECT_EQ(shown.first, 0);
  EXPECT_EQ(shown.second, 1);
}

struct LayoutCase {
  const char* name;
  bool twoDigits;
  float secondX, equalX, questionX;
};

// Failures name the case.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class SumLayout : public testing::TestWithParam<LayoutCase> {};

// 0 + 10 cannot come first (the same draw picks the seat and the addend), so
// the ten is asked second, on a calendar second chosen for its addend.
TEST_P(SumLayout, PlacesTheSignsAfterTheSecondAddend) {
  const LayoutCase& c = GetParam();
  // 10 is a seat only in the range 5 to 10, and sums[1] is the sum of the second question.
  const int64_t base =
      baseWhere([](const Draw& d) { return d.lowestSeat == 5 && d.sums[1] == 10; });
  harness::Game game(startingOn(base));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);

  // The next sum is drawn when the next passenger arrives, about 2.0 s after the release.
  int64_t second = static_cast<int64_t>(game.now() + 3);
  while ((firstDrawOf(base + second) % 10 == 0) != c.twoDigits) ++second;
  // By now second is one whose draw modulo 10 is 0 for the two-digit case, giving 0 + 10, and
  // something else for the other, such as 3 for 3 + 7.
  const engine::Vec2 seat = seatOf(game, scene->currentAnswer());
  game.touchBegan(kHome.x, kHome.y);
  game.touchMoved(seat.x, seat.y);
  // Holds the passenger over the seat so that the next sum is drawn inside the chosen second. With
  // now at 0.6 and second at 3 the wait is 0.7 s, the release comes at 1.3 and the draw near 3.3.
  // As second is above now + 2, the wait stays positive.
  game.advance(static_cast<double>(second) + 0.3 - 2.0 - game.now());
  game.touchEnded(seat.x, seat.y);
  game.advance(2.1);
  ASSERT_EQ(scene->currentAnswer(), 10);

  const ShownSum shown = sumShown(game);
  EXPECT_EQ(shown.first + shown.second, 10);
  EXPECT_EQ(shown.first == 0, c.twoDigits);
  EXPECT_EQ(static_cast<bool>(game.child(107)), c.twoDigits);
  const auto x = [&](int tag) { return game.child(tag) ? game.child(tag)->position().x : -1.0f; };
  EXPECT_EQ(x(101), 802);
  EXPECT_EQ(x(102), 842);
  EXPECT_EQ(x(103), c.secondX);
  if (c.twoDigits) {
    EXPECT_EQ(digitShown(game, 103), 1);
    EXPECT_EQ(digitShown(game, 107), 0);
    EXPECT_EQ(x(107), 904);
  }
  EXPECT_EQ(x(104), c.equalX);
  EXPECT_EQ(x(105), c.questionX);
  for (int tag : {100, 101, 102, 103, 104, 105}) EXPECT_EQ(game.child(tag)->position().y, 461);
}

// The signs stand 40 apart in both cases. The two digits of ten, at 872 and 904, push them 22 to
// the right: 922 becomes 944 and 962 becomes 984.
INSTANTIATE_TEST_SUITE_P(SecondAddend, SumLayout,
                         testing::Values(LayoutCase{"zero_plus_ten", true, 872, 944, 984},
                                         LayoutCase{"one_digit", false, 882, 922, 962}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
