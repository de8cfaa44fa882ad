#include "scenes/journey/kemo_depot_scene.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/log.hpp"
#include "scenes/common/grown_ups_lock.hpp"
#include "scenes/journey/play_clock.hpp"
#include "store/game_state.hpp"
#include "store/progress.hpp"

std::shared_ptr<KemoDepotScene> KemoDepotScene::create() {
  return BasicLayer::createLayer<KemoDepotScene>();
}

engine::ScenePtr KemoDepotScene::createScene() { return BasicLayer::wrapInScene(create()); }

void KemoDepotScene::onEnterTransitionDidFinish() {
  BasicLayer::onEnterTransitionDidFinish();
  // The coins of the games finished on this journey are the child's: they are saved as the
  // train goes to sleep, so neither the night nor a restart takes them. The journey goes on
  // from its stop when the train wakes; they stay the journey's, so its result counts them
  // and their bonus with what the later stops bring, and saves only what is not saved yet.
  if (moneySum > 0) {
    engine::log("the train goes to sleep: the journey's %d coins are saved", moneySum);
    progress::setMoney(moneySum);
    moneySavedAtBedtime =
        static_cast<int>(std::min<int64_t>(int64_t{moneySavedAtBedtime} + moneySum, INT32_MAX));
    moneySum = 0;
  }
  auto& audio = engine::AudioEngine::instance();
  // Quiet: the journey's music stops, the train says good night once.
  audio.stopBackgroundMusic(true);
  audio.playEffect(kGoodnightVoice);
  addPicAtCenter(512, 384, 0, kBackgroundTag, "trainGame/parents/depot_bg.png", this, COORD_SCENE);
  addQuietLife();

  // Touches anywhere else end here: the sleeping train does not wake for them.
  auto listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](const engine::Touch&) { return true; };
  engine::Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                        this);
  // The parent may have lifted the limit: the play clock wakes the train if so. Another child
  // chosen in the corner goes to its own journey, or sleeps here too if its day is over.
  grown_ups::addLock(*this, [](bool childChanged) {
    journey::refreshPlayClock();
    if (childChanged) engine::Director::instance().replaceScene(journey::sceneForChild());
  });
}

// A few of the painted stars twinkle, each at its own pace, and the sleeping train breathes out
// slow z's: the night is alive but asks for nothing.
void KemoDepotScene::addQuietLife() {
  auto& textures = engine::Director::instance().textureCache();
  const std::string twinkle = "trainGame/parents/depot_twinkle/depot_twinkle";
  const std::string snore = "trainGame/parents/depot_snore/depot_snore";
  // Art without these pictures keeps a still night.
  if (textures.addImage(twinkle + "1.png")) {
    struct Star {
      engine::Vec2 at;
      float delay;
    };
    for (const Star& star : {Star{{411, 575}, 1.6f}, Star{{72, 539}, 2.2f}, Star{{757, 503}, 1.9f},
                             Star{{685, 722}, 2.6f}, Star{{281, 527}, 1.4f}})
      addAnimate(star.at.x, star.at.y, 1, 0, twinkle, 10, star.delay, 0, false, this, this,
                 COORD_SCENE);
  }
  if (textures.addImage(snore + "1.png"))
    addAnimate(720, 420, 1, 0, snore, 12, 3, 0, false, this, this, COORD_SCENE);
}

void KemoDepotScene::onBtn(engine::Node* /*sender*/) {}

void KemoDepotScene::on_movie_end(engine::Node* /*sender*/) {}

void KemoDepotScene::onExit() {
  BasicLayer::onExit();
  engine::AudioEngine::instance().unloadEffect(kGoodnightVoice);
  engine::Director::instance().eventDispatcher().removeEventListenersForTarget(this);
  removeAllChildren(true);
  auto& director = engine::Director::instance();
  director.spriteFrameCache().removeUnusedSpriteFrames();
  director.textureCache().removeAllTextures();
}
