#include "scenes/games/kemo_find_food_scene.hpp"

#include <cstdio>

std::shared_ptr<KemoFindFoodScene> KemoFindFoodScene::create() {
  return BasicLayer::createLayer<KemoFindFoodScene>();
}

engine::ScenePtr KemoFindFoodScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoFindFoodScene::enterContent() {
  dragging = false;
  returnEnablesTouch = false;
  addTiMu();
  addPoint();
  addBackGround();
}

std::vector<std::string> KemoFindFoodScene::soundEffects() const {
  std::vector<std::string> effects = {"trainGame/music/bmg2.mp3", "trainGame/music/010.mp3",
                                      "trainGame/music/star.mp3", "trainGame/music/wrong.mp3"};
  // The spoken requests of the game.
  for (int clip = 26; clip <= 38; ++clip) {
    char path[32];
    std::snprintf(path, sizeof path, "trainGame/music/0%d.mp3", clip);
    effects.emplace_back(path);
  }
  return effects;
}

void KemoFindFoodScene::addTiMu() {}

void KemoFindFoodScene::addPoint() {}

void KemoFindFoodScene::addBackGround() {}
