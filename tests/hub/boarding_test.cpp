// The carriage: the skins' pictures, the windows, the seats and the
// passengers who board at random, the exclamation mark, and the launch of the
// next game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>

#include "hub_support.hpp"

namespace {

using engine::Vec2;
using hub_test::endsWith;
using hub_test::played;
using hub_test::runningClass;
using hub_test::shownFile;
using hub_test::visit;
using hub_test::withoutLaunch;

// The tests build a harness game that has not opened the hub, start a visit, and compare the hub's
// nodes and public fields with tables of expected places, scales and pictures. The globals
// platform, basicNumArr and gFirst are set before the scene is created and carry the journey's
// state in; after a launch, basicNumArr and sceneNum carry the outcome out. Random seating and
// windows are covered by repeating visits and collecting what was seen, while one test seeds the
// generator for a chosen draw. Tests that tap the mark first let the clock run past the ten
// seconds for which the map is open.
constexpr int kBackground = 600;
constexpr int kProgressBar = 1;
constexpr int kMapButton = 4;

// Indexed by seat, from 0 at the back near the middle of the screen to 3 in front at its edge. The
// two x values of a seat add up to 1029, as in 374 + 655, so the sides mirror about x = 514.5 and
// not about the screen's middle, 512.
const Vec2 kLeftChairs[4] = {{374, 381}, {295.5f, 330.5f}, {184.5f, 249}, {66, 150}};
const Vec2 kRightChairs[4] = {{655, 381}, {733.5f, 330.5f}, {844.5f, 249}, {963, 150}};
// One scale per seat, shared by the chair on either side and by the passenger sitting on it.
const float kScales[4] = {0.5f, 0.65f, 0.9f, 1.0f};

// Where passenger p sits on seat s of each side.
const Vec2 kLeftPlaces[7][4] = {
    {{431, 432}, {372, 395.5f}, {287, 331}, {174, 241}},
    {{432, 413.5f}, {369, 370}, {269, 295.5f}, {163, 199}},
    {{446, 428}, {385.5f, 390}, {297, 328}, {181, 228}},
    {{446, 423}, {382.5f, 377}, {293.5f, 309}, {191, 219}},
    {{437.5f, 412.5f}, {380, 374}, {302.5f, 308.5f}, {188.5f, 219}},
    {{447.5f, 399}, {390, 352.5f}, {304.5f, 280}, {193.5f, 184.5f}},
    {{418, 415}, {354.5f, 373.5f}, {267, 303}, {155, 208.5f}},
};
// Kept as a table of its own because the sides are not exact mirrors. Passenger 0 gives 431 + 598
// = 1029 on seat 0 but passenger 2 gives 446 + 581 = 1027, and passenger 4 on seat 1 is at y 374
// on the left and 373.5 here.
const Vec2 kRightPlaces[7][4] = {
    {{598, 432}, {657, 395.5f}, {742, 331}, {855, 241}},
    {{598, 413.5f}, {661, 370}, {761, 295.5f}, {867, 199}},
    {{581, 428}, {641.5f, 390}, {730, 328}, {846, 228}},
    {{582.5f, 423}, {646.5f, 377}, {735.5f, 309}, {838, 219}},
    {{592.5f, 412.5f}, {650, 373.5f}, {727.5f, 308.5f}, {841.5f, 219}},
    {{581.5f, 399}, {639, 352.5f}, {724.5f, 280}, {835.5f, 184.5f}},
    {{609, 415}, {672.5f, 373.5f}, {760, 303}, {872, 208.5f}},
};
// Indexed by passenger id, counted from 0, while the digit in the folder name counts from 1. These
// are prefixes without frame number or extension, compared whole with the seated record's
// standbyPrefix.
const char* const kStandby[7] = {
    "qnt1/qnt_standby/qnt_standby",       "zuna2/zuna_standby/zuna_standby",
    "lmr3/lmr_standby/lmr_standby",       "mirel4/mirel_standby/mirel_standby",
    "pello5/pello_standby/pello_standby", "rinka6/rinka_standby/rinka_standby",
    "dobo7/dobo_standby/dobo_standby"};

// The passenger pictures are 150 high at full scale.
constexpr float kPassengerHeight = 150;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One skin with the pictures it should show. The pictures are path endings, because shownFile()
// gives a full path. The name becomes part of the test's name through ByName, so it has to be
// unique and made of letters, digits and underscores.
struct SkinCase {
  const char* name;
  int trainKind;
  const char* background;
  const char* leftChair;
  const char* rightChair;
  const char* barTrainFrame;
  const char* mapTrainFrame;

  // GoogleTest prints a parameter through this operator; without it a failure would show the raw
  // bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const SkinCase& c) { return out << c.name; }
};

class StationSkin : public testing::TestWithParam<SkinCase> {};

// The skin number goes into the store before the visit, so that it is already there when the scene
// chooses its pictures.
TEST_P(StationSkin, UsesThePicturesOfTheTrainInUse) {
  const SkinCase& c = GetParam();
  harness::Game game(withoutLaunch());
  dm_write("trainKind", c.trainKind);
  auto hub = visit(game, 1);
  game.frame(); // the animations show their first frames

  auto background = game.layer<KemoChooseScene>()->getChildByTag<engine::Sprite>(kBackground);
  ASSERT_TRUE(background);
  EXPECT_TRUE(endsWith(shownFile(*background), c.background)) << shownFile(*background);
  EXPECT_EQ(background->position(), Vec2(512, 384));
  // Chairs are found by tag: 300 to 303 on the left and 400 to 403 on the right, with the seat
  // number as the last digit.
  for (int s = 0; s < 4; ++s) {
    auto left = hub->getChildByTag<engine::Sprite>(300 + s);
    auto right = hub->getChildByTag<engine::Sprite>(400 + s);
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(endsWith(shownFile(*left), c.leftChair));
    EXPECT_TRUE(endsWith(shownFile(*right), c.rightChair));
  }
  ASSERT_TRUE(hub->barTrain);
  EXPECT_TRUE(endsWith(shownFile(*hub->barTrain), c.barTrainFrame)) << shownFile(*hub->barTrain);
  ASSERT_TRUE(hub->mapTrain);
  EXPECT_TRUE(endsWith(shownFile(*hub->mapTrain), c.mapTrainFrame)) << shownFile(*hub->mapTrain);
}

// The last row stores a number that has no skin of its own and expects the same files as kind 2,
// which pins down the fallback. The endings keep the skins apart, since a path ending in
// chair1.png does not end in chair.png.
INSTANTIATE_TEST_SUITE_P(
    Skins, StationSkin,
    testing::Values(
        SkinCase{"basic", 0, "game_choose/game_choose_bg.png", "game_choose_left_chair.png",
                 "game_choose_right_chair.png", "scroll_bar_trains/scroll_bar_trains1.png",
                 "map_train/map_train1.png"},
        SkinCase{"starry", 1, "game_choose/game_choose_bg2.png", "game_choose_left_chair1.png",
                 "game_choose_right_chair1.png", "scroll_bar1_trains/scroll_bar1_trains1.png",
                 "map_trains1/map_trains1_1.png"},
        SkinCase{"forest", 2, "game_choose/game_choose_bg3.png", "game_choose_left_chair2.png",
                 "game_choose_right_chair2.png", "scroll_bar2_trains/scroll_bar2_trains1.png",
                 "map_trains2/map_trains2_1.png"},
        SkinCase{"unknown_number", 7, "game_choose/game_choose_bg3.png",
                 "game_choose_left_chair2.png", "game_choose_right_chair2.png",
                 "scroll_bar2_trains/scroll_bar2_trains1.png", "map_trains2/map_trains2_1.png"}),
    hub_test::ByName());

TEST(Station, PlacesTheSeatsTheBarAndTheMapButton) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 0);
  // Later times are counted from this moment. Advancing by entry + 30 - now reaches the thirtieth
  // second of the visit however much time the checks in between have used.
  const double entry = game.now();
  for (int s = 0; s < 4; ++s) {
    auto left = game.child(300 + s);
    auto right = game.child(400 + s);
    EXPECT_EQ(left->position(), kLeftChairs[s]);
    EXPECT_EQ(right->position(), kRightChairs[s]);
    EXPECT_FLOAT_EQ(left->scale(), kScales[s]);
    EXPECT_FLOAT_EQ(right->scale(), kScales[s]);
    // A seat further forward has a higher drawing order, 1 to 4, so that it covers the smaller one
    // behind it.
    EXPECT_EQ(left->localZOrder(), s + 1);
    EXPECT_EQ(right->localZOrder(), s + 1);
  }
  auto mapButton = hub_test::button(hub.get(), kMapButton);
  ASSERT_TRUE(mapButton);
  EXPECT_EQ(mapButton->position(), Vec2(912, 684));
  auto bar = game.child(kProgressBar);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->position(), Vec2(217, 653));
  ASSERT_TRUE(hub->barTrain);
  EXPECT_EQ(hub->barTrain->position(), Vec2(104, 708));
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/bmg2.mp3");

  // The bar train needs the whole minute for its bar.
  game.advance(entry + 30 - game.now());
  // From x = 104 to 194 is 90 points in 30 seconds, or 3 a second, so the tolerance of 1.5 allows
  // for half a second of travel.
  EXPECT_NEAR(hub->barTrain->position().x, 194, 1.5);
  // The range leaves room for the counter's thirtieth step falling on either side of the moment
  // reached.
  EXPECT_GE(hub->legSeconds, 29);
  EXPECT_LE(hub->legSeconds, 30);
}

// Evening is a matter of a whole side: its four windows show the evening picture together or not
// at all. Each visit is sorted into one of three views, and the set must hold all three after 30
// visits.
TEST(Windows, ShowAllThreeViewsOverManyVisitsAndNeverBothEveningSides) {
  harness::Game game(withoutLaunch());
  std::set<std::string> seen;
  for (int visitNumber = 0; visitNumber < 30; ++visitNumber) {
    auto hub = visit(game, 1);
    game.frame();
    int leftEvening = 0, rightEvening = 0, windows = 0;
    for (const auto& child : hub->children()) {
      auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
      // Tag 0 is not enough to tell a window, because passengers on the left side carry it too, so
      // the file name decides. The cast gives null for children that are not sprites, and that has
      // to be tested before the sprite is used. Both sides use the window_left pictures, which is
      // why the side is read from x and the right one must be flipped.
      if (!sprite || child->tag() != 0 || !contains(shownFile(*sprite), "window_left")) continue;
      ++windows;
      const bool right = sprite->position().x > 512;
      EXPECT_EQ(sprite->isFlippedX(), right);
      EXPECT_EQ(sprite->localZOrder(), 1);
      // The conditional yields the counter itself, not a copy, so the increment lands on the side
      // the window belongs to.
      if (contains(shownFile(*sprite), "state2")) ++(right ? rightEvening : leftEvening);
    }
    ASSERT_EQ(windows, 8);
    EXPECT_TRUE(leftEvening == 0 || leftEvening == 4);
    EXPECT_TRUE(rightEvening == 0 || rightEvening == 4);
    EXPECT_FALSE(leftEvening && rightEvening);
    seen.insert(leftEvening ? "left" : rightEvening ? "right" : "none");
    game.advance(1); // the view is drawn from the calendar second
  }
  EXPECT_EQ(seen, (std::set<std::string>{"left", "none", "right"}));
}

// Checks the rules that hold for every draw inside the loop, and the spread of the draws after it.
// A side may be empty, but not both at once.
TEST(Boarding, SeatsDifferentPassengersWhereTheirPlacesAreOverManyDraws) {
  harness::Game game(withoutLaunch());
  // These sets grow over all visits, so that the checks after the loop can demand each seat count
  // from 0 to 3 on both sides and all seven passengers at least once.
  std::set<size_t> leftCounts, rightCounts;
  std::set<int> everyone;
  for (int visitNumber = 0; visitNumber < 40; ++visitNumber) {
    auto hub = visit(game, visitNumber % 5);
    SCOPED_TRACE("visit " + std::to_string(visitNumber));
    const size_t left = hub->leftSeats.size(), right = hub->rightSeats.size();
    leftCounts.insert(left);
    rightCounts.insert(right);
    ASSERT_LE(left, 3u);
    ASSERT_LE(right, 3u);
    ASSERT_GE(left + right, 1u);
    ASSERT_EQ(hub->seatedSprites.size(), left + right);
    ASSERT_EQ(hub->seatedIds.size(), left + right);
    // A set drops repeats, so an equal size proves that no seat was given twice: seats 2, 0, 2
    // would leave a set of two against a count of three.
    EXPECT_EQ(std::set<int>(hub->leftSeats.begin(), hub->leftSeats.end()).size(), left);
    EXPECT_EQ(std::set<int>(hub->rightSeats.begin(), hub->rightSeats.end()).size(), right);
    // Taken over both sides together, since a passenger on the left must not also sit on the
    // right.
    EXPECT_EQ(std::set<int>(hub->seatedIds.begin(), hub->seatedIds.end()).size(), left + right);

    // The sprites, ids and records are parallel lists with the left side first. With two on the
    // left and one on the right, i = 2 is the right side's passenger and its seat is
    // rightSeats[0].
    for (size_t i = 0; i < left + right; ++i) {
      const bool onRight = i >= left;
      const int seat = onRight ? hub->rightSeats[i - left] : hub->leftSeats[i];
      const int id = hub->seatedIds[i];
      everyone.insert(id);
      const auto& sprite = hub->seatedSprites[i];
      // The place depends on who sits there as well as on the seat, so the tables are read by id
      // first and seat second.
      EXPECT_EQ(sprite->position(), onRight ? kRightPlaces[id][seat] : kLeftPlaces[id][seat]);
      EXPECT_FLOAT_EQ(sprite->scale(), kScales[seat]);
      EXPECT_EQ(sprite->localZOrder(), seat + 1);
      EXPECT_EQ(sprite->tag(), onRight ? 2 : 0);
      EXPECT_EQ(hub->seatedRecords[i].standbyPrefix, kStandby[id]);
    }

    // The mark floats over one of them, from the picture's unscaled height.
    ASSERT_TRUE(hub->exclamationMark);
    EXPECT_EQ(hub->exclamationMark->localZOrder(), 10);
    bool overSomebody = false;
    // The mark's passenger is drawn at random, so one match among all of them is enough. The
    // expected height is 150 / 2 + 13 = 88 above the passenger's middle, whatever the seat's
    // scale.
    for (const auto& sprite : hub->seatedSprites) {
      const Vec2 at = sprite->position();
      overSomebody |=
          hub->exclamationMark->position() == Vec2(at.x, at.y + kPassengerHeight / 2 + 13);
    }
    EXPECT_TRUE(overSomebody);
    game.advance(1);
  }
  EXPECT_EQ(leftCounts, (std::set<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(rightCounts, (std::set<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(everyone.size(), 7u);
}

// A generator state from which the next two draws (the seat counts of the
// left and the right side) both seat nobody.
std::array<unsigned short, 3> stateDrawingNobody() {
  // Tries states one after another, with x spread over the two low words and the third word fixed.
  // About one state in 16 fits (1/4 for each side), so the search ends soon although the loop has
  // no bound.
  for (unsigned long x = 1;; ++x) {
    std::array<unsigned short, 3> state = {static_cast<unsigned short>(x & 0xffff),
                                           static_cast<unsigned short>((x >> 16) & 0xffff), 0x1234};
    // seed48 takes a pointer to non-const data, so it gets a copy and the state returned is
    // exactly the one tried.
    std::array<unsigned short, 3> copy = state;
    seed48(copy.data());
    // The second number is drawn only if the first one seats nobody, which keeps the order left,
    // then right. The trial uses up both draws, so the caller has to seed again with the returned
    // state.
    if (lrand48() % 4 == 0 && lrand48() % 4 == 0) return state;
  }
}

// Starts the scene by hand instead of through visit(), because the seeding has to come between
// creating the scene and starting it.
TEST(Boarding, ADrawThatSeatsNobodyIsDrawnAgainUntilSomebodySits) {
  harness::Game game(withoutLaunch());
  std::array<unsigned short, 3> state = stateDrawingNobody();
  platform = 2;
  gFirst = 0;
  auto scene = KemoChooseScene::createScene(false);
  // Nothing may draw a number between this line and the start, or the two zero draws would no
  // longer meet the seat counts.
  seed48(state.data());
  game.start(scene);
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub);
  EXPECT_FALSE(hub->seatedSprites.empty());
  EXPECT_TRUE(hub->exclamationMark);
  EXPECT_EQ(hub->seatedSprites.size(), hub->leftSeats.size() + hub->rightSeats.size());
  EXPECT_EQ(hub->seatedSprites.size(), hub->seatedIds.size());
  // Only the last draw's passengers are in the carriage, each once.
  game.frame(); // the animations show their first frames
  // Counted from the pictures among the hub's children, not from its lists: sprites left over from
  // a discarded draw would be missing in the lists but would raise this number.
  size_t passengers = 0;
  for (const auto& child : hub->children()) {
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
    if (sprite && contains(shownFile(*sprite), "_standby")) ++passengers;
  }
  EXPECT_EQ(passengers, hub->seatedSprites.size());
}

TEST(Boarding, TheMarkSitsHigherOverABackSeatThanTheScaleSuggests) {
  // Over seat 0 (half size) the mark is 13 + 75 above the middle, where the
  // visible top is only 37.5 above it; over seat 3 the gap is exactly 13.
  harness::Game game(withoutLaunch());
  bool sawBack = false, sawFront = false;
  // Which seat the mark chooses is random, so visits go on until both a back and a front seat have
  // turned up, 60 at most. The two checks after the loop fail if either never did.
  for (int visitNumber = 0; visitNumber < 60 && !(sawBack && sawFront); ++visitNumber) {
    auto hub = visit(game, 0);
    for (size_t i = 0; i < hub->seatedSprites.size(); ++i) {
      const auto& sprite = hub->seatedSprites[i];
      const Vec2 at = sprite->position();
      // Passes over the passengers that the mark does not belong to.
      if (hub->exclamationMark->position() != Vec2(at.x, at.y + kPassengerHeight / 2 + 13))
        continue;
      // The bounding box is scaled, unlike the height used for the mark. At half scale the top is
      // 37.5 above the middle and the mark 88, which leaves 50.5 = 13 + 150 / 4.
      const float visibleTop = sprite->boundingBox().maxY();
      const float gap = hub->exclamationMark->position().y - visibleTop;
      // Comparing floats exactly works here because 0.5 and 1.0 have exact binary forms. The seats
      // with 0.65 and 0.9 are left out.
      if (sprite->scale() == 0.5f) {
        sawBack = true;
        EXPECT_FLOAT_EQ(gap, 13 + kPassengerHeight / 4);
      } else if (sprite->scale() == 1.0f) {
        sawFront = true;
        EXPECT_FLOAT_EQ(gap, 13);
      }
    }
    game.advance(1);
  }
  EXPECT_TRUE(sawBack);
  EXPECT_TRUE(sawFront);
}

// The game's number in the order, the sceneNum a launch should set, which is one higher in every
// row, and the class of the scene that should then run.
struct LaunchCase {
  const char* name;
  int game;
  int sceneNum;
  const char* scene;

  friend std::ostream& operator<<(std::ostream& out, const LaunchCase& c) { return out << c.name; }
};

// Only carries the parameter type. The plain tests named StartGame form a separate suite, since
// the instantiated ones run as Games/StartGame.
class StartGame : public testing::TestWithParam<LaunchCase> {};

TEST_P(StartGame, TheMarkLaunchesTheNextGameOfTheOrder) {
  const LaunchCase& c = GetParam();
  harness::Game game(withoutLaunch());
  // The game under test stands in front of 0 and 4, so two rows hold a duplicate, such as {0, 0,
  // 4}. Expecting {0, 4} afterwards shows that the first entry is taken, not every entry of equal
  // value.
  auto hub = visit(game, 1, {c.game, 0, 4});
  game.advance(10.5);
  ASSERT_TRUE(hub->inStation);
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->exclamationMark);
  EXPECT_EQ(sceneNum, c.sceneNum);
  EXPECT_EQ(basicNumArr, (std::vector<int>{0, 4}));
  EXPECT_TRUE(played(game, "trainGame/music/button.mp3", before));
  game.frame();
  EXPECT_EQ(runningClass(game), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Games, StartGame,
                         testing::Values(LaunchCase{"luggage", 0, 1, "KemoFindBagScene"},
                                         LaunchCase{"seats", 1, 2, "KemoFindChairScene"},
                                         LaunchCase{"puzzle", 2, 3, "KemoPuzzleScene"},
                                         LaunchCase{"food", 3, 4, "KemoFindFoodScene"},
                                         LaunchCase{"energy", 4, 5, "KemoEnergyScene"}),
                         hub_test::ByName());

// With an empty order there is no first entry to take, so the tap must change nothing and not even
// play the click.
TEST(StartGame, WithNoGameLeftNothingHappens) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 4, {});
  game.advance(10.5);
  const size_t before = game.audio().size();
  hub_test::tapBox(game, *hub->exclamationMark);
  game.advance(0.5);
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(sceneNum, 0);
  EXPECT_FALSE(played(game, "trainGame/music/button.mp3", before));
}

// Two fingers that both let go before the next frame: the first starts a game,
// the second must not use up the game after it.
void doubleTap(harness::Game& game, const engine::Node& node) {
  const engine::Rect box = node.boundingBox();
  const Vec2 point(box.midX(), box.midY());
  // Both fingers are down before either lifts, and no frame runs in between, so the hub is still
  // the running scene when the second one lets go.
  game.runner().touchBegan(point, 0);
  game.runner().touchBegan(point, 1);
  game.runner().touchEnded(point, 0);
  game.runner().touchEnded(point, 1);
}

// The first release takes game 3 and sets sceneNum to 4. A second launch would take game 0 as
// well, leaving {4} and sceneNum 1.
TEST(StartGame, ADoubleTapOnTheMarkLaunchesOneGameAndKeepsTheRest) {
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 1, {3, 0, 4});
  game.advance(10.5);
  ASSERT_TRUE(hub->inStation);
  const size_t before = game.audio().size();
  doubleTap(game, *hub->exclamationMark);
  EXPECT_EQ(basicNumArr, (std::vector<int>{0, 4}));
  EXPECT_EQ(sceneNum, 4);
  const auto effects = hub_test::effectsSince(game, before);
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "trainGame/music/button.mp3"), 1);
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoFindFoodScene");
}

// No waiting is needed here, because the visit opens with the map. Tag 105 is the stop ahead when
// the platform is 0.
TEST(StartGame, ADoubleTapOnTheMovingLandmarkLaunchesOneGame) {
  harness::Game game(withoutLaunch());
  visit(game, 0, {2, 1, 4});
  ASSERT_TRUE(game.child(105));
  doubleTap(game, *game.child(105));
  EXPECT_EQ(basicNumArr, (std::vector<int>{1, 4}));
  EXPECT_EQ(sceneNum, 3);
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoPuzzleScene");
}

TEST(StartGame, ATapOnTheMarkAfterTheJourneyResultWasCalledLaunchesNothing) {
  // The last leg runs out with passengers still on board; once the map has
  // closed again the mark is back in sight when the journey result is due.
  harness::Game game(withoutLaunch());
  auto hub = visit(game, 4, {3, 0});
  const double entry = game.now();
  // One second past the minute the leg takes, by which time the platform has moved from 4 to 5.
  game.advance(entry + 61 - game.now());
  ASSERT_EQ(platform, 5);
  hub_test::press(game, *hub_test::button(hub.get(), 5));
  hub_test::press(game, *hub_test::button(hub.get(), 622));
  game.advance(entry + 75 - game.now());
  ASSERT_TRUE(hub->inStation);
  ASSERT_TRUE(hub->exclamationMark);
  while (sceneNum != 20 && game.now() < entry + 77) game.frame();
  // The loop goes frame by frame to stop right where sceneNum turns 20. A longer step would run on
  // into the result scene and miss the moment under test.
  ASSERT_EQ(sceneNum, 20);
  ASSERT_EQ(runningClass(game), "KemoChooseScene"); // the switch waits for the next frame
  // The touches go straight to the runner because tapBox() runs a frame afterwards, and that frame
  // would already switch the scene.
  const engine::Rect box = hub->exclamationMark->boundingBox();
  game.runner().touchBegan({box.midX(), box.midY()});
  game.runner().touchEnded({box.midX(), box.midY()});
  EXPECT_EQ(sceneNum, 20);
  EXPECT_EQ(basicNumArr, (std::vector<int>{3, 0}));
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
}

// At platform 0 the house is not the next stop, so tapping it must leave the order of three games
// whole. The mountain then launches game 3, which gives sceneNum 4.
TEST(StartGame, OnTheMapOnlyTheMovingLandmarkLaunches) {
  harness::Game game(withoutLaunch());
  visit(game, 0, {3, 0, 4});
  ASSERT_TRUE(game.child(107));
  hub_test::tapBox(game, *game.child(107)); // the house, still
  EXPECT_EQ(sceneNum, 0);
  EXPECT_EQ(basicNumArr.size(), 3u);
  hub_test::tapBox(game, *game.child(105)); // the mountain, the stop ahead
  EXPECT_EQ(sceneNum, 4);
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoFindFoodScene");
}

} // namespace
