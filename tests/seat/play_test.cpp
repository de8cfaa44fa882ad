// Playing the seat game through: three passengers in their order, three
// different seats, each passenger staying in its seat, the pace of a question,
// and the hand-over to the results screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <utility>

#include "scenes/results/kemo_wonderful_scene.hpp"
#include "seat_support.hpp"

namespace {

using namespace seat_test;

// Where a passenger sits and how far forward its row is, by where its seat's number stands.
struct SitPlace {
  engine::Vec2 sit;
  // No seat row uses -1, so a place left at its default cannot match a table entry's depth.
  int z = -1;
};
// The lookup needs an exact match: a number at (402, 221) gives the sit point (402, 261) and depth
// 4. The lower a row's y, the higher its z, so nearer rows are drawn over those behind.
SitPlace sitPlaceOf(engine::Vec2 number) {
  const struct {
    engine::Vec2 number;
    SitPlace place;
  } seats[] = {{{202, 221}, {{202, 261}, 4}}, {{402, 221}, {{402, 261}, 4}},
               {{292, 401}, {{292, 421}, 2}}, {{492, 401}, {{492, 421}, 2}},
               {{382, 571}, {{382, 591}, 0}}, {{582, 571}, {{582, 591}, 0}}};
  for (const auto& seat : seats)
    if (seat.number == number) return seat.place;
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and the caller goes on with a default place.
  ADD_FAILURE() << "no seat with its number at " << number.x << "," << number.y;
  return {};
}

// The pictures of a seated passenger at the point: its last sit-down frame under its first.
void expectSeated(const harness::Game& game, const SitPlace& place, const std::string& name) {
  auto scene = game.layer<KemoFindChairScene>();
  ASSERT_TRUE(scene);
  std::vector<std::string> shown;
  for (const auto& node : scene->children()) {
    // Exact comparison keeps passengers in other seats out, and the seat's own number too, since
    // it stands 20 or 40 below the sit point.
    if (node->position() != place.sit) continue;
    EXPECT_EQ(node->localZOrder(), place.z);
    shown.push_back(pictureOf(node.get()));
  }
  // This leaves only the helper, not the calling test, and keeps the two index reads below within
  // bounds.
  ASSERT_EQ(shown.size(), 2u) << name;
  // The list keeps the order of the scene's children, which is drawing order, so index 0 lies
  // under index 1.
  EXPECT_TRUE(endsWith(shown[0], "chair_" + name + "_right15.png")) << shown[0];
  EXPECT_TRUE(endsWith(shown[1], "chair_" + name + "_right1.png")) << shown[1];
}

struct RangeCase {
  const char* name;
  int lowestSeat;
};

// Failures name the case.
void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class PlayThrough : public testing::TestWithParam<RangeCase> {};

TEST_P(PlayThrough, ThreeRightSeatsSitEveryPassengerAndOpenTheResults) {
  const RangeCase& c = GetParam();
  // The lowest seat is 1 + 2 * (draw % 3), so only 1, 3 and 5 can be found; any other wish would
  // run through all the seconds and fail.
  const int64_t base = baseWhere([&](const Draw& d) { return d.lowestSeat == c.lowestSeat; });
  harness::Game game(startingOn(base));
  platform = 2;
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);

  std::vector<int> seatsShown;
  for (int n : scene->seatNumberList()) {
    ASSERT_TRUE(game.child(n)) << "seat number " << n;
    seatsShown.push_back(n);
  }
  std::vector<int> expectedSeats;
  // Six seats in a row: a lowest seat of 3 expects 3 to 8, in ascending order as the scene lists
  // them.
  for (int n = c.lowestSeat; n < c.lowestSeat + 6; ++n) expectedSeats.push_back(n);
  EXPECT_EQ(seatsShown, expectedSeats);

  const char* order[] = {"lumiro", "mirel", "quennet"};
  std::set<int> answered;
  std::vector<std::pair<SitPlace, std::string>> seated;
  for (int question = 0; question < 3; ++question) {
    SCOPED_TRACE(order[question]);
    ASSERT_TRUE(scene->passengerPicture());
    EXPECT_EQ(scene->passengerPicture()->position(), kHome);
    EXPECT_NE(pictureOf(scene->passengerPicture().get())
                  .find(std::string("chair_") + order[question] + "_standby"),
              std::string::npos);
    // Read before the drag, because currentAnswer moves on to another sum once the next passenger
    // is asked about.
    const int answer = scene->currentAnswer();
    const ShownSum shown = sumShown(game);
    // The second addend may have two digits: 0 + 10 shows 1 under tag 103 and 0 under tag 107,
    // which sumShown joins to 10.
    EXPECT_EQ(shown.first + shown.second, answer);
    EXPECT_TRUE(answered.insert(answer).second) << "seat " << answer << " asked twice";
    EXPECT_GE(answer, c.lowestSeat);
    EXPECT_LE(answer, c.lowestSeat + 5);

    const SitPlace place = sitPlaceOf(seatOf(game, answer));
    answerRight(game);
    EXPECT_EQ(timesPlayed(game, kStarSound), static_cast<size_t>(question + 1));
    EXPECT_FALSE(game.child(100)) << "the sum goes with the passenger";
    seated.push_back({place, order[question]});
    // After the first two answers 1.6 seconds takes the game past the sit-down. After the third,
    // the end of the sit-down opens the results, so the wait stops at 1.45 while the seat scene is
    // still there to be inspected.
    game.advance(question < 2 ? 1.6 : 1.45);
    // Everyone seated so far stays in their seat.
    for (size_t i = 0; i + 1 < seated.size(); ++i)
      expectSeated(game, seated[i].first, seated[i].second);
    // The newest passenger is checked only here, as the loop above leaves it out: the third one is
    // still sitting down at 1.45 seconds. The extra 0.5 lets the next passenger reach home before
    // the next round.
    if (question < 2) {
      expectSeated(game, place, order[question]);
      game.advance(0.5);
    }
  }
  game.advance(0.1);
  // The hand-over only asks for the results scene; it takes over on the following frame.
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 3);
  EXPECT_EQ(chairFallNum, 0);
  EXPECT_EQ(game.log().count("游戏结束"), 1u);
  EXPECT_EQ(timesPlayed(game, kWrongSound), 0u);
  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->starCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(EverySeatRange, PlayThrough,
                         testing::Values(RangeCase{"one_to_six", 1}, RangeCase{"three_to_eight", 3},
                                         RangeCase{"five_to_ten", 5}),
                         [](const auto& row) { return std::string(row.param.name); });

// Every seated passenger leaves its seat's number in sight: the number is drawn over the
// passenger's pictures, whichever row the seat is in.
TEST(PlayThrough, ASeatedPassengerLeavesItsSeatNumberInSight) {
  harness::Game game(startingOn(1'800'000'000));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  std::vector<std::pair<int, SitPlace>> seated;
  for (int question = 0; question < 3; ++question) {
    const int answer = scene->currentAnswer();
    seated.push_back({answer, sitPlaceOf(seatOf(game, answer))});
    answerRight(game);
    game.advance(question < 2 ? 1.6 : 1.45);
    // Taken after the advance, which changes the children, so the iterators below all belong to
    // the list as it now stands.
    const auto& drawn = scene->children(); // in drawing order
    for (const auto& [number, place] : seated) {
      SCOPED_TRACE("seat " + std::to_string(number));
      const auto numberAt =
          std::find_if(drawn.begin(), drawn.end(), [&, number = number](const auto& node) {
            // The tag alone is not enough, because the pointing finger has tag 10 as well and
            // could be taken for seat ten.
            return node->tag() == number &&
                   endsWith(pictureOf(node.get()), "find_chair_" + std::to_string(number) + ".png");
          });
      ASSERT_NE(numberAt, drawn.end());
      int passengerPictures = 0;
      for (auto at = drawn.begin(); at != drawn.end(); ++at) {
        if ((*at)->position() != place.sit) continue;
        ++passengerPictures;
        // Position in the list is drawing order, so an earlier iterator means drawn underneath.
        EXPECT_LT(at, numberAt) << "the passenger is drawn over its number";
      }
      // Without this the loop would pass with no passenger at the seat. The count is not fixed at
      // two because the third is still sitting down when it is looked at.
      EXPECT_GE(passengerPictures, 1);
    }
    if (question < 2) game.advance(0.5);
  }
}

TEST(PlayThrough, WrongSeatsOnTheWayCostAStarButTheGameStillEndsAfterThreePassengers) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  for (int question = 0; question < 3; ++question) {
    // One, two and then three misses add up to the 6 expected in chairFallNum, which still leaves
    // two stars.
    for (int miss = 0; miss < question + 1; ++miss) {
      carryPassengerTo(game, seatOf(game, wrongSeat(*scene)));
      // The passenger must be home again before the next drag, which begins at kHome and would
      // otherwise pick up nothing.
      game.advance(0.6);
    }
    answerRight(game);
    game.advance(2.1);
  }
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(chairFallNum, 6);
  EXPECT_EQ(platform, 1);
  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->starCount(), 2);
}

// Game time of a question's steps, from the start of the scene.
TEST(Pace, APassengerWalksInForHalfASecondAndTheNextComesWhenTheSitDownEnds) {
  harness::Game game(startingOn(kAnyBase));
  // Set up by hand because startAsked would already run past the walk that is measured here.
  sceneNum = 2;
  game.start(KemoFindChairScene::createScene());
  auto scene = game.layer<KemoFindChairScene>();
  ASSERT_TRUE(scene);
  const auto& audio = engine::AudioEngine::instance();
  EXPECT_EQ(audio.currentMusic(), "trainGame/music/bmg2.mp3");
  EXPECT_EQ(timesPlayed(game, "trainGame/music/009.mp3"), 1u);
  EXPECT_FALSE(scene->touchListener()->isEnabled());

  game.advance(0.25);
  ASSERT_TRUE(scene->passengerPicture());
  // An even walk from x 1124 to 852 would be near 988 by now; the margins accept 902 to 1074, so a
  // passenger still at either end fails.
  const float halfway = scene->passengerPicture()->position().x;
  EXPECT_GT(halfway, kHome.x + 50);
  EXPECT_LT(halfway, 1124 - 50);
  EXPECT_FALSE(game.child(100)) << "no sum while walking";
  EXPECT_FALSE(scene->touchListener()->isEnabled());

  game.advance(0.35);
  EXPECT_EQ(scene->passengerPicture()->position(), kHome);
  EXPECT_TRUE(game.child(100));
  EXPECT_TRUE(scene->touchListener()->isEnabled());

  const int answer = scene->currentAnswer();
  answerRight(game);
  EXPECT_FALSE(scene->touchListener()->isEnabled());
  // The scene lets go of its passenger picture at once, though the sit-down is still playing, so
  // tests that follow a passenger must fetch the picture before answering.
  EXPECT_FALSE(scene->passengerPicture());
  game.advance(1.3);
  EXPECT_FALSE(scene->passengerPicture()) << "still sitting down";
  // Together with the check at 1.3 seconds this places the next passenger's start between 1.3 and
  // 1.7 seconds after the answer.
  game.advance(0.4);
  ASSERT_TRUE(scene->passengerPicture()) << "the next passenger is on its way";
  EXPECT_GT(scene->passengerPicture()->position().x, kHome.x);
  EXPECT_EQ(scene->sumsToAsk().size(), 2u);
  game.advance(0.5);
  EXPECT_EQ(scene->passengerPicture()->position(), kHome);
  EXPECT_NE(scene->currentAnswer(), answer);
  EXPECT_TRUE(scene->touchListener()->isEnabled());
}

// Each passenger's joy at the right seat leaves with its moment: the ended sit-down stays
// under the seated picture and looks just like it, passenger after passenger, so nothing of
// the cheering (a "YAY", raised arms) is left showing around the seat.
TEST(Pace, ARightSeatsJoyLeavesWithItsMoment) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  // Renders first, so that visibility changes made since the last frame count, then samples the
  // centre of each of the 1024 x 768 pixels.
  auto canvas = [&game] {
    game.runner().renderFrame();
    std::vector<uint32_t> pixels;
    for (float y = 0.5f; y < 768; y += 1)
      for (float x = 0.5f; x < 1024; x += 1) pixels.push_back(game.runner().pixelAt({x, y}));
    return pixels;
  };
  // Nodes in neither list keep their state, so two canvases taken after swapping the lists can
  // differ only through these pictures.
  auto showOnly = [](const std::vector<engine::NodePtr>& shown,
                     const std::vector<engine::NodePtr>& hidden) {
    for (const auto& node : shown) node->setVisible(true);
    for (const auto& node : hidden) node->setVisible(false);
  };
  // The third passenger is left out: by 1.6 seconds after its answer the results have replaced the
  // scene.
  for (int question = 0; question < 2; ++question) {
    SCOPED_TRACE(question);
    answerRight(game);
    game.advance(1.6);
    std::vector<engine::NodePtr> endedSitDowns, seated;
    for (const auto& node : scene->children()) {
      // The ending with ".png" keeps the two apart: "_right15.png" does not end with
      // "_right1.png".
      if (endsWith(pictureOf(node.get()), "_right15.png")) endedSitDowns.push_back(node);
      if (endsWith(pictureOf(node.get()), "_right1.png")) seated.push_back(node);
    }
    ASSERT_EQ(endedSitDowns.size(), static_cast<size_t>(question + 1));
    ASSERT_EQ(seated.size(), endedSitDowns.size());
    showOnly(endedSitDowns, seated);
    const auto sitDownsAlone = canvas();
    showOnly(seated, endedSitDowns);
    const auto seatedAlone = canvas();
    // Both sets are made visible again before the game goes on; the empty list means nothing is
    // hidden.
    showOnly(seated, {});
    showOnly(endedSitDowns, {});
    size_t differing = 0;
    // Each comparison adds 0 or 1, so the sum is the number of differing pixels.
    for (size_t i = 0; i < seatedAlone.size(); ++i) differing += seatedAlone[i] != sitDownsAlone[i];
    EXPECT_EQ(differing, 0u) << "pixels an ended sit-down shows of its own";
    game.advance(0.5);
  }
}

TEST(Leaving, UnloadsTheGamesSoundsAndStopsTheMusic) {
  harness::Game game(startingOn(kAnyBase));
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  for (int question = 0; question < 3; ++question) {
    answerRight(game);
    game.advance(2.1);
  }
  game.frame();
  ASSERT_EQ(runningClass(game), "KemoWonderfulScene");
  std::vector<std::string> unloaded;
  bool musicStopped = false;
  for (const auto& request : game.audio()) {
    if (request.kind == engine::AudioRequest::Kind::UnloadEffect) unloaded.push_back(request.path);
    if (request.kind == engine::AudioRequest::Kind::StopMusic) musicStopped = true;
  }
  // The background music file is expected among the unloaded effects too, apart from the separate
  // request that stops it. The order of the requests is not checked.
  for (const char* effect :
       {"trainGame/music/bmg2.mp3", "trainGame/music/009.mp3", kStarSound, kWrongSound})
    EXPECT_NE(std::find(unloaded.begin(), unloaded.end(), effect), unloaded.end()) << effect;
  EXPECT_TRUE(musicStopped);
}

} // namespace

namespace {

using namespace seat_test;

TEST(MissingArt, ASitDownThatCannotBeLoadedIsLoggedAndTheNextPassengerStillComes) {
  const std::string sitDown =
      "trainGame/find_chair/find_chair_lumiro/chair_lumiro_right/chair_lumiro_right1.png";
  harness::Game game(startingOn(kAnyBase));
  // Must come before the scene starts and stay alive to the end of the test, since the file is
  // missing only while this object exists.
  PackWithout pack({sitDown});
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  answerRight(game);
  EXPECT_TRUE(game.log().contains("image not found :" + sitDown));
  game.advance(1.3);
  EXPECT_FALSE(scene->passengerPicture()) << "the pause of the sit-down is kept";
  // 1.3 + 0.8 is the same 2.1 seconds a normal question takes, so missing art must not change the
  // pace.
  game.advance(0.8);
  ASSERT_TRUE(scene->passengerPicture());
  EXPECT_EQ(scene->passengerPicture()->position(), kHome);
  EXPECT_NE(pictureOf(scene->passengerPicture().get()).find("chair_mirel_standby"),
            std::string::npos);
  // Lumiro has left the count although its sit-down could not be shown; mirel, now waiting at
  // home, is still in it.
  EXPECT_EQ(scene->passengersToCome(), 2u);
}

} // namespace
