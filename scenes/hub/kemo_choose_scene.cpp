#include "scenes/hub/kemo_choose_scene.hpp"

#include "store/game_state.hpp"

std::shared_ptr<KemoChooseScene> KemoChooseScene::create() {
  return BasicLayer::createLayer<KemoChooseScene>();
}

engine::ScenePtr KemoChooseScene::createScene(bool newJourney) {
  newPersent1 = newJourney;
  return BasicLayer::wrapInScene(create());
}

bool KemoChooseScene::init() { return BasicLayer::init(); }

void KemoChooseScene::onBtn(engine::Node* /*sender*/) {}

void KemoChooseScene::on_movie_end(engine::Node* /*sender*/) {}
