#include "scenes/games/kemo_find_bag_scene.hpp"

std::shared_ptr<KemoFindBagScene> KemoFindBagScene::create() {
  return BasicLayer::createLayer<KemoFindBagScene>();
}

engine::ScenePtr KemoFindBagScene::createScene() { return BasicLayer::wrapInScene(create()); }
