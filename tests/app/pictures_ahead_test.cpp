// Which pictures are decoded ahead for what: the set a switch asks for (the journey's result
// and the hub that opens with the shop apart from the ordinary ones), the scenes likely to
// follow each one, and a scene's opening pictures before its animations' later frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/pictures_ahead.hpp"
#include "engine/picture_decoder.hpp"
#include "harness/harness.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"

namespace {

using Sets = std::vector<std::string>;

// The game at the front of basicNumArr picks the scene expected after the hub: 3 gives
// KemoFindFoodScene, 4 KemoEnergyScene, 2 KemoPuzzleScene and 1 KemoFindChairScene. With no games
// left at platform 5 the journey's result is expected instead. A game expects both its result and
// the hub, in that order, as the vectors are compared element by element.
TEST(PicturesAhead, EachSceneNamesTheScenesMostLikelyToFollowIt) {
  harness::Game game(harness::withoutLaunch());
  struct Case {
    const char* set;
    int platform;
    std::vector<int> order;
    Sets expected;
  };
  const Case cases[] = {
      {"KemoChooseScene", 0, {3, 1, 0, 2, 4}, {"KemoFindFoodScene"}},
      {"KemoChooseScene", 2, {4, 0, 2}, {"KemoEnergyScene"}},
      {"KemoChooseScene", 4, {2}, {"KemoPuzzleScene"}},
      {"KemoChooseScene", 5, {}, {"KemoWonderfulScene/journey"}}, // the end of the route
      {"KemoChooseScene/shop", 0, {1, 0, 2, 3, 4}, {"KemoFindChairScene"}},
      {"KemoFindBagScene", 1, {}, {"KemoWonderfulScene", "KemoChooseScene"}},
      {"KemoPuzzleScene", 1, {}, {"KemoWonderfulScene", "KemoChooseScene"}},
      {"KemoWonderfulScene", 2, {}, {"KemoChooseScene"}},
      {"KemoWonderfulScene/journey", 0, {}, {"KemoChooseScene/shop"}},
      {"KemoStartScene", 0, {}, {"KemoChooseScene"}},
      {"KemoDepotScene", 0, {}, {}},
  };
  for (const Case& c : cases) {
    // likelyNextPictureSets takes only the set's name and reads the rest from these globals, so
    // both must be set before the call.
    platform = c.platform;
    basicNumArr = c.order;
    EXPECT_EQ(likelyNextPictureSets(c.set), c.expected) << c.set << " at platform " << c.platform;
  }
}

TEST(PicturesAhead, TheJourneysResultAndTheShopAreSetsOfTheirOwn) {
  harness::Game game(harness::withoutLaunch());
  // The two results come from the same createScene() call, so only sceneNum tells them apart: 3
  // gives the ordinary set and 20 the journey's. The hub's two sets differ by createScene's
  // argument instead.
  sceneNum = 3;
  EXPECT_EQ(pictureSetOf(*KemoWonderfulScene::createScene()), "KemoWonderfulScene");
  sceneNum = 20;
  EXPECT_EQ(pictureSetOf(*KemoWonderfulScene::createScene()), "KemoWonderfulScene/journey");
  EXPECT_EQ(pictureSetOf(*KemoChooseScene::createScene(false)), "KemoChooseScene");
  EXPECT_EQ(pictureSetOf(*KemoChooseScene::createScene(true)), "KemoChooseScene/shop");
  EXPECT_EQ(pictureSetOf(*KemoEnergyScene::createScene()), "KemoEnergyScene");
}

// The sounds decoded ahead for a scene: its own and the shared ones, not another stop's.
TEST(PicturesAhead, AScenesSoundsAreItsOwnAndTheSharedOnes) {
  const auto has = [](const Sets& sounds, const std::string& path) {
    return std::find(sounds.begin(), sounds.end(), path) != sounds.end();
  };
  const Sets food = soundsOfScene("KemoFindFoodScene");
  EXPECT_TRUE(has(food, "trainGame/music/026.mp3"));
  EXPECT_TRUE(has(food, "trainGame/music/star.mp3"));
  EXPECT_FALSE(has(food, "trainGame/music/014.mp3")) << "the luggage game's";
  const Sets hub = soundsOfScene("KemoChooseScene");
  EXPECT_TRUE(has(hub, "trainGame/music/noMoney.mp3")) << "the hub holds the shop";
  EXPECT_FALSE(has(hub, "trainGame/music/038.mp3")) << "the results'";
  EXPECT_TRUE(has(soundsOfScene("KemoDepotScene"), "trainGame/music/parents_goodnight.mp3"));
  EXPECT_TRUE(soundsOfScene("NoSuchScene").empty());
}

TEST(PicturesAhead, AScenesOpeningPicturesComeBeforeItsAnimationsLaterFrames) {
  const auto pictures = picturesOfScene("KemoWonderfulScene");
  // Gives a path's position in the list, or pictures.size() when it is absent.
  const auto at = [&](const std::string& path) {
    return std::find(pictures.begin(), pictures.end(), path) - pictures.begin();
  };
  const std::string lastPlain = "trainGame/wonderful/congratulations_num9.png";
  const std::string firstFrame = "trainGame/wonderful/btn_ok_cycle/btn_ok_cycle1.png";
  const std::string laterFrame = "trainGame/wonderful/first_star/first_star2.png";
  // These must hold before the order is compared: an absent laterFrame would sit at
  // pictures.size(), and the comparisons below would pass without proving anything.
  ASSERT_LT(at(lastPlain), static_cast<long>(pictures.size()));
  ASSERT_LT(at(firstFrame), static_cast<long>(pictures.size()));
  ASSERT_LT(at(laterFrame), static_cast<long>(pictures.size()));
  EXPECT_LT(at(lastPlain), at(laterFrame));
  EXPECT_LT(at(firstFrame), at(laterFrame)) << "a first frame of the last animation listed too";
  // Nothing is lost or doubled by the reordering.
  auto sorted = pictures;
  // Sorting brings equal paths next to each other, so adjacent_find reaching the end means no path
  // is listed twice.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_TRUE(picturesOfScene("NoSuchScene").empty());
}

// While a scene plays, the pictures the next one opens with are decoded, so that the switch only
// has to show them: with nobody left to decode ahead once the station has had its time, the
// switch decodes nothing itself.
TEST(PicturesAhead, TheNextSceneFindsWhatItOpensWithDecodedBeforeTheSwitch) {
  struct Case {
    const char* next;
    int platform;
    std::vector<int> order;
    double hubSeconds; // how long the station runs first
  };
  const Case cases[] = {
      {"KemoEnergyScene", 1, {4, 0, 2, 3}, 11}, // the route map closes after 10 s
      {"KemoFindBagScene", 2, {0, 3}, 11},
      {"KemoFindChairScene", 3, {1}, 11},
      {"KemoFindFoodScene", 0, {3, 1, 0, 2, 4}, 11},
  };

  auto& decoder = engine::PictureDecoder::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    harness::Game game;
    platform = c.platform;
    basicNumArr = c.order;
    game.start(KemoChooseScene::createScene(false));
    game.advance(c.hubSeconds - 0.25);
    // Drawn as on a screen: what the station shows has its renderer's copies.
    for (int i = 0; i < 15; ++i) {
      game.frame();
      game.runner().renderFrame();
    }
    auto hub = game.layer<KemoChooseScene>();
    ASSERT_TRUE(hub && hub->exclamationMark);
    const engine::Rect box = hub->exclamationMark->boundingBox();
    decoder.waitUntilIdle();
    decoder.setWorkerCount(0);
    const size_t before = decoder.decodedOnDemand();
    game.tap(box.midX(), box.midY());
    while (game.runningClass() == "KemoChooseScene" && game.now() < c.hubSeconds + 3) game.frame();
    const size_t decodedAtTheSwitch = decoder.decodedOnDemand() - before;
    decoder.setWorkerCount(engine::PictureDecoder::defaultWorkerCount());
    EXPECT_EQ(game.runningClass(), c.next);
    EXPECT_EQ(decodedAtTheSwitch, 0u);
  }
}

} // namespace
