#include "scenes/games/kemo_find_bag_scene.hpp"

#include <cstdio>

std::shared_ptr<KemoFindBagScene> KemoFindBagScene::create() {
  return BasicLayer::createLayer<KemoFindBagScene>();
}

engine::ScenePtr KemoFindBagScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoFindBagScene::enterContent() {
  addPoint();
  addTiMuNum();
  addBagCoun();
  addBackGround();
}

std::vector<std::string> KemoFindBagScene::soundEffects() const {
  std::vector<std::string> effects = {"trainGame/music/008.mp3", "trainGame/music/star.mp3",
                                      "trainGame/music/wrong.mp3"};
  // The spoken requests of the game.
  for (int clip = 14; clip <= 24; ++clip) {
    char path[32];
    std::snprintf(path, sizeof path, "trainGame/music/0%d.mp3", clip);
    effects.emplace_back(path);
  }
  return effects;
}

void KemoFindBagScene::addPoint() {}

void KemoFindBagScene::addTiMuNum() {}

void KemoFindBagScene::addBagCoun() {}

void KemoFindBagScene::addBackGround() {}
