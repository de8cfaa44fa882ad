// The journey result screen: the bonus, the saved money, the digit places and
// the count-up from the units to the hundreds, then the two buttons.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

#include "engine/audio.hpp"
#include "engine/sprite.hpp"
#include "results_support.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"

namespace {

using results_test::calendarBaseDrawing;
using results_test::startingInScene;
using results_test::TagWatch;

struct BonusCase {
  const char* name;
  int finishedGames;
  int earned;
  long draw; // the lucky draw r: 1 + r percent on top
  int total;
  int coins; // one for every 10 or part of 10, as on a game's result
};

void PrintTo(const BonusCase& c, std::ostream* out) { *out << c.name; }

class JourneyBonus : public testing::TestWithParam<BonusCase> {};

TEST_P(JourneyBonus, IsAddedToTheJourneyAndToTheSavedMoney) {
  const BonusCase& c = GetParam();
  harness::Game game(startingInScene(calendarBaseDrawing(c.draw)));
  dm_write("money", 1000);
  sceneNum = 20;
  gameSucCount = c.finishedGames;
  moneySum = c.earned;

  game.start(KemoWonderfulScene::createScene());

  EXPECT_EQ(moneySum, c.total);
  EXPECT_EQ(dm_readint("money"), 1000 + c.total);
  auto results = game.layer<KemoWonderfulScene>();
  EXPECT_EQ(results->hundredsDigit() * 100 + results->tensDigit() * 10 + results->unitsDigit(),
            c.total);
  EXPECT_LE(results->tensDigit(), 9);
  EXPECT_LE(results->unitsDigit(), 9);
  auto row = game.child(450);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->children().size(), static_cast<size_t>(c.coins));
}

INSTANTIATE_TEST_SUITE_P(
    Totals, JourneyBonus,
    testing::Values(
        // 250 + 250 * 1 / 100
        BonusCase{"five_games_250_lowest_draw", 5, 250, 0, 252, 26},
        // 500 + 500 * 20 / 100: the most a journey can bring
        BonusCase{"five_games_500_highest_draw", 5, 500, 19, 600, 60},
        // 50 for no finished game; 50 * 1 / 100 rounds down to nothing
        BonusCase{"no_game_lowest_draw", 0, 0, 0, 50, 5},
        // 50 + 50 * 20 / 100
        BonusCase{"no_game_highest_draw", 0, 0, 19, 60, 6},
        // 90 + 10 = 100, + 100 * 1 / 100
        BonusCase{"four_games", 4, 90, 0, 101, 11},
        // 200 + 20 = 220, + 220 * 10 / 100
        BonusCase{"three_games_tenth_draw", 3, 200, 9, 242, 25},
        // 99 * 8 / 100 = 7.92: the product comes first and the division truncates
        BonusCase{"truncates_after_the_product", 5, 99, 7, 106, 11}),
    [](const auto& row) { return std::string(row.param.name); });

// A journey's coins are a game's coins, one for every 10, ten to a row at a game's spacing, the
// rows piled one behind the other: 339 is 34 coins, more than three games' rows of ten.
TEST(JourneyScreen, PilesItsCoinsInRowsOfTenAtAGamesScale) {
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = 336; // + 1 % = 339
  game.start(KemoWonderfulScene::createScene());
  ASSERT_EQ(moneySum, 339);
  auto pile = game.child(450);
  ASSERT_TRUE(pile);
  ASSERT_EQ(pile->children().size(), 34u);
  std::map<float, std::vector<float>> rows; // y, the places of its coins
  for (const auto& coin : pile->children()) rows[coin->position().y].push_back(coin->position().x);
  ASSERT_EQ(rows.size(), 4u);
  size_t row = 0;
  for (auto& [y, places] : rows) {
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places.size(), row < 3 ? 10u : 4u) << "row " << row;
    for (size_t i = 1; i < places.size(); ++i)
      EXPECT_FLOAT_EQ(places[i] - places[i - 1], 44.0f) << "a game's spacing";
    EXPECT_FLOAT_EQ((places.front() + places.back()) / 2, 512.0f);
    ++row;
  }
  // In front of the rows behind it, and clear of the total and of the buttons.
  game.advance(12);
  const auto& drawn = pile->children();
  for (size_t i = 1; i < drawn.size(); ++i)
    EXPECT_GE(drawn[i - 1]->position().y, drawn[i]->position().y) << "front rows drawn last";
  for (const int tag : {202, 203, 6, 7, 8}) {
    auto other = game.child(tag);
    if (!other) continue;
    for (const auto& coin : drawn)
      EXPECT_FALSE(coin->boundingBox().intersectsRect(other->boundingBox())) << tag;
  }
}

// The frame of three stars is filled: a whole journey never reads as no stars.
TEST(JourneyScreen, FillsTheStarFrameWithThreeStars) {
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = 300;
  game.start(KemoWonderfulScene::createScene());
  const std::pair<engine::Vec2, std::string> stars[] = {
      {{377, 489}, "first_star/first_star9.png"},
      {{512, 496}, "second_star/second_star9.png"},
      {{647, 489}, "third_star/third_star9.png"}};
  for (const auto& [at, picture] : stars) {
    bool shown = false;
    for (const auto& child : game.layer<KemoWonderfulScene>()->children()) {
      auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
      shown |= sprite && sprite->isVisible() && sprite->position() == at && sprite->texture() &&
               sprite->texture()->path().ends_with(picture);
    }
    EXPECT_TRUE(shown) << picture;
  }
}

TEST(JourneyScreen, ShowsItsPicturesAndStartsWithTheSound) {
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = 104;
  game.start(KemoWonderfulScene::createScene());

  EXPECT_THAT(game.effectsPlayed(), testing::ElementsAre("trainGame/music/038.mp3"));
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/good.mp3");
  for (const auto& [tag, z, x, y] :
       std::vector<std::tuple<int, int, float, float>>{{0, 0, 512, 384},
                                                       {1, 0, 512, 384},
                                                       {500, 0, 520, 400},
                                                       {2, 5, 512, 564},
                                                       {3, 5, 512, 384},
                                                       {104, 4, 412, 509},
                                                       {4, 6, 512, 399},
                                                       {5, 6, 502, 509},
                                                       {6, 6, 467, 300},
                                                       {7, 6, 512, 300},
                                                       {8, 6, 557, 300}}) {
    auto node = game.child(tag);
    ASSERT_TRUE(node) << tag;
    EXPECT_EQ(node->localZOrder(), z) << tag;
    EXPECT_EQ(node->position(), engine::Vec2(x, y)) << tag;
  }
  int backgrounds = 0;
  for (const auto& child : game.layer<KemoWonderfulScene>()->children())
    backgrounds += child->tag() == 1;
  EXPECT_EQ(backgrounds, 2);
  // The count waits half a second.
  game.advance(0.45);
  EXPECT_FALSE(game.child(300));
  game.advance(0.1);
  EXPECT_TRUE(game.child(300));
}

// The picture a count stopped on.
std::string shownPicture(const engine::Node& node) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
  if (!sprite || !sprite->spriteFrame() || !sprite->spriteFrame()->texture()) return "";
  return sprite->spriteFrame()->texture()->path();
}

struct CountCase {
  const char* name;
  int earned; // five games and the lowest draw: earned + earned / 100
  int total;
  std::vector<int> counts;     // count tags that run, in this order
  std::vector<int> keptPlaces; // digit places that keep their 0
  double buttonsAt;            // seconds after entry when the button intros start
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class CountUp : public testing::TestWithParam<CountCase> {};

TEST_P(CountUp, RunsFromUnitsToHundredsSkippingZeroDigits) {
  const CountCase& c = GetParam();
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = c.earned;
  game.start(KemoWonderfulScene::createScene());
  ASSERT_EQ(moneySum, c.total);
  const double entered = game.now();
  auto results = game.layer<KemoWonderfulScene>();

  TagWatch watch(game);
  watch.advance(4);

  const int digits[] = {results->unitsDigit(), results->tensDigit(), results->hundredsDigit()};
  const float placeX[] = {557, 512, 467};
  std::vector<int> ran;
  for (const int tag : {300, 301, 302})
    if (watch.seen(tag)) ran.push_back(tag);
  EXPECT_EQ(ran, c.counts);
  for (size_t i = 1; i < ran.size(); ++i)
    EXPECT_LT(watch.firstSeen(ran[i - 1]), watch.firstSeen(ran[i]));
  for (const int tag : ran) {
    auto count = game.child(tag);
    ASSERT_TRUE(count) << tag;
    const int place = tag - 300;
    EXPECT_EQ(count->position(), engine::Vec2(placeX[place], 300)) << tag;
    EXPECT_THAT(shownPicture(*count),
                testing::EndsWith("congratulations_num" + std::to_string(digits[place]) + ".png"))
        << tag;
    EXPECT_FALSE(game.child(8 - place)) << "the place picture makes way for its count";
  }
  std::vector<int> kept;
  for (const int place : {6, 7, 8})
    if (auto node = game.child(place)) {
      kept.push_back(place);
      EXPECT_THAT(shownPicture(*node), testing::EndsWith("congratulations_num0.png"));
    }
  EXPECT_EQ(kept, c.keptPlaces);

  // The buttons come when the last count has stopped, and loop 1.1 s later.
  ASSERT_TRUE(watch.seen(200));
  ASSERT_TRUE(watch.seen(201));
  EXPECT_NEAR(watch.firstSeen(200) - entered, c.buttonsAt, 0.07);
  EXPECT_NEAR(watch.firstSeen(202) - watch.firstSeen(200), 1.1, 0.07);
  EXPECT_NEAR(watch.firstSeen(203) - watch.firstSeen(201), 1.1, 0.07);
  EXPECT_FALSE(game.child(200));
  EXPECT_FALSE(game.child(201));
  ASSERT_TRUE(game.child(202));
  ASSERT_TRUE(game.child(203));
  EXPECT_EQ(game.child(202)->position(), engine::Vec2(167, 140));
  EXPECT_EQ(game.child(203)->position(), engine::Vec2(857, 140));
  EXPECT_TRUE(results->touchListener()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Totals, CountUp,
    testing::Values(
        // units to 5, tens stay 0, hundreds to 1
        CountCase{"total_105", 104, 105, {300, 302}, {7}, 0.5 + 0.5 + 0.1},
        // no units: tens to 1, then the buttons
        CountCase{"total_10", 10, 10, {301}, {6, 8}, 0.5 + 0.1},
        // units only; the hundreds and tens keep their 0
        CountCase{"total_7", 7, 7, {300}, {6, 7}, 0.5 + 0.7},
        // the most a journey brings: hundreds only
        CountCase{"total_600", 595, 600, {302}, {7, 8}, 0.5 + 0.6},
        // tens to 5 and hundreds to 2, units stay 0
        CountCase{"total_250", 248, 250, {301, 302}, {8}, 0.5 + 0.5 + 0.2},
        // all three digits
        CountCase{"total_123", 122, 123, {300, 301, 302}, {}, 0.5 + 0.3 + 0.2 + 0.1}),
    [](const auto& row) { return std::string(row.param.name); });

// Totals no journey reaches (an edited game state): summed without wrapping round, never
// taking saved coins away, and counted up in a few seconds, as 999 at most.
TEST(CountUp, ATotalOutOfReachIsCappedAndCountedInAFewSeconds) {
  struct Case {
    const char* name;
    int finishedGames;
    int earned;
    int savedBefore;
    int savedAfter;
    int shown;
  };
  const Case cases[] = {
      {"two_thousand_million", 5, 2'000'000'000, 1000, 2'020'001'000, 999},
      {"the_largest_int", 0, INT32_MAX, 0, INT32_MAX, 999},
      {"a_few_thousand", 5, 4321, 10, 4321 + 4321 / 100 + 10, 999},
      {"finished_games_far_below_zero", INT32_MIN, 0, 7, INT32_MAX, 999},
      {"a_negative_total", 5, -5000, 300, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game(startingInScene(calendarBaseDrawing(0)));
    dm_write("money", c.savedBefore);
    sceneNum = 20;
    gameSucCount = c.finishedGames;
    moneySum = c.earned;
    game.start(KemoWonderfulScene::createScene());
    EXPECT_EQ(dm_readint("money"), c.savedAfter);
    EXPECT_GE(moneySum, 0);
    auto results = game.layer<KemoWonderfulScene>();
    EXPECT_EQ(results->hundredsDigit() * 100 + results->tensDigit() * 10 + results->unitsDigit(),
              c.shown);
    game.advance(6);
    EXPECT_TRUE(game.child(202)) << "the buttons come within seconds";
    EXPECT_TRUE(game.child(203));
  }
}

// A game result on top of a count that cannot grow further stays at its top.
TEST(Award, CountersAtTheirTopDoNotWrapRound) {
  harness::Game game(startingInScene());
  sceneNum = 5;
  energyFallNum = 0;
  gameSucCount = INT32_MAX;
  moneySum = INT32_MAX - 10;
  game.start(KemoWonderfulScene::createScene());
  EXPECT_EQ(gameSucCount, INT32_MAX);
  EXPECT_EQ(moneySum, INT32_MAX);
}

TEST(CountUp, ButtonsStillComeForANothingTotal) {
  // Out of reach in play (a journey always earns at least 10), but the child
  // must never be left without a way on.
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = 0;
  game.start(KemoWonderfulScene::createScene());
  game.advance(3);
  EXPECT_TRUE(game.child(202));
  EXPECT_TRUE(game.child(203));
  EXPECT_FALSE(game.child(300));
}

TEST(JourneyScreen, PutsTheCountsAndButtonsInTheirPlaces) {
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = 122; // 123: every digit counts
  game.start(KemoWonderfulScene::createScene());

  using results_test::Placement;
  const std::map<int, Placement> expected = {
      {300, {6, 557, 300}}, {301, {6, 512, 300}}, {302, {6, 467, 300}}, {200, {6, 167, 140}},
      {201, {6, 857, 140}}, {202, {6, 167, 140}}, {203, {6, 857, 140}}};
  std::vector<int> tags;
  for (const auto& [tag, placement] : expected) tags.push_back(tag);
  EXPECT_EQ(results_test::firstPlacements(game, tags, 5), expected);
}

} // namespace
