/*
 * Keeps one fixed table of the scenes a run can start in and looks them up by either of their
 * names. The table is built on first use and then only read, so references and pointers into it
 * stay good for the rest of the run. Looking a scene up creates nothing: the caller runs the
 * entry's create function when it wants the scene.
 */
#include "app/scene_names.hpp"

#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/games/kemo_find_chair_scene.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "scenes/games/kemo_puzzle_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/parents/kemo_depot_scene.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

const std::vector<NamedScene>& namedScenes() {
  // The lambdas capture nothing, which lets them convert to the plain function pointer in
  // NamedScene. The two hub entries share a class and differ only in the argument passed to
  // createScene.
  static const std::vector<NamedScene> scenes = {
      {"KemoChooseScene", "hub", "the station hub, mid-journey",
       [] { return KemoChooseScene::createScene(false); }},
      {"KemoChooseScene:new", "shop", "the hub of a new journey, with the shop open",
       [] { return KemoChooseScene::createScene(true); }},
      {"KemoStartScene", "title", "the title screen", [] { return KemoStartScene::createScene(); }},
      {"KemoEnergyScene", "energy", "sums on a number pad",
       [] { return KemoEnergyScene::createScene(); }},
      {"KemoFindBagScene", "bag", "the bag of a spoken colour",
       [] { return KemoFindBagScene::createScene(); }},
      {"KemoFindChairScene", "chair", "the seat numbered by a sum",
       [] { return KemoFindChairScene::createScene(); }},
      {"KemoFindFoodScene", "food", "the food a character asks for",
       [] { return KemoFindFoodScene::createScene(); }},
      {"KemoPuzzleScene", "puzzle", "the nine-piece swap puzzle",
       [] { return KemoPuzzleScene::createScene(); }},
      {"KemoWonderfulScene", "results",
       "the results (set sceneNum 1 to 5 for a game, 20 for the journey)",
       [] { return KemoWonderfulScene::createScene(); }},
      {"KemoProfileScene", "children", "who is playing: a card for each child of the device",
       [] { return KemoProfileScene::createScene(); }},
      {"KemoDepotScene", "depot", "where the train sleeps once the day's play is over",
       [] { return KemoDepotScene::createScene(); }},
  };
  return scenes;
}

const NamedScene* findNamedScene(const std::string& name) {
  // Names must match whole and in the same case, and the first match wins, so a new entry needs
  // two names not yet used. The loop takes references because the address of a copy would dangle
  // after the return.
  for (const auto& scene : namedScenes())
    if (name == scene.className || name == scene.shortName) return &scene;
  return nullptr;
}
