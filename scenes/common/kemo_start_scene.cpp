#include "scenes/common/kemo_start_scene.hpp"

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"

std::shared_ptr<KemoStartScene> KemoStartScene::create() {
  return BasicLayer::createLayer<KemoStartScene>();
}

engine::ScenePtr KemoStartScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoStartScene::onEnterTransitionDidFinish() {
  BasicLayer::onEnterTransitionDidFinish();
  engine::AudioEngine::instance().playBackgroundMusic("trainGame/music/bgm1.mp3", true);
  // The next hub draws a new order of the five games.
  gFirst = 1;

  // The play button sits in the middle, clear of the words along the bottom of the picture.
  addPicAtCenter(512, 384, 0, kBackgroundTag, "trainGame/start/start_bg.png", this, COORD_SCENE);
  addBtnAtCenterByTag(512, 384, 1, kPlayTag, "trainGame/start/start_play.png",
                      "trainGame/start/start_play_select.png", this, COORD_SCENE);
  addDriftingClouds(this, {{230, 500}, {760, 445}});
}

void KemoStartScene::onBtn(engine::Node* sender) {
  if (!sender || sender->tag() != kPlayTag) return;
  engine::AudioEngine::instance().playEffect("trainGame/music/button.mp3");
  // A second tap before the hub arrives must not start a second journey.
  isEnableBtn(kPlayTag, false, this);

  // A new journey from the first stop, as when the game is launched.
  bagFallNum = chairFallNum = puzzleNum = foodFallNum = energyFallNum = 0;
  moneySum = platform = sceneNum = gameSucCount = 0;
  gFirst = 1;
  // Brothers and sisters take turns here: the next journey may be another child's.
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::WhoIsPlayingOrHub));
}

void KemoStartScene::on_movie_end(engine::Node* /*sender*/) {}

void KemoStartScene::onExit() {
  BasicLayer::onExit();
  // The title music plays on until the next scene starts its own.
  removeAllChildren(true);
  auto& director = engine::Director::instance();
  director.spriteFrameCache().removeUnusedSpriteFrames();
  director.textureCache().removeAllTextures();
}
