#include "scenes/games/kemo_puzzle_scene.hpp"

std::shared_ptr<KemoPuzzleScene> KemoPuzzleScene::create() {
  return BasicLayer::createLayer<KemoPuzzleScene>();
}

engine::ScenePtr KemoPuzzleScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoPuzzleScene::enterContent() {
  dragging = false;
  addTiMu();
  addPoint();
  addBackGround();
}

std::vector<std::string> KemoPuzzleScene::soundEffects() const {
  return {"trainGame/music/bmg2.mp3", "trainGame/music/012.mp3", "trainGame/music/puzzleok.mp3",
          "trainGame/music/move.mp3"};
}

void KemoPuzzleScene::addTiMu() {}

void KemoPuzzleScene::addPoint() {}

void KemoPuzzleScene::addBackGround() {}
