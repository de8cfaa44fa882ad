/*
 * Keeps one table that ties a scene's class name and short name to the function that makes it.
 * findNamedScene looks a name up in it, and registerScenes hands the same makers to the scene
 * registry, so a scene started by name and one opened by its id are built alike.
 */
#include "app/scene_names.hpp"

#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/games/kemo_find_chair_scene.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "scenes/games/kemo_puzzle_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/journey/kemo_depot_scene.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

// The table is built on the first call and lives until the program ends. It is const, so the
// pointers findNamedScene returns into it stay valid.
const std::vector<NamedScene>& namedScenes() {
  static const std::vector<NamedScene> table = {
      {"KemoChooseScene", "hub", "the station hub, mid-journey",
       [] { return KemoChooseScene::createScene(false); }, scenes::SceneId::Hub},
      {"KemoChooseScene:new", "shop", "the hub of a new journey, with the shop open",
       [] { return KemoChooseScene::createScene(true); }, scenes::SceneId::NewJourneyHub},
      {"KemoStartScene", "title", "the title screen", [] { return KemoStartScene::createScene(); },
       scenes::SceneId::Title},
      {"KemoEnergyScene", "energy", "sums on a number pad",
       [] { return KemoEnergyScene::createScene(); }, scenes::SceneId::Energy},
      {"KemoFindBagScene", "bag", "the bag of a spoken colour",
       [] { return KemoFindBagScene::createScene(); }, scenes::SceneId::Bag},
      {"KemoFindChairScene", "chair", "the seat numbered by a sum",
       [] { return KemoFindChairScene::createScene(); }, scenes::SceneId::Chair},
      {"KemoFindFoodScene", "food", "the food a character asks for",
       [] { return KemoFindFoodScene::createScene(); }, scenes::SceneId::Food},
      {"KemoPuzzleScene", "puzzle", "the nine-piece swap puzzle",
       [] { return KemoPuzzleScene::createScene(); }, scenes::SceneId::Puzzle},
      {"KemoWonderfulScene", "results",
       "the results (set sceneNum 1 to 5 for a game, 20 for the journey)",
       [] { return KemoWonderfulScene::createScene(); }, scenes::SceneId::Results},
      {"KemoProfileScene", "children", "who is playing: a card for each child of the device",
       [] { return KemoProfileScene::createScene(); }, scenes::SceneId::WhoIsPlaying},
      {"KemoDepotScene", "depot", "where the train sleeps once the day's play is over",
       [] { return KemoDepotScene::createScene(); }, scenes::SceneId::Depot},
  };
  return table;
}

const NamedScene* findNamedScene(const std::string& name) {
  // The whole name must match, case included: "shop" and "KemoChooseScene:new" both give the
  // second row, "KemoChooseScene" the first.
  for (const auto& scene : namedScenes())
    if (name == scene.className || name == scene.shortName) return &scene;
  return nullptr;
}

void registerScenes() {
  for (const auto& scene : namedScenes()) scenes::setSceneMaker(scene.id, scene.create);
  // This id has no row in the table, so it is registered by hand and findNamedScene cannot reach
  // it.
  scenes::setSceneMaker(scenes::SceneId::WhoIsPlayingOrHub,
                        [] { return KemoProfileScene::createSceneOrHub(); });
}
