// A whole journey from start-up: five stops, each game left with the back
// key, the journey result at the end of the route with the money saved, and
// the next journey drawing a new order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"

namespace {

// The scene class of each game value of the journey order.
const char* const kGameOf[] = {"KemoFindBagScene", "KemoFindChairScene", "KemoPuzzleScene",
                               "KemoFindFoodScene", "KemoEnergyScene"};

void tapTheExclamationMark(harness::Game& game) {
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub);
  ASSERT_TRUE(hub->exclamationMark);
  const engine::Rect box = hub->exclamationMark->boundingBox();
  game.tap(box.midX(), box.midY());
  game.frame(); // the game comes on stage
}

TEST(Journey, FiveStopsThenTheJourneyResultSavesTheMoneyAndANewJourneyBegins) {
  harness::Game game;
  ASSERT_EQ(game.runningClass(), "KemoChooseScene");
  const std::vector<int> order = basicNumArr;
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(gFirst, 0);

  for (int stop = 0; stop < 5; ++stop) {
    SCOPED_TRACE("stop " + std::to_string(stop));
    game.advance(11); // the route map closes after 10 s
    tapTheExclamationMark(game);
    const int gameValue = order[static_cast<size_t>(stop)];
    EXPECT_EQ(game.runningClass(), kGameOf[gameValue]);
    EXPECT_EQ(sceneNum, gameValue + 1);
    game.advance(1);
    game.key(); // the child leaves the game early
    game.frame();
    EXPECT_EQ(game.runningClass(), "KemoChooseScene");
    EXPECT_EQ(platform, stop + 1);
    EXPECT_EQ(gameSucCount, 0);
  }
  EXPECT_TRUE(basicNumArr.empty());

  // The end of the route: nobody boards, and the journey result follows.
  game.advance(16);
  ASSERT_EQ(game.runningClass(), "KemoWonderfulScene");
  EXPECT_EQ(sceneNum, 20);
  game.advance(6);
  const int journeyMoney = moneySum;
  EXPECT_GE(journeyMoney, 50); // ten for each of the five stops without a finished game
  EXPECT_EQ(dm_readint("money"), journeyMoney);

  game.key(); // a new journey, with the shop open
  game.frame();
  EXPECT_EQ(game.runningClass(), "KemoChooseScene");
  EXPECT_TRUE(newPersent1);
  EXPECT_EQ(platform, 0);
  EXPECT_EQ(moneySum, 0);
  EXPECT_EQ(basicNumArr.size(), 5u);
  EXPECT_EQ(gFirst, 0);
  EXPECT_EQ(dm_readint("money"), journeyMoney); // the saved money stays
}

} // namespace
