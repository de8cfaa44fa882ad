// The journey through the hub: the order of games, the visits at each
// platform, the leg clock and its time-out, the map train on its legs, the
// end of the route, a new journey's start button and the back key.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>

#include "engine/director.hpp"
#include "hub_support.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace {

using engine::Vec2;
using hub_test::button;
using hub_test::played;
using hub_test::press;
using hub_test::runningClass;
using hub_test::visit;
using hub_test::withoutLaunch;

constexpr int kMapButton = 4;
constexpr int kDressButton = 5;
constexpr int kBarTrain = 2;
constexpr int kMapTrain = 102;
constexpr int kFingerHint = 10001;
constexpr int kShopView = 620;
constexpr int kShopClose = 622;

// Landmark tags by platform: mountain, house, rainbow, deck chair, ferris wheel.
constexpr int kLandmarkTags[5] = {105, 107, 106, 104, 103};
const Vec2 kStopPoints[6] = {{86, 401}, {278, 423}, {507, 547}, {817, 414}, {526, 248}, {773, 128}};

void expectNear(Vec2 actual, Vec2 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

bool landmarkAnimated(const engine::Node& landmark) {
  return landmark.numberOfRunningActions() > 0;
}

TEST(JourneyOrder, IsDrawnAtTheFirstHubAndKeptAcrossVisits) {
  harness::Game game; // the start-up runs the hub, with a new order to draw
  ASSERT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(gFirst, 0);
  std::vector<int> sorted = basicNumArr;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
  const std::vector<int> order = basicNumArr;

  // A later visit in another second draws nothing new.
  game.advance(3);
  game.start(KemoChooseScene::createScene(false));
  EXPECT_EQ(basicNumArr, order);

  // Launching a game takes the first; coming back keeps the rest as it was.
  game.advance(11);
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub->exclamationMark);
  hub_test::tapBox(game, *hub->exclamationMark);
  EXPECT_EQ(basicNumArr, std::vector<int>(order.begin() + 1, order.end()));
  game.advance(1);
  game.start(KemoChooseScene::createScene(false));
  EXPECT_EQ(basicNumArr, std::vector<int>(order.begin() + 1, order.end()));

  // Once the journey has ended, the next hub draws again.
  gFirst = 1;
  basicNumArr.clear();
  game.start(KemoChooseScene::createScene(false));
  EXPECT_EQ(basicNumArr.size(), 5u);
  EXPECT_EQ(gFirst, 0);
}

TEST(HubVisit, SetsSceneNumToZeroAndOpensTheMapOnEveryVisit) {
  harness::Game game(withoutLaunch());
  for (int at = 0; at <= 5; ++at) {
    sceneNum = 3;
    auto hub = visit(game, at);
    EXPECT_EQ(sceneNum, 0) << "platform " << at;
    EXPECT_TRUE(hub->mapShown);
    EXPECT_FALSE(hub->inStation);
    // The stop ahead is the one that moves.
    for (int k = 0; k < 5; ++k) {
      auto landmark = game.child(kLandmarkTags[k]);
      ASSERT_TRUE(landmark) << "platform " << at << " landmark " << k;
      EXPECT_EQ(landmarkAnimated(*landmark), k == at) << "platform " << at << " landmark " << k;
    }
    game.advance(1);
  }
}

TEST(FirstVisit, TheTrainRollsInTheMountainMovesAndTheMapClosesAfterTenSeconds) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 0);
  const double entry = game.now();
  ASSERT_TRUE(hub->mapTrain);
  EXPECT_EQ(hub->mapTrain->position(), Vec2(-60, 401));
  EXPECT_EQ(game.child(kMapTrain), hub->mapTrain);

  game.advance(1.05);
  // On the map at stop 0, then on towards stop 1, reached when the bar train ends its bar.
  expectNear(hub->mapTrain->position(), kStopPoints[0], 1.5f);
  game.advance(entry + 30 - game.now());
  const Vec2 halfway = hub->mapTrain->position();
  EXPECT_GT(halfway.x, 86 + 0.4f * (278 - 86));
  EXPECT_LT(halfway.x, 86 + 0.6f * (278 - 86));

  // The map closed at 10 s; the train kept travelling out of sight.
  EXPECT_TRUE(hub->inStation);
  EXPECT_FALSE(hub->mapShown);
  EXPECT_FALSE(hub->mapTrain->isVisible());
  for (int tag = 100; tag <= 113; ++tag) {
    auto node = game.child(tag);
    if (node) {
      EXPECT_FALSE(node->isVisible()) << "tag " << tag;
    }
  }
  for (int tag : kLandmarkTags) EXPECT_FALSE(game.child(tag)) << "landmark " << tag;
  EXPECT_FALSE(game.child(kDressButton));
  EXPECT_FALSE(hub->veskPicture);
  EXPECT_FALSE(hub->veskAnimation);

  game.advance(entry + 59.9 - game.now());
  expectNear(hub->mapTrain->position(), kStopPoints[1], 3);
  auto bar = game.child(kBarTrain);
  ASSERT_TRUE(bar);
  expectNear(bar->position(), {284, 708}, 1);
}

TEST(FirstVisit, TheMapClosesAtTenSecondsNotBefore) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 0);
  game.advance(9.9);
  EXPECT_TRUE(hub->mapShown);
  game.advance(0.2);
  EXPECT_FALSE(hub->mapShown);
  EXPECT_TRUE(hub->inStation);
}

TEST(FirstVisit, AFingerPointsAtTheMarkUntilItHasOncePlayedToItsEnd) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 0);
  game.advance(10.05);
  ASSERT_TRUE(hub->exclamationMark);
  auto finger = game.child(kFingerHint);
  ASSERT_TRUE(finger);
  const Vec2 mark = hub->exclamationMark->position();
  EXPECT_EQ(finger->position(), Vec2(mark.x + 10, mark.y - 20));
  EXPECT_EQ(finger->localZOrder(), 12);
  EXPECT_FALSE(BasicLayer::firstPlay("chooseShou1First"));

  game.advance(0.5); // two quick passes
  EXPECT_TRUE(BasicLayer::firstPlay("chooseShou1First"));
  EXPECT_EQ(dm_readint("chooseShou1First"), 1);

  // The next closing, and the next run, show no finger.
  press(game, *button(hub.get(), kMapButton));
  game.advance(10.5);
  ASSERT_TRUE(hub->inStation);
  EXPECT_FALSE(game.child(kFingerHint));
  hub = visit(game, 1);
  game.advance(10.5);
  EXPECT_FALSE(game.child(kFingerHint));
}

struct TimeOutCase {
  const char* name;
  int from;

  friend std::ostream& operator<<(std::ostream& out, const TimeOutCase& c) { return out << c.name; }
};

class LegTimeOut : public testing::TestWithParam<TimeOutCase> {};

TEST_P(LegTimeOut, MovesToTheNextPlatformAndReopensTheMap) {
  const TimeOutCase& c = GetParam();
  harness::Game game(withoutLaunch());
  auto hub = visit(game, c.from, {3, 0, 4});
  const double entry = game.now();
  game.advance(59.5);
  EXPECT_EQ(platform, c.from);
  EXPECT_TRUE(hub->inStation);
  const size_t before = game.audio().size();

  game.advance(entry + 60.5 - game.now());
  EXPECT_EQ(platform, c.from + 1);
  EXPECT_TRUE(hub->mapShown);
  EXPECT_FALSE(hub->inStation);
  // Nothing of the order was used up.
  EXPECT_EQ(basicNumArr, (std::vector<int>{3, 0, 4}));
  auto next = game.child(kLandmarkTags[std::min(c.from + 1, 4)]);
  ASSERT_TRUE(next);
  EXPECT_EQ(landmarkAnimated(*next), c.from + 1 <= 4);
  EXPECT_EQ(hub->narrationSet, c.from + 2);
  EXPECT_TRUE(played(game, "trainGame/music/00" + std::to_string(c.from + 3) + "_01.mp3", before));

  ASSERT_TRUE(hub->barTrain);
  if (c.from + 1 <= 4) {
    // A new leg: the bar train starts again and the clock counts from 0.
    EXPECT_LT(hub->barTrain->position().x, 110);
    EXPECT_LE(hub->legSeconds, 1);
    game.advance(10.1);
    EXPECT_TRUE(hub->inStation);
  } else {
    // The end of the route: the train stays at the end of its bar and the result follows.
    EXPECT_EQ(hub->barTrain->position(), Vec2(284, 708));
    game.advance(entry + 74.8 - game.now());
    EXPECT_EQ(runningClass(game), "KemoChooseScene");
    EXPECT_TRUE(hub->mapShown);
    game.advance(0.3);
    EXPECT_EQ(sceneNum, 20);
    EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, LegTimeOut,
                         testing::Values(TimeOutCase{"first_leg", 0}, TimeOutCase{"third_leg", 2},
                                         TimeOutCase{"last_leg", 4}),
                         hub_test::ByName());

TEST(EndOfRoute, SeatsNobodyRunsNoClockAndHandsOverFifteenSecondsAfterTheMapOpened) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 5);
  const double entry = game.now();
  for (int s = 0; s < 4; ++s) {
    EXPECT_TRUE(game.child(300 + s));
    EXPECT_TRUE(game.child(400 + s));
  }
  EXPECT_TRUE(hub->seatedSprites.empty());
  EXPECT_FALSE(hub->exclamationMark);
  EXPECT_FALSE(hub->barTrain);
  EXPECT_FALSE(game.child(kBarTrain));
  ASSERT_TRUE(hub->mapTrain);
  EXPECT_EQ(hub->mapTrain->position(), kStopPoints[5]);
  EXPECT_EQ(hub->narrationSet, 6);

  // The map train takes no tap here; the mascot then waits for its next animation.
  game.advance(3);
  ASSERT_TRUE(hub->veskIdle);
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->mapTrain);
  EXPECT_TRUE(hub->mapShown);
  EXPECT_FALSE(hub->veskIdle);
  EXPECT_FALSE(played(game, "trainGame/music/button.mp3", before));

  game.advance(5);
  EXPECT_EQ(hub->legSeconds, 0);
  EXPECT_EQ(hub->mapTrain->position(), kStopPoints[5]);
  game.advance(entry + 14.9 - game.now());
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  game.advance(0.2);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(sceneNum, 20);
}

TEST(EndOfRoute, ClosingTheShopThereDoesNotPutOffTheResult) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 5);
  const double entry = game.now();
  game.advance(2);
  press(game, *button(hub.get(), kDressButton));
  ASSERT_TRUE(hub->dressOpen);
  game.advance(3);
  press(game, *button(hub.get(), kShopClose));
  EXPECT_FALSE(hub->dressOpen);
  game.advance(entry + 14.9 - game.now());
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  game.advance(0.2);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
}

TEST(EndOfRoute, OpeningTheMapAgainThereDoesNotPutOffTheResult) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 5);
  const double entry = game.now();
  game.advance(1);
  press(game, *button(hub.get(), kDressButton));
  press(game, *button(hub.get(), kShopClose));
  // The shop's close lets the map close 10 s later; the map button opens it again.
  game.advance(entry + 12.5 - game.now());
  ASSERT_TRUE(hub->inStation);
  press(game, *button(hub.get(), kMapButton));
  ASSERT_TRUE(hub->mapShown);
  game.advance(entry + 14.9 - game.now());
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  game.advance(0.2);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(sceneNum, 20);
}

TEST(MapTrain, StandsAtTheStopOfItsLegWhenAVisitBegins) {
  harness::Game game(withoutLaunch());
  for (int at = 1; at <= 5; ++at) {
    auto hub = visit(game, at);
    ASSERT_TRUE(hub->mapTrain);
    EXPECT_EQ(hub->mapTrain->position(), kStopPoints[at]) << "platform " << at;
    EXPECT_EQ(hub->mapTrain->isFlippedX(), at == 3) << "platform " << at;
  }
}

struct ReopenCase {
  const char* name;
  int platform;
  double reopenAt;  // seconds after the visit began
  Vec2 waypoint;    // the next point on the leg
  double reachedAt; // when the train is there
  bool mirrored;

  friend std::ostream& operator<<(std::ostream& out, const ReopenCase& c) { return out << c.name; }
};

class MapTrainReopened : public testing::TestWithParam<ReopenCase> {};

TEST_P(MapTrainReopened, ContinuesFromWhereItIsAndKeepsTheLegTimes) {
  const ReopenCase& c = GetParam();
  harness::Game game(withoutLaunch());
  auto hub = visit(game, c.platform);
  const double entry = game.now();
  game.advance(c.reopenAt - 0.2);
  ASSERT_TRUE(hub->inStation);
  ASSERT_FALSE(hub->mapTrain->isVisible());
  const Vec2 hiddenAt = hub->mapTrain->position();
  EXPECT_NE(hiddenAt, kStopPoints[c.platform]); // it has been moving out of sight

  game.advance(entry + c.reopenAt - game.now());
  press(game, *button(hub.get(), kMapButton));
  ASSERT_TRUE(hub->mapShown);
  EXPECT_TRUE(hub->mapTrain->isVisible());
  // No jump: it carries on from where it was.
  expectNear(hub->mapTrain->position(), hiddenAt, 3);
  EXPECT_EQ(hub->mapTrain->isFlippedX(), c.mirrored);

  game.advance(entry + c.reachedAt - game.now());
  expectNear(hub->mapTrain->position(), c.waypoint, 1.5f);
}

// The leg clock counts whole seconds: reopened at k + 0.5 s, the train is
// timed from k s and reaches each waypoint half a second after its nominal time.
INSTANTIATE_TEST_SUITE_P(
    Legs, MapTrainReopened,
    testing::Values(ReopenCase{"leg1_before_first_waypoint", 1, 12.5, {340, 458}, 20.5, false},
                    ReopenCase{"leg2_between_waypoints", 2, 35.5, {772, 496}, 50.5, false},
                    ReopenCase{"leg3_mirrored", 3, 25.5, {616, 316}, 50.5, true},
                    ReopenCase{"leg4_from_30s", 4, 30.5, {695, 162}, 50.5, false}),
    hub_test::ByName());

TEST(MapTrain, ReachesTheNextStopWhenTheBarTrainEndsItsBar) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 2);
  const double entry = game.now();
  press(game, *button(hub.get(), kMapButton)); // nothing: the map is already open
  game.advance(entry + 59.8 - game.now());
  expectNear(hub->mapTrain->position(), kStopPoints[3], 3);
  expectNear(hub->barTrain->position(), {284, 708}, 1);
}

TEST(NewJourney, WaitsOnTheMapWithTheShopOpenAndNoClock) {
  harness::Game game(withoutLaunch());
  platform = 0;
  gFirst = 0;
  game.start(KemoChooseScene::createScene(true));
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub);
  EXPECT_TRUE(newPersent1);
  EXPECT_TRUE(hub->dressOpen);
  EXPECT_TRUE(game.child(kShopView));
  EXPECT_TRUE(hub->startShown);
  ASSERT_TRUE(hub->startButton);
  EXPECT_EQ(hub->startButton->position(), Vec2(108.5f, 376.5f));
  EXPECT_EQ(hub->startButton->tag(), 0);
  EXPECT_GT(hub->startButton->numberOfRunningActions(), 0u);
  EXPECT_FALSE(hub->mapTrain);
  EXPECT_FALSE(hub->barTrain);
  EXPECT_FALSE(hub->hubListener->isEnabled());
  EXPECT_FALSE(button(hub.get(), kDressButton)->isEnabled());
  EXPECT_FALSE(played(game, "trainGame/music/002_01.mp3"));

  game.advance(30);
  EXPECT_TRUE(hub->mapShown);
  EXPECT_EQ(hub->legSeconds, 0);
  EXPECT_EQ(platform, 0);
}

TEST(NewJourney, CardTapsWaitUntilTheShopHasBeenClosedOnce) {
  harness::Game game(withoutLaunch());
  dm_write("money", 5000);
  platform = 0;
  gFirst = 0;
  game.start(KemoChooseScene::createScene(true));
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_EQ(hub->shopCards.size(), 3u);

  hub_test::tapBox(game, *hub->shopCards[1]);
  EXPECT_EQ(dm_readint("money"), 5000);
  EXPECT_EQ(dm_readint("trainBuyed2"), 0);

  press(game, *button(hub.get(), kShopClose));
  EXPECT_FALSE(hub->dressOpen);
  EXPECT_TRUE(hub->hubListener->isEnabled());
  EXPECT_TRUE(hub->narrationDone);
  ASSERT_TRUE(button(hub.get(), kDressButton)->isEnabled());
  game.advance(12);
  EXPECT_TRUE(hub->mapShown); // no close timer while the start button waits

  press(game, *button(hub.get(), kDressButton));
  ASSERT_TRUE(hub->dressOpen);
  hub_test::tapBox(game, *hub->shopCards[1]);
  EXPECT_EQ(dm_readint("money"), 3000);
  EXPECT_EQ(dm_readint("trainBuyed2"), 1);
  EXPECT_EQ(BasicLayer::getTrainKind(), 1);
}

TEST(NewJourney, TheStartButtonStartsTheJourneyOnlyWhenTheTouchEndsOnIt) {
  harness::Game game(withoutLaunch());
  platform = 0;
  gFirst = 0;
  game.start(KemoChooseScene::createScene(true));
  auto hub = game.layer<KemoChooseScene>();
  press(game, *button(hub.get(), kShopClose));

  // Pressed: the pressed picture, a little higher.
  game.touchBegan(108.5f, 376.5f);
  ASSERT_TRUE(hub->startButton);
  EXPECT_EQ(hub->startButton->position(), Vec2(108.5f, 391.5f));
  EXPECT_TRUE(hub_test::endsWith(hub_test::shownFile(*hub->startButton), "map_start3.png"));
  // Slid off and let go: nothing starts.
  game.touchMoved(400, 600);
  game.touchEnded(400, 600);
  EXPECT_TRUE(newPersent1);
  EXPECT_TRUE(hub->startShown);
  ASSERT_TRUE(hub->startButton);
  EXPECT_EQ(hub->startButton->position(), Vec2(108.5f, 376.5f));
  EXPECT_FALSE(hub->barTrain);

  const size_t before = game.audio().size();
  game.touchBegan(108.5f, 380);
  game.touchEnded(108.5f, 380);
  const double started = game.now();
  EXPECT_FALSE(newPersent1);
  EXPECT_FALSE(hub->startShown);
  EXPECT_FALSE(hub->startButton);
  ASSERT_TRUE(hub->barTrain);
  ASSERT_TRUE(hub->mapTrain);
  expectNear(hub->mapTrain->position(), {-60, 401}, 3); // one frame into its roll-in
  EXPECT_TRUE(played(game, "trainGame/music/002_01.mp3", before));
  game.advance(1.05);
  expectNear(hub->mapTrain->position(), kStopPoints[0], 1.5f);
  game.advance(3);
  EXPECT_GE(hub->legSeconds, 3);
  game.advance(started + 9.9 - game.now());
  EXPECT_TRUE(hub->mapShown);
  game.advance(0.2);
  EXPECT_TRUE(hub->inStation);
}

TEST(NewJourney, TheStartButtonSpringsBackWhenTheTouchEndsInTheShop) {
  harness::Game game(withoutLaunch());
  platform = 0;
  gFirst = 0;
  game.start(KemoChooseScene::createScene(true));
  auto hub = game.layer<KemoChooseScene>();
  press(game, *button(hub.get(), kShopClose));
  press(game, *button(hub.get(), kDressButton));
  ASSERT_TRUE(hub->dressOpen);

  // A finger lands where the start button lies under the shop, and lifts
  // there or at the end of a slide of the list.
  game.touchBegan(108.5f, 376.5f);
  ASSERT_EQ(hub->startButton->position(), Vec2(108.5f, 391.5f));
  game.touchEnded(108.5f, 376.5f);
  game.touchBegan(108.5f, 376.5f);
  game.touchMoved(30, 380);
  ASSERT_TRUE(hub->scrolling);
  game.touchEnded(30, 380);

  press(game, *button(hub.get(), kShopClose));
  ASSERT_TRUE(hub->startButton);
  EXPECT_EQ(hub->startButton->position(), Vec2(108.5f, 376.5f));
  EXPECT_GT(hub->startButton->numberOfRunningActions(), 0u);
  EXPECT_TRUE(newPersent1);
}

TEST(NewJourney, TheNextVisitIsAnOrdinaryOne) {
  harness::Game game(withoutLaunch());
  platform = 0;
  gFirst = 0;
  game.start(KemoChooseScene::createScene(true));
  game.advance(1);
  game.start(KemoChooseScene::createScene(false));
  auto hub = game.layer<KemoChooseScene>();
  EXPECT_FALSE(newPersent1);
  EXPECT_FALSE(hub->startShown);
  EXPECT_FALSE(hub->startButton);
  EXPECT_FALSE(hub->dressOpen);
  EXPECT_TRUE(hub->mapTrain);
  EXPECT_TRUE(hub->barTrain);
}

class AnyKey : public testing::TestWithParam<int> {};

// Whatever key reaches the hub; the platform lets only the back keys through.
void keyHeard(harness::Game& game, int key) {
  engine::Director::instance().eventDispatcher().dispatchKeyReleased(key);
  game.frame();
}

TEST_P(AnyKey, EndsTheGame) {
  harness::Game game(withoutLaunch());
  visit(game, 1);
  EXPECT_FALSE(engine::Director::instance().hasEnded());
  keyHeard(game, GetParam());
  EXPECT_TRUE(engine::Director::instance().hasEnded());
}

INSTANTIATE_TEST_SUITE_P(Keys, AnyKey, testing::Values(27, 'a', 13, 1073742094 /* AC back */));

// In a page there is no way back once the game has ended, so there the hub stays as it was.
TEST_P(AnyKey, OnAPlatformThatCannotQuitLeavesTheHubAsItWas) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1);
  engine::Director::instance().setQuitAllowed(false);
  keyHeard(game, GetParam());
  game.advance(1);
  EXPECT_FALSE(engine::Director::instance().hasEnded());
  EXPECT_EQ(game.layer<KemoChooseScene>(), hub);
}

TEST(KeysThatMeanNothing, LeaveTheHubAsItWas) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1);
  for (const int key : {int{'a'}, engine::kKeyReturn, int{' '}}) game.key(key);
  game.advance(1);
  EXPECT_FALSE(engine::Director::instance().hasEnded());
  EXPECT_EQ(game.layer<KemoChooseScene>(), hub);
  game.key(engine::kKeyBackspace);
  EXPECT_TRUE(engine::Director::instance().hasEnded());
}

TEST(AnyKeyInTheShop, EndsTheGameToo) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 0);
  press(game, *button(hub.get(), kDressButton));
  ASSERT_TRUE(hub->dressOpen);
  game.key(27);
  EXPECT_TRUE(engine::Director::instance().hasEnded());
}

} // namespace
