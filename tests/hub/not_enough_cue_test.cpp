// "Not enough coins" as a child reads it: the child's real coins drop one by one onto their
// stack beside the price's, the coins still missing stand faint above them up to the price's
// line, and the next one to come bobs.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "hub_support.hpp"

namespace {

using engine::Vec2;
using hub_test::button;
using hub_test::press;
using hub_test::visit;
using hub_test::withoutLaunch;

constexpr int kDressButton = 5, kBuyStarry = 651;
constexpr int kOwnCoins = 664, kPriceCoins = 665, kGoal = 666;

std::shared_ptr<KemoChooseScene> noticeWith(harness::Game& game, int money) {
  dm_write("money", money);
  auto hub = visit(game, 1);
  press(game, *button(hub.get(), kDressButton));
  press(game, *button(hub->shopView->container().get(), kBuyStarry));
  EXPECT_TRUE(hub->notEnoughShown);
  return hub;
}

int visibleCoins(const harness::Game& game) {
  auto stack = game.child(kOwnCoins);
  if (!stack) return -1;
  return static_cast<int>(std::count_if(stack->children().begin(), stack->children().end(),
                                        [](const auto& coin) { return coin->isVisible(); }));
}

TEST(NotEnoughCue, TheChildsCoinsDropInOneByOneAndRestOnTheirStack) {
  harness::Game game(withoutLaunch());
  noticeWith(game, 1000); // half of 2000: four coins of the eight
  ASSERT_TRUE(game.child(kOwnCoins));
  EXPECT_EQ(game.child(kOwnCoins)->children().size(), 4u);
  std::vector<int> seen{visibleCoins(game)};
  for (int step = 0; step < 12; ++step) {
    game.advance(0.1);
    seen.push_back(visibleCoins(game));
  }
  EXPECT_EQ(seen.front(), 0) << "none yet as the notice opens";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(std::set<int>(seen.begin(), seen.end()).size(), 4u) << "one after another";
  EXPECT_EQ(seen.back(), 4);
  // Landed, each rests on its step of the stack.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(game.child(kOwnCoins)->children()[i]->position(),
              Vec2(418, 300 + 14.0f * static_cast<float>(i)));
}

struct GoalCase {
  const char* name;
  int money;
  int missing; // coins faint above the child's
};

class NotEnoughGoal : public testing::TestWithParam<GoalCase> {};

TEST_P(NotEnoughGoal, TheMissingCoinsStandFaintUpToThePricesLine) {
  harness::Game game(withoutLaunch());
  noticeWith(game, GetParam().money);
  auto goal = game.child(kGoal);
  ASSERT_TRUE(goal);
  auto price = game.child(kPriceCoins);
  ASSERT_TRUE(price);
  const float priceTop = price->children().back()->position().y;
  std::vector<engine::NodePtr> faint;
  float line = -1;
  for (const auto& part : goal->children()) {
    if (part->opacity() < 255)
      faint.push_back(part);
    else
      line = part->position().y;
  }
  EXPECT_EQ(static_cast<int>(faint.size()), GetParam().missing);
  EXPECT_GT(line, priceTop) << "the line stands at the top of the price's stack";
  // The next coin to come bobs once the child's coins are in.
  game.advance(2);
  const Vec2 before = faint.front()->position();
  game.advance(0.4);
  EXPECT_NE(faint.front()->position(), before);
}

INSTANTIATE_TEST_SUITE_P(Money, NotEnoughGoal,
                         testing::Values(GoalCase{"nothing", 0, 8}, GoalCase{"a_few", 40, 7},
                                         GoalCase{"nearly", 1999, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
