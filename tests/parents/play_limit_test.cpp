// The daily play limit in virtual time: the train goes to sleep in the depot
// at the right moment, a game in progress ends with its result first, a
// restart on the same day keeps the train asleep, and a new day (or a parent
// through the gate) wakes it. Time in the background does not count.

#include <gtest/gtest.h>

#include <ctime>

#include <algorithm>

#include "energy/energy_support.hpp"
#include "engine/director.hpp"
#include "engine/scene.hpp"
#include "parents_support.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/journey/kemo_depot_scene.hpp"
#include "scenes/journey/play_clock.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/settings.hpp"

namespace {

using namespace parents_test;

// The calendar second of a local time of day on the day of `near`.
int64_t localTime(int64_t near, int hour, int minute, int second) {
  const auto seconds = static_cast<std::time_t>(near);
  std::tm local{};
  localtime_r(&seconds, &local);
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}

const int64_t kMorning = localTime(1'800'000'000, 9, 0, 0);

// A game launched with a limit of `limitMinutes` and `playedSeconds` already played today.
std::unique_ptr<harness::Game> launchWith(int limitMinutes, double playedSeconds,
                                          int64_t calendarBase = kMorning) {
  auto game = std::make_unique<harness::Game>(harness::withoutLaunch(calendarBase));
  learning::openRecord();
  EXPECT_TRUE(settings::save({.playLimitMinutes = limitMinutes}));
  learning::addPlaySeconds(learning::localDay(calendarBase), playedSeconds);
  game->runner().launch(game->app());
  game->frame();
  return game;
}

double storedToday(int64_t calendarBase = kMorning) {
  return learning::playSeconds(learning::localDay(calendarBase));
}

TEST(PlayLimit, ReachedInTheHubTheTrainGoesToSleep) {
  auto game = launchWith(15, 15 * 60 - 30);
  ASSERT_EQ(game->runningClass(), "KemoChooseScene");
  game->advance(29);
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
  game->advance(1.5);
  EXPECT_EQ(game->runningClass(), "KemoDepotScene");
  EXPECT_GE(storedToday(), 15 * 60);
  EXPECT_LT(storedToday(), 15 * 60 + 2);
  EXPECT_TRUE(game->log().contains("the day's play of 15 minutes is over"));
  // The sleeping train says good night and nothing a child does wakes it.
  EXPECT_EQ(game->effectsPlayed().back(), KemoDepotScene::kGoodnightVoice);
  for (const engine::Vec2 at : {engine::Vec2{512, 384}, engine::Vec2{100, 700},
                                engine::Vec2{912, 684}, engine::Vec2{20, 20}}) {
    game->tap(at.x, at.y);
    game->advance(1);
  }
  game->advance(600);
  EXPECT_EQ(game->runningClass(), "KemoDepotScene");
  // Asleep is not play.
  EXPECT_LT(storedToday(), 15 * 60 + 2);
}

TEST(PlayLimit, AGameInProgressEndsAndShowsItsResultFirst) {
  auto game = launchWith(15, 15 * 60 - 5);
  progress::setShouFirst("energyFirst");
  sceneNum = 5; // as the hub launches the energy game
  game->start(KemoEnergyScene::createScene());
  game->advance(20); // the limit passes while the child thinks
  EXPECT_EQ(game->runningClass(), "KemoEnergyScene");
  for (int question = 0; question < 3; ++question) {
    game->advance(energy_test::kTouchesOn);
    energy_test::typeNumber(*game, energy_test::questionOnScreen(*game).answer());
    energy_test::press(*game, energy_test::kConfirm);
    game->advance(energy_test::kBarFill);
  }
  game->advance(1);
  ASSERT_EQ(game->runningClass(), "KemoWonderfulScene");
  game->advance(20);
  EXPECT_EQ(game->runningClass(), "KemoWonderfulScene");
  EXPECT_EQ(gameSucCount, 1);
  EXPECT_GT(moneySum, 0);
  EXPECT_EQ(learning::keptAnswers().size(), 3u);
  // The result's exit leads to the hub, which gives way to the depot.
  game->key();
  game->frame();
  game->frame();
  EXPECT_EQ(game->runningClass(), "KemoDepotScene");
}

TEST(PlayLimit, ARestartOnTheSameDayKeepsTheTrainAsleepAndTheNextDayWakesIt) {
  std::string store;
  {
    auto game = launchWith(30, 30 * 60 + 1);
    EXPECT_EQ(game->runningClass(), "KemoDepotScene");
    store = savedStore(*game);
  }
  {
    auto later = restartOn(store, kMorning + 8 * 3600);
    EXPECT_EQ(later->runningClass(), "KemoDepotScene");
    later->advance(60);
    EXPECT_EQ(later->runningClass(), "KemoDepotScene");
  }
  auto tomorrow = restartOn(store, kMorning + 24 * 3600);
  EXPECT_EQ(tomorrow->runningClass(), "KemoChooseScene");
}

TEST(PlayLimit, LocalMidnightWakesTheSleepingTrain) {
  const int64_t beforeMidnight = localTime(1'800'000'000, 23, 59, 20);
  auto game = launchWith(45, 45 * 60, beforeMidnight);
  ASSERT_EQ(game->runningClass(), "KemoDepotScene");
  game->advance(35);
  EXPECT_EQ(game->runningClass(), "KemoDepotScene");
  game->advance(10);
  game->frame();
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
  EXPECT_LT(journey::playedTodaySeconds(), 10);
}

TEST(PlayLimit, TimeInTheBackgroundDoesNotCount) {
  auto game = launchWith(15, 0);
  game->advance(5);
  game->enterBackground();
  game->advance(3600);
  game->enterForeground();
  game->advance(5);
  EXPECT_NEAR(journey::playedTodaySeconds(), 10, 0.5);
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
}

TEST(PlayLimit, OnlyTheGateLeadsBackFromTheDepot) {
  auto game = launchWith(15, 15 * 60);
  ASSERT_EQ(game->runningClass(), "KemoDepotScene");
  // Through the gate, leaving the limit as it is: the train sleeps on.
  openSettings(*game);
  tapButton(*game, ParentsCorner::kCloseTag);
  game->advance(1);
  EXPECT_EQ(game->runningClass(), "KemoDepotScene");
  // A wrong answer at the gate does nothing either.
  holdCornerButton(*game);
  tapButton(*game, ParentsCorner::kGateChoiceTag + gateChoice(false));
  game->advance(1);
  EXPECT_EQ(game->runningClass(), "KemoDepotScene");
  // A longer limit wakes it.
  openSettings(*game);
  tapButton(*game, ParentsCorner::kPlayLimitTag + 2);
  tapButton(*game, ParentsCorner::kCloseTag);
  game->frame();
  game->frame();
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
}

// The limit comes while the hub waits: between two stops, or at the end of the route with the
// journey's result 15 s away. Either way the coins the child earned are saved, and a restart
// the next day finds them.
TEST(PlayLimit, CoinsEarnedOnTheJourneyAreNeverLostToTheLimit) {
  struct Case {
    const char* name;
    int platform, gameSucCount, moneySum;
    std::vector<int> gamesLeft;
    bool resultFirst;
  };
  const Case cases[] = {
      {"between two stops", 2, 2, 150, {0, 1, 3}, false},
      {"at the end of the route", 5, 5, 250, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string store;
    {
      auto game = launchWith(15, 15 * 60 - 3);
      dm_write("money", 40);
      platform = c.platform;
      gameSucCount = c.gameSucCount;
      moneySum = c.moneySum;
      basicNumArr = c.gamesLeft;
      game->start(KemoChooseScene::createScene(false));
      game->advance(5);
      if (c.resultFirst) {
        // The end of the route is no time between games: the journey's result comes and saves.
        EXPECT_EQ(game->runningClass(), "KemoChooseScene");
        game->advance(11);
        ASSERT_EQ(game->runningClass(), "KemoWonderfulScene");
        EXPECT_EQ(sceneNum, 20);
        EXPECT_GE(dm_readint("money"), 40 + c.moneySum);
        game->key();
        game->frame();
        game->frame();
      }
      ASSERT_EQ(game->runningClass(), "KemoDepotScene");
      EXPECT_EQ(moneySum, 0);
      EXPECT_GE(dm_readint("money"), 40 + c.moneySum);
      store = savedStore(*game);
    }
    const int saved = [&] {
      auto tomorrow = restartOn(store, kMorning + 24 * 3600);
      EXPECT_EQ(tomorrow->runningClass(), "KemoChooseScene");
      return dm_readint("money");
    }();
    EXPECT_GE(saved, 40 + c.moneySum);
    if (!c.resultFirst) {
      EXPECT_EQ(saved, 40 + c.moneySum) << "no bonus before the route's end";
    }
  }
}

// Two minutes before the limit, the train yawns in the corner over whatever is showing and
// says it is nearly bedtime, once; then it goes, and the child plays on.
TEST(PlayLimit, ALittleBeforeTheLimitTheTrainYawnsOnce) {
  struct Case {
    const char* name;
    int limitMinutes;
    double played;
    bool inEnergyGame;
    bool warned;
  };
  const Case cases[] = {
      {"in the hub", 15, 15 * 60 - 125, false, true},
      {"in a game", 15, 15 * 60 - 125, true, true},
      {"without a limit", 0, 15 * 60 - 125, false, false},
      {"long before the limit", 30, 15 * 60 - 125, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto game = launchWith(c.limitMinutes, c.played);
    if (c.inEnergyGame) {
      progress::setShouFirst("energyFirst");
      sceneNum = 5;
      game->start(KemoEnergyScene::createScene());
    }
    auto yawning = [&] {
      const auto scene = engine::Director::instance().runningScene();
      return scene && scene->getChildByTag(journey::kBedtimeTag) != nullptr;
    };
    auto voices = [&] {
      const auto played = game->effectsPlayed();
      return std::count(played.begin(), played.end(), std::string(journey::kBedtimeVoice));
    };
    game->advance(4);
    EXPECT_FALSE(yawning());
    EXPECT_EQ(voices(), 0);
    game->advance(2);
    EXPECT_EQ(yawning(), c.warned);
    EXPECT_EQ(voices(), c.warned ? 1 : 0);
    game->advance(6);
    EXPECT_FALSE(yawning()) << "the yawn leaves with its moment";
    game->advance(100);
    EXPECT_EQ(voices(), c.warned ? 1 : 0);
    EXPECT_EQ(game->runningClass(), c.inEnergyGame ? "KemoEnergyScene" : "KemoChooseScene");
  }
}

// Five perfect games and the journey's result, the train going to sleep after the games
// listed: the money saved in the end, and the total the result counts up to.
struct JourneyEnd {
  int saved = 0;
  int counted = 0;
};

JourneyEnd playJourneySleepingAfter(const std::vector<int>& sleepsAfter) {
  harness::Game game(harness::withoutLaunch(kMorning));
  dm_write("money", 40);
  for (int played = 1; played <= 5; ++played) {
    sceneNum = 5; // a game result of the energy game, without a look at the hint: 100
    energyFallNum = 0;
    platform = played;
    game.start(KemoWonderfulScene::createScene());
    game.advance(1);
    const bool sleeps =
        std::find(sleepsAfter.begin(), sleepsAfter.end(), played) != sleepsAfter.end();
    // Both journeys take the same time, so the bonus is drawn in the same second.
    if (sleeps)
      game.start(KemoDepotScene::createScene());
    else
      game.frame();
    game.advance(1);
  }
  EXPECT_EQ(gameSucCount, 5);
  sceneNum = 20;
  game.start(KemoWonderfulScene::createScene());
  game.advance(8);
  return {dm_readint("money"), moneySum};
}

TEST(Bedtime, TheJourneysBonusAndSavedMoneyAreTheSameWithOrWithoutASleep) {
  const JourneyEnd awake = playJourneySleepingAfter({});
  EXPECT_GE(awake.counted, 505) << "five games of 100 and a bonus of at least 1 %";
  EXPECT_EQ(awake.saved, 40 + awake.counted);
  for (const std::vector<int>& sleeps :
       {std::vector<int>{3}, std::vector<int>{1, 4}, std::vector<int>{1, 2, 3, 4, 5}}) {
    SCOPED_TRACE("sleeps after " + std::to_string(sleeps.size()) + " games");
    const JourneyEnd slept = playJourneySleepingAfter(sleeps);
    EXPECT_EQ(slept.counted, awake.counted) << "the result counts every coin of the journey";
    EXPECT_EQ(slept.saved, awake.saved) << "nothing lost, nothing saved twice";
    EXPECT_EQ(moneySavedAtBedtime, 0);
  }
}

// The limit comes at the end of the route: the journey's result, then the new journey's hub
// gives way to the depot. When the parent lets the child play on, that new journey waits with
// its start button and its shop, as a new journey always does.
TEST(Bedtime, AWakeAtTheRoutesEndShowsTheStartAndOpensTheShop) {
  auto game = launchWith(15, 15 * 60 - 3);
  platform = 5;
  gameSucCount = 5;
  moneySum = 250;
  basicNumArr = {};
  game->start(KemoChooseScene::createScene(false));
  game->advance(16);
  ASSERT_EQ(game->runningClass(), "KemoWonderfulScene");
  game->key(); // as the dress-up button does: a new journey, with the shop
  game->frame();
  game->frame();
  ASSERT_EQ(game->runningClass(), "KemoDepotScene");

  openSettings(*game);
  tapButton(*game, ParentsCorner::kPlayLimitTag + 2);
  tapButton(*game, ParentsCorner::kCloseTag);
  game->frame();
  game->frame();
  ASSERT_EQ(game->runningClass(), "KemoChooseScene");
  game->advance(1);
  auto hub = game->layer<KemoChooseScene>();
  EXPECT_TRUE(newPersent1);
  EXPECT_TRUE(hub->startShown);
  EXPECT_TRUE(hub->startButton);
  EXPECT_TRUE(hub->dressOpen) << "the shop is open";
}

TEST(PlayLimit, WithoutALimitPlayIsCountedButNeverStopped) {
  auto game = launchWith(0, 3 * 3600);
  game->advance(30);
  EXPECT_EQ(game->runningClass(), "KemoChooseScene");
  EXPECT_NEAR(journey::playedTodaySeconds(), 3 * 3600 + 30, 0.5);
}

} // namespace
