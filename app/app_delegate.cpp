#include "app/app_delegate.hpp"

#include <memory>

#include "app/pictures_ahead.hpp"
#include "app/sound_mixes.hpp"
#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/parents/applied_settings.hpp"
#include "scenes/parents/kemo_depot_scene.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "scenes/parents/play_clock.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/profiles.hpp"
#include "store/settings.hpp"

engine::SurfaceAttributes AppDelegate::surfaceAttributes() const {
  return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8};
}

bool AppDelegate::applicationDidFinishLaunching() {
  // Every scene may read the store from the moment it is created.
  dm_init();
  // With several children the picker asks who plays; a device left with one child who is
  // not the first plays as that child at once.
  const bool chooseChild = profiles::choiceNeeded();
  learning::openRecord();
  installSoundMixes();
  parents::applySettings(settings::load());
  parents::installPlayClock();

  auto& director = engine::Director::instance();
  if (!director.view()) director.setView(std::make_shared<engine::View>("My Game"));
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60);
  director.view()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);

  decodePicturesAhead();
  // Once the day's play is over, the train wakes up asleep in the depot until tomorrow.
  if (firstScene_)
    director.runWithScene(firstScene_());
  else if (chooseChild)
    director.runWithScene(KemoProfileScene::createScene());
  else if (parents::playLimitReached())
    director.runWithScene(KemoDepotScene::createScene());
  else
    director.runWithScene(KemoChooseScene::createScene(false));
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director::instance().stopAnimation();
  engine::AudioEngine::instance().pauseBackgroundMusic();
  engine::AudioEngine::instance().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  // Behind the parents' corner the game's clock stays stopped until the corner closes.
  if (!parents::ParentsCorner::current()) engine::Director::instance().startAnimation();
  engine::AudioEngine::instance().resumeBackgroundMusic();
  engine::AudioEngine::instance().resumeAllEffects();
}
