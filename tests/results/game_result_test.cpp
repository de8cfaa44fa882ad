// The game result screen: the award for each game, the stars one after the
// other with their bursts, the opening sparkle and the OK button's arrival.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "engine/audio.hpp"
#include "engine/particles.hpp"
#include "results_support.hpp"
#include "store/game_state.hpp"

namespace {

using results_test::startingInScene;
using results_test::TagWatch;

// Checks the game result screen from the award to the looping OK button. The finished scene's
// number and mistake counter are written to the globals before the scene starts; stars, money and
// the game count are then read at once, while stars, bursts and buttons are followed over
// simulated time by their tags. Some tests edit the art pack so that bursts never end or a file
// cannot be loaded, which has to be done before the scene starts. The last test compares rendered
// pixels, because an empty star place has no node of its own.
struct AwardCase {
  const char* name;
  int scene;
  int bag, chair, puzzle, food, energy;
  int stars;
  int award;
};

void PrintTo(const AwardCase& c, std::ostream* out) { *out << c.name; }

class Award : public testing::TestWithParam<AwardCase> {};

// The values are read without advancing time, so the award must be complete on entry and may not
// wait for the star animation.
TEST_P(Award, FollowsTheFinishedGamesCounter) {
  const AwardCase& c = GetParam();
  harness::Game game(startingInScene());
  sceneNum = c.scene;
  bagFallNum = c.bag;
  chairFallNum = c.chair;
  puzzleNum = c.puzzle;
  foodFallNum = c.food;
  energyFallNum = c.energy;
  // A start above zero shows that the award is added to the money and does not replace it.
  moneySum = 40;
  gameSucCount = 1;

  game.start(KemoWonderfulScene::createScene());

  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);
  EXPECT_EQ(results->starCount(), c.stars);
  EXPECT_EQ(moneySum, 40 + c.award);
  // The game count rises by one in every row, including those whose scene number brings no stars
  // or money.
  EXPECT_EQ(gameSucCount, 2);
  // The counters are only read here; the exits clear them.
  EXPECT_EQ(bagFallNum, c.bag);
  EXPECT_EQ(energyFallNum, c.energy);
}

constexpr int kAll = 4; // every counter set, to show none of them matters

// A clean row sets every counter except the game's own, and a wrong row sets only its own, so
// reading another game's counter shows up. The puzzle allows up to 30 before it drops from 100 to
// 50, hence the rows for 30 and 31. Scenes 0 and 6 to 9 give nothing, whatever the counters hold.
INSTANTIATE_TEST_SUITE_P(
    EveryScene, Award,
    testing::Values(AwardCase{"none_clean", 0, 0, 0, 0, 0, 0, 0, 0},
                    AwardCase{"none_counters", 0, kAll, kAll, kAll, kAll, kAll, 0, 0},
                    AwardCase{"bag_clean", 1, 0, kAll, kAll, kAll, kAll, 3, 100},
                    AwardCase{"bag_wrong", 1, 1, 0, 0, 0, 0, 2, 50},
                    AwardCase{"chair_clean", 2, kAll, 0, kAll, kAll, kAll, 3, 100},
                    AwardCase{"chair_wrong", 2, 0, 2, 0, 0, 0, 2, 50},
                    AwardCase{"puzzle_clean", 3, kAll, kAll, 0, kAll, kAll, 3, 100},
                    AwardCase{"puzzle_30", 3, 0, 0, 30, 0, 0, 3, 100},
                    AwardCase{"puzzle_31", 3, 0, 0, 31, 0, 0, 2, 50},
                    AwardCase{"food_clean", 4, kAll, kAll, kAll, 0, kAll, 3, 100},
                    AwardCase{"food_wrong", 4, 0, 0, 0, 3, 0, 2, 50},
                    AwardCase{"energy_clean", 5, kAll, kAll, kAll, kAll, 0, 3, 100},
                    AwardCase{"energy_hint", 5, 0, 0, 0, 0, 1, 2, 50},
                    AwardCase{"six_clean", 6, 0, 0, 0, 0, 0, 0, 0},
                    AwardCase{"six_counters", 6, kAll, kAll, kAll, kAll, kAll, 0, 0},
                    AwardCase{"seven_clean", 7, 0, 0, 0, 0, 0, 0, 0},
                    AwardCase{"seven_counters", 7, kAll, kAll, kAll, kAll, kAll, 0, 0},
                    AwardCase{"eight_clean", 8, 0, 0, 0, 0, 0, 0, 0},
                    AwardCase{"eight_counters", 8, kAll, kAll, kAll, kAll, kAll, 0, 0},
                    AwardCase{"nine_clean", 9, 0, 0, 0, 0, 0, 0, 0},
                    AwardCase{"nine_counters", 9, kAll, kAll, kAll, kAll, kAll, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The coins won come as coins in a row under the stars, popping in one after the other.
TEST(Award, ShowsTheCoinsWonAsARowOfCoins) {
  struct Case {
    int bagMistakes;
    size_t coins;
  };
  // On this screen a coin stands for 10, so an award of 100 shows ten coins and one of 50 shows
  // five.
  for (const Case c : {Case{0, 10}, Case{1, 5}}) {
    harness::Game game(startingInScene());
    sceneNum = 1;
    bagFallNum = c.bagMistakes;
    game.start(KemoWonderfulScene::createScene());
    auto row = game.child(450);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->children().size(), c.coins);
    // All coins are children of the row from the start and are only hidden, so the number of
    // children says nothing about how far the popping has got.
    auto shown = [&] {
      size_t visible = 0;
      for (const auto& coin : row->children()) visible += coin->isVisible();
      return visible;
    };
    EXPECT_EQ(shown(), 0u);
    game.advance(0.13);
    EXPECT_EQ(shown(), 1u);
    // Allows 0.12 s for each coin, so ten coins must be out after 0.13 + 1.2 = 1.33 s and five
    // after 0.73 s.
    game.advance(0.12 * static_cast<double>(c.coins));
    EXPECT_EQ(shown(), c.coins);
    // Centred under the stars, 44 apart, between the stars and the word.
    const auto& first = row->children().front()->position();
    const auto& last = row->children().back()->position();
    EXPECT_FLOAT_EQ((first.x + last.x) / 2, 512);
    // Ten coins span 9 * 44 = 396, from 314 to 710; five span 176, from 424 to 600.
    EXPECT_FLOAT_EQ(last.x - first.x, 44.0f * static_cast<float>(c.coins - 1));
    EXPECT_FLOAT_EQ(first.y, 390);
  }
  harness::Game game(startingInScene());
  sceneNum = 0; // no game finished: no award and no coins
  game.start(KemoWonderfulScene::createScene());
  EXPECT_FALSE(game.child(450));
}

TEST(Award, JourneyResultCountsNoGameAndAwardsNoStars) {
  harness::Game game(startingInScene(results_test::calendarBaseDrawing(0)));
  sceneNum = 20;
  // Five finished games add no bonus for missing games, so the draw alone changes the money: 300 +
  // 300 * 1 / 100 = 303.
  gameSucCount = 5;
  moneySum = 300;
  bagFallNum = 0;

  game.start(KemoWonderfulScene::createScene());

  EXPECT_EQ(game.layer<KemoWonderfulScene>()->starCount(), 0);
  EXPECT_EQ(gameSucCount, 5);
  EXPECT_EQ(moneySum, 303); // only the lucky 1 percent, no game award
  EXPECT_FALSE(game.child(100));
}

// The third star is left out only in the row with bag mistakes; the rows whose scene number brings
// no award still run all three.
struct ChainCase {
  const char* name;
  int scene;
  int bagWrong;
  bool thirdStar;
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class StarChain : public testing::TestWithParam<ChainCase> {};

TEST_P(StarChain, RunsStarByStarToTheLoopingOkButton) {
  const ChainCase& c = GetParam();
  harness::Game game(startingInScene());
  sceneNum = c.scene;
  bagFallNum = c.bagWrong;
  game.start(KemoWonderfulScene::createScene());
  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);

  // The watch notes when each tag first appears, so time has to pass through it and not through
  // the game while the order matters.
  TagWatch watch(game);
  watch.advance(2.0);
  // Each star waits for the one before.
  ASSERT_TRUE(watch.seen(100));
  ASSERT_TRUE(watch.seen(101));
  EXPECT_LT(watch.firstSeen(100), watch.firstSeen(101));
  EXPECT_EQ(watch.seen(102), c.thirdStar);
  // The third burst goes off whether or not the third star is drawn.
  EXPECT_TRUE(watch.seen(502));
  EXPECT_TRUE(watch.seen(503));
  // The second burst may appear in the same frame as its star, so equal times are accepted here;
  // the third burst must come strictly later.
  EXPECT_GT(watch.firstSeen(502), watch.firstSeen(101) - 1e-9);
  EXPECT_GT(watch.firstSeen(503), watch.firstSeen(502));

  const auto played = game.effectsPlayed();
  const auto stars =
      std::count(played.begin(), played.end(), std::string("trainGame/music/star.mp3"));
  // The third burst makes no star sound of its own, so two stars give two sounds although all the
  // bursts are seen.
  EXPECT_EQ(stars, c.thirdStar ? 3 : 2);

  // The mascot, then the OK intro; touches stay off until the OK button loops.
  for (int frames = 0; frames < 300 && !game.child(210); ++frames)
    watch.advance(results_test::kFrame);
  ASSERT_TRUE(watch.seen(103));
  ASSERT_TRUE(watch.seen(210));
  EXPECT_LT(watch.firstSeen(103), watch.firstSeen(210));
  // The loop above stops as soon as the intro exists, so this looks at touches while the intro is
  // still playing.
  EXPECT_FALSE(results->touchListener()->isEnabled());

  watch.advance(1.5);
  ASSERT_TRUE(game.child(211));
  EXPECT_FALSE(game.child(210)); // the intro makes way for the loop
  EXPECT_TRUE(results->touchListener()->isEnabled());
  EXPECT_EQ(game.child(211)->position(), engine::Vec2(857, 140));
  // The looping button keeps going.
  const auto loopingActions = game.child(211)->numberOfRunningActions();
  game.advance(3);
  EXPECT_EQ(game.child(211)->numberOfRunningActions(), loopingActions);
  EXPECT_GT(loopingActions, 0u);
}

INSTANTIATE_TEST_SUITE_P(Stars, StarChain,
                         testing::Values(ChainCase{"three", 1, 0, true},
                                         ChainCase{"two", 1, 2, false},
                                         ChainCase{"no_award", 0, 0, true},
                                         ChainCase{"beyond_games", 7, 0, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StarChain, StartsWithTheSoundsAndPictures) {
  harness::Game game(startingInScene());
  sceneNum = 2;
  game.start(KemoWonderfulScene::createScene());

  // The match is exact and in order, and the star sound is already in it because the first star is
  // placed on entry.
  EXPECT_THAT(game.effectsPlayed(),
              testing::ElementsAre("trainGame/music/038.mp3", "trainGame/music/star.mp3"));
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "trainGame/music/good.mp3");
  ASSERT_FALSE(game.audio().empty());
  // The music is the last audio request made on entry, and it is played once without looping.
  const auto& music = game.audio().back();
  EXPECT_EQ(music.kind, engine::AudioRequest::Kind::PlayMusic);
  EXPECT_FALSE(music.loop);

  for (const auto& [tag, z, x, y] : std::vector<std::tuple<int, int, float, float>>{
           {0, 0, 512, 384}, {2, 5, 512, 564}, {3, 5, 512, 384}, {100, 5, 377, 489}}) {
    auto node = game.child(tag);
    ASSERT_TRUE(node) << tag;
    EXPECT_EQ(node->localZOrder(), z) << tag;
    EXPECT_EQ(node->position(), engine::Vec2(x, y)) << tag;
  }
  EXPECT_FALSE(game.layer<KemoWonderfulScene>()->touchListener()->isEnabled());
}

// Every child with the tag, in drawing order.
std::vector<engine::NodePtr> childrenTagged(const harness::Game& game, int tag) {
  std::vector<engine::NodePtr> found;
  // The opening sparkle and the first burst share tag 501, so a lookup that returns one node could
  // not tell them apart. Drawing order puts the sparkle, at 3, before the burst, at 5.
  for (const auto& child : game.layer<KemoWonderfulScene>()->children())
    if (child->tag() == tag) found.push_back(child);
  return found;
}

// Bursts that keep going, so they are still there when the sparkle goes.
const results_test::EditedPack::Edit kEndlessBurst{"trainGame/three_star.plist",
                                                   "<key>duration</key>\n\t<real>0.2</real>",
                                                   "<key>duration</key>\n\t<real>-1</real>"};

TEST(OpeningSparkle, GoesAfterOneSecondWhileTheFirstBurstStays) {
  harness::Game game(startingInScene());
  // The pack is edited after the game is set up and before the scene loads the burst; the empty
  // first list means that no file is missing.
  results_test::EditedPack pack({}, {kEndlessBurst});
  sceneNum = 1;
  game.start(KemoWonderfulScene::createScene());

  auto tagged = childrenTagged(game, 501);
  ASSERT_EQ(tagged.size(), 1u);
  auto sparkle = std::dynamic_pointer_cast<engine::ParticleSystem>(tagged[0]);
  ASSERT_TRUE(sparkle);
  EXPECT_EQ(sparkle->localZOrder(), 3);
  EXPECT_EQ(sparkle->position(), engine::Vec2(520, 400));

  game.advance(0.2);
  tagged = childrenTagged(game, 501);
  ASSERT_EQ(tagged.size(), 2u); // the first burst has joined it, drawn above
  EXPECT_EQ(tagged[0], sparkle);
  const auto burst = tagged[1];
  EXPECT_EQ(burst->localZOrder(), 5);
  EXPECT_EQ(burst->position(), engine::Vec2(377, 489));

  // This makes 0.95 s since entry, just before the sparkle is due to go, and the next step makes
  // 1.05 s, just after.
  game.advance(0.75);
  EXPECT_EQ(sparkle->parent(), game.layer<KemoWonderfulScene>().get()); // not yet
  game.advance(0.1);
  EXPECT_FALSE(sparkle->parent());
  // Removing by tag could take the burst instead, so the test checks that this very node is the
  // one left.
  EXPECT_EQ(childrenTagged(game, 501), std::vector<engine::NodePtr>({burst}));
  game.advance(3);
  EXPECT_EQ(childrenTagged(game, 501), std::vector<engine::NodePtr>({burst}));
}

TEST(OpeningSparkle, WhenItCouldNotBeLoadedTheFirstBurstIsLeftAlone) {
  harness::Game game(startingInScene());
  results_test::EditedPack pack({"trainGame/star_cycle.plist"}, {kEndlessBurst});
  sceneNum = 1;
  game.start(KemoWonderfulScene::createScene());
  EXPECT_TRUE(game.log().contains("image not found :trainGame/star_cycle.plist"));
  // The first burst starts a little after entry, so with the sparkle missing nothing carries the
  // tag yet.
  EXPECT_TRUE(childrenTagged(game, 501).empty());

  // Goes well past the one second mark, where a removal by tag would find only the burst and take
  // it away.
  game.advance(2);
  const auto tagged = childrenTagged(game, 501);
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged[0]->position(), engine::Vec2(377, 489));
  EXPECT_TRUE(game.child(211) || game.child(210) || game.child(103)); // the chain goes on
}

TEST(StarChain, PutsEveryStepInItsPlace) {
  harness::Game game(startingInScene());
  results_test::EditedPack pack({}, {kEndlessBurst});
  sceneNum = 4;
  game.start(KemoWonderfulScene::createScene());

  using results_test::Placement;
  // Each entry maps a tag to its drawing order and position. Bursts 502 and 503 share the places
  // of stars 101 and 102. Tag 501 is absent because two nodes carry it, and a single placement
  // could not describe both.
  const std::map<int, Placement> expected = {
      {1, {0, 512, 384}},   {101, {5, 512, 496}}, {102, {5, 647, 489}}, {103, {4, 412, 509}},
      {210, {5, 857, 140}}, {211, {6, 857, 140}}, {502, {5, 512, 496}}, {503, {5, 647, 489}}};
  std::vector<int> tags;
  for (const auto& [tag, placement] : expected) tags.push_back(tag);
  // Placements are taken when a tag first appears, since an intro such as 210 is gone by the time
  // its loop 211 runs.
  EXPECT_EQ(results_test::firstPlacements(game, tags, 6), expected);
}

} // namespace

namespace {

// Two stars do not leave a hole in the row: the third place shows empty where the third star
// would land, and with three stars the third star fills it. The star row keeps its places.
TEST(StarRow, AStarNotEarnedLeavesItsPlaceEmptyNotMissing) {
  const engine::Vec2 thirdPlace{647, 489};
  for (const bool perfect : {false, true}) {
    SCOPED_TRACE(perfect ? "three stars" : "two stars");
    harness::Game game(startingInScene());
    sceneNum = 1;
    // One mistake is enough to lose the third star.
    bagFallNum = perfect ? 0 : 1;
    game.start(KemoWonderfulScene::createScene());
    // The chain needs time to place its stars before the picture is judged.
    game.advance(4);
    auto frame = game.child(2); // the star frame
    ASSERT_TRUE(frame);
    EXPECT_EQ(game.child(102) != nullptr, perfect);
    game.runner().renderFrame();
    const uint32_t shown = game.runner().pixelAt(thirdPlace);
    // Only the frame is hidden between the two pictures, so a changed pixel means that the frame
    // was what showed at the third place.
    frame->setVisible(false);
    // The scene has to be drawn again, or the pixel would still come from the picture with the
    // frame.
    game.runner().renderFrame();
    const uint32_t withoutFrame = game.runner().pixelAt(thirdPlace);
    frame->setVisible(true);
    // With three stars the star covers the frame, so hiding the frame changes nothing there; with
    // two, the frame's empty place is visible and the pixel must change.
    if (perfect)
      EXPECT_EQ(shown, withoutFrame) << "the third star covers its place";
    else
      EXPECT_NE(shown, withoutFrame) << "nothing marks the third star's place";
  }
}

} // namespace
