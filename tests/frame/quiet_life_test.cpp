// The slow life of the backgrounds: clouds that drift across the sky on the game's own clock,
// drawn under everything a child can touch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/sprite.hpp"
#include "frame_support.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/games/kemo_find_chair_scene.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "scenes/games/kemo_puzzle_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"

namespace {

bool showsCloud(const engine::Node& node) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
  if (!sprite || !sprite->spriteFrame() || !sprite->spriteFrame()->texture()) return false;
  const std::string path = sprite->spriteFrame()->texture()->path();
  const std::string end = "start_cloud.png";
  return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

// The clouds among the layer's children and theirs.
std::vector<engine::NodePtr> clouds(const engine::Node& layer) {
  std::vector<engine::NodePtr> found;
  for (const auto& child : layer.children()) {
    if (showsCloud(*child)) found.push_back(child);
    for (const auto& grandchild : child->children())
      if (showsCloud(*grandchild)) found.push_back(grandchild);
  }
  return found;
}

struct SkyCase {
  const char* name;
  std::function<engine::ScenePtr()> start;
  bool underTheBackground; // a game keeps them under what the child plays with
};

TEST(QuietLife, CloudsDriftSlowlyOnTheGameClock) {
  const SkyCase cases[] = {
      {"title", [] { return KemoStartScene::createScene(); }, false},
      {"energy", [] { return KemoEnergyScene::createScene(); }, true},
      {"luggage", [] { return KemoFindBagScene::createScene(); }, true},
      {"seats", [] { return KemoFindChairScene::createScene(); }, true},
      {"food", [] { return KemoFindFoodScene::createScene(); }, true},
      {"puzzle", [] { return KemoPuzzleScene::createScene(); }, true},
  };
  for (const SkyCase& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game(frame_test::startingInScene());
    game.start(c.start());
    auto* layer = game.scene() && !game.scene()->children().empty()
                      ? game.scene()->children().front().get()
                      : nullptr;
    ASSERT_TRUE(layer);
    const auto found = clouds(*layer);
    ASSERT_EQ(found.size(), 2u);
    std::vector<engine::Vec2> before;
    for (const auto& cloud : found) {
      before.push_back(cloud->position());
      if (c.underTheBackground) {
        EXPECT_EQ(cloud->parent(), layer->children().front().get());
      }
      // High in the sky, clear of the play.
      EXPECT_GE(cloud->position().y, 440);
    }
    game.advance(5);
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i]->position().x, before[i].x + 50, 0.5); // ten points a second
      EXPECT_FLOAT_EQ(found[i]->position().y, before[i].y);
    }
  }
}

// Over the route map they drift under the landmarks and the train, and go when the map closes.
TEST(QuietLife, CloudsDriftUnderTheRouteMapAndCloseWithIt) {
  harness::Game game(frame_test::startingInScene());
  platform = 1;
  gFirst = 0;
  game.start(KemoChooseScene::createScene(false));
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub && hub->mapShown);
  auto map = hub->getChildByTag(100);
  ASSERT_TRUE(map);
  const auto found = clouds(*hub);
  ASSERT_EQ(found.size(), 2u);
  const engine::Vec2 start = found[0]->position();
  for (const auto& cloud : found) EXPECT_EQ(cloud->parent(), map.get());
  game.advance(3);
  EXPECT_NEAR(found[0]->position().x, start.x + 30, 0.5);
  game.advance(10); // the map closes after ten seconds
  ASSERT_FALSE(hub->mapShown);
  EXPECT_FALSE(map->isVisible() && map->parent());
}

} // namespace
