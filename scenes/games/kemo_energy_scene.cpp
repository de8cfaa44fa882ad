#include "scenes/games/kemo_energy_scene.hpp"

std::shared_ptr<KemoEnergyScene> KemoEnergyScene::create() {
  return BasicLayer::createLayer<KemoEnergyScene>();
}

engine::ScenePtr KemoEnergyScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoEnergyScene::enterContent() {
  addTiMuNumber();
  addBackGround();
}

void KemoEnergyScene::addTiMuNumber() {}

void KemoEnergyScene::addBackGround() {}
