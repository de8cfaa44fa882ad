#include "scenes/games/kemo_find_chair_scene.hpp"

std::shared_ptr<KemoFindChairScene> KemoFindChairScene::create() {
  return BasicLayer::createLayer<KemoFindChairScene>();
}

engine::ScenePtr KemoFindChairScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoFindChairScene::enterContent() {
  dragging = false;
  addTiMuNum();
  addBackGround();
}

std::vector<std::string> KemoFindChairScene::soundEffects() const {
  return {"trainGame/music/bmg2.mp3", "trainGame/music/009.mp3", "trainGame/music/star.mp3",
          "trainGame/music/wrong.mp3"};
}

void KemoFindChairScene::addTiMuNum() {}

void KemoFindChairScene::addBackGround() {}
