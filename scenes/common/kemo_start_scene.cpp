#include "scenes/common/kemo_start_scene.hpp"

std::shared_ptr<KemoStartScene> KemoStartScene::create() {
  return BasicLayer::createLayer<KemoStartScene>();
}

engine::ScenePtr KemoStartScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoStartScene::onBtn(engine::Node* /*sender*/) {}

void KemoStartScene::on_movie_end(engine::Node* /*sender*/) {}
