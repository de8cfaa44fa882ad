// What a child sees when one scene gives way to another: the old scene fades into the new one
// within the change's time, and no frame of it is one flat colour over the screen (a pale
// flash before the new scene, as a curtain of sky colour once was).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director.hpp"
#include "harness/harness.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"

namespace {

using engine::Vec2;

// A grid of points over the whole screen.
std::vector<Vec2> grid() {
  std::vector<Vec2> points;
  for (int row = 0; row < 12; ++row)
    for (int column = 0; column < 16; ++column)
      points.push_back({32.0f + 64.0f * column, 32.0f + 64.0f * row});
  return points;
}

std::vector<uint32_t> pixels(harness::Game& game) {
  game.runner().renderFrame();
  std::vector<uint32_t> out;
  for (const Vec2 at : grid()) out.push_back(game.runner().pixelAt(at));
  return out;
}

// The share of the screen's points that show its commonest colour.
double flatShare(const std::vector<uint32_t>& frame) {
  std::map<uint32_t, int> counts;
  for (uint32_t pixel : frame) ++counts[pixel];
  int most = 0;
  for (const auto& [pixel, count] : counts) most = std::max(most, count);
  return static_cast<double>(most) / static_cast<double>(frame.size());
}

int pointsThatDiffer(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return differ;
}

TEST(SceneChange, TheOldSceneFadesIntoTheNewWithinTheChange) {
  harness::Game game(harness::withoutLaunch());
  game.start(KemoStartScene::createScene());
  game.advance(1);
  const auto before = pixels(game);

  game.start(KemoEnergyScene::createScene()); // the frame of the switch
  EXPECT_EQ(game.runningClass(), "KemoEnergyScene") << "the new scene is entered at once";
  EXPECT_EQ(pixels(game), before) << "the switch frame is the old scene as it was";

  game.advance(engine::Director::kSceneTransitionSeconds / 2);
  const auto halfway = pixels(game);
  EXPECT_GT(pointsThatDiffer(halfway, before), 40) << "the new scene shows through";

  game.advance(engine::Director::kSceneTransitionSeconds / 2);
  EXPECT_FALSE(engine::Director::instance().isInTransition());
  const auto after = pixels(game);
  EXPECT_NE(after, halfway) << "the old scene is gone at the end";
  game.frame();
  // Nothing of the old scene is drawn once the change is over: the next frame is the new
  // scene's alone, the same where nothing moves.
  EXPECT_LT(pointsThatDiffer(pixels(game), after), 20);
}

struct Change {
  std::string name;
  std::function<engine::ScenePtr()> from, to;
};

engine::ScenePtr hub() { return KemoChooseScene::createScene(false); }

engine::ScenePtr results(int played) {
  sceneNum = played;
  gameSucCount = 3;
  moneySum = 250;
  return KemoWonderfulScene::createScene();
}

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class EveryChange : public testing::TestWithParam<Change> {};

TEST_P(EveryChange, NoFrameOfTheChangeIsOneFlatColour) {
  harness::Game game(harness::withoutLaunch());
  game.start(GetParam().from());
  game.advance(2);
  game.start(GetParam().to());
  for (int frame = 0; engine::Director::instance().isInTransition() && frame < 60; ++frame) {
    // The scenes' own plain walls and skies cover up to three quarters of a frame; the
    // curtain of one colour covered all of it.
    EXPECT_LT(flatShare(pixels(game)), 0.9) << "frame " << frame << " of the change";
    game.frame();
  }
  EXPECT_FALSE(engine::Director::instance().isInTransition());
}

INSTANTIATE_TEST_SUITE_P(SceneChange, EveryChange,
                         testing::Values(Change{"TitleToHub", KemoStartScene::createScene, hub},
                                         Change{"HubToEnergy", hub, KemoEnergyScene::createScene},
                                         Change{"EnergyToResult", KemoEnergyScene::createScene,
                                                [] { return results(1); }},
                                         Change{"ResultToHub", [] { return results(1); }, hub},
                                         Change{"HubToLuggage", hub, KemoFindBagScene::createScene},
                                         Change{"JourneyResultToTitle", [] { return results(20); },
                                                KemoStartScene::createScene}),
                         [](const testing::TestParamInfo<Change>& param) {
                           return param.param.name;
                         });

// Where one layer of a scene gives way to another (the route map to the carriage), the same
// fade: the first frame is the map as it was, the last the carriage alone, and the carriage's
// touches and timers are live from the start.
TEST(LayerChange, TheMapFadesBackIntoTheCarriage) {
  harness::Game game(harness::withoutLaunch());
  game.start(hub());
  auto station = game.layer<KemoChooseScene>();
  ASSERT_TRUE(station && station->mapShown);
  game.advance(9.8); // the map closes by itself after 10 s
  auto before = pixels(game);
  int frames = 0;
  while (station->mapShown && frames++ < 60) {
    before = pixels(game);
    game.frame();
  }
  ASSERT_FALSE(station->mapShown);
  EXPECT_TRUE(engine::Director::instance().isCrossFading());
  EXPECT_EQ(pixels(game), before) << "the frame the map closes is the map as it was";
  EXPECT_TRUE(station->inStation) << "the carriage is live at once";

  game.advance(engine::Director::kSceneTransitionSeconds / 2);
  const auto halfway = pixels(game);
  EXPECT_GT(pointsThatDiffer(halfway, before), 40) << "the carriage shows through";
  EXPECT_LT(flatShare(halfway), 0.9);

  game.advance(engine::Director::kSceneTransitionSeconds / 2 + 0.05);
  EXPECT_FALSE(engine::Director::instance().isCrossFading());
  const auto after = pixels(game);
  game.frame();
  EXPECT_LT(pointsThatDiffer(pixels(game), after), 20) << "nothing of the map is left over";
}

// A swap asked for before any frame was drawn (a test's, or the first frame of all) has
// nothing to fade from and cuts, as it always did.
TEST(LayerChange, WithoutADrawnFrameThereIsNothingToFade) {
  harness::Game game(harness::withoutLaunch());
  game.start(hub());
  game.advance(10.5);
  EXPECT_FALSE(game.layer<KemoChooseScene>()->mapShown);
  EXPECT_FALSE(engine::Director::instance().isCrossFading());
}

} // namespace
