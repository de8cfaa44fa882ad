#include "scenes/results/kemo_wonderful_scene.hpp"

std::shared_ptr<KemoWonderfulScene> KemoWonderfulScene::create() {
  return BasicLayer::createLayer<KemoWonderfulScene>();
}

engine::ScenePtr KemoWonderfulScene::createScene() { return BasicLayer::wrapInScene(create()); }
