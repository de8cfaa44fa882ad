#include "scenes/games/kemo_puzzle_scene.hpp"

std::shared_ptr<KemoPuzzleScene> KemoPuzzleScene::create() {
  return BasicLayer::createLayer<KemoPuzzleScene>();
}

engine::ScenePtr KemoPuzzleScene::createScene() { return BasicLayer::wrapInScene(create()); }
