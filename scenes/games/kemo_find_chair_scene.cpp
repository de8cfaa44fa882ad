#include "scenes/games/kemo_find_chair_scene.hpp"

std::shared_ptr<KemoFindChairScene> KemoFindChairScene::create() {
  return BasicLayer::createLayer<KemoFindChairScene>();
}

engine::ScenePtr KemoFindChairScene::createScene() { return BasicLayer::wrapInScene(create()); }
