#include "scenes/games/kemo_find_food_scene.hpp"

std::shared_ptr<KemoFindFoodScene> KemoFindFoodScene::create() {
  return BasicLayer::createLayer<KemoFindFoodScene>();
}

engine::ScenePtr KemoFindFoodScene::createScene() { return BasicLayer::wrapInScene(create()); }
