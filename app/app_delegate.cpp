#include "app/app_delegate.hpp"

#include <memory>
#include <string>

#include "app/pictures_ahead.hpp"
#include "app/scene_names.hpp"
#include "app/sound_mixes.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "scenes/common/applied_settings.hpp"
#include "scenes/common/grown_ups_lock.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/journey/kemo_depot_scene.hpp"
#include "scenes/journey/play_clock.hpp"
#include "scenes/parents/corner_button.hpp"
#include "scenes/parents/parents_corner.hpp"
#include "scenes/profiles/kemo_elsewhere_scene.hpp"
#include "scenes/profiles/kemo_profile_scene.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/profiles.hpp"
#include "store/settings.hpp"

AppDelegate::AppDelegate() {
  registerScenes();
  // The hub and the depot offer the parents' corner without knowing it.
  grown_ups::installCorner(
      {parents::addCornerButton, [] { return parents::ParentsCorner::current() != nullptr; }});
}

engine::SurfaceAttributes AppDelegate::surfaceAttributes() const {
  return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8};
}

namespace {

// Seconds of play between retries of writes another program's lock kept out.
constexpr double kRetryUnsavedSeconds = 3;

void setUpView() {
  auto& director = engine::Director::instance();
  if (!director.view()) director.setView(std::make_shared<engine::View>("My Game"));
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60);
  director.view()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
}

} // namespace

bool AppDelegate::applicationDidFinishLaunching() {
  for (auto& step : launchSteps())
    if (!step()) return false;
  return true;
}

// In three pieces of about the same weight: the store, what is kept beside it, the first scene.
std::vector<engine::Application::LaunchStep> AppDelegate::launchSteps() {
  return {
      [this] {
        // A second game on the same saved progress would write the same coins as the first:
        // it says so and never opens the store.
        if (std::string elsewhere; !dm_claimDataFolder(elsewhere)) {
          engine::log("%s: this game does not play on it; close it and play in the other one",
                      elsewhere.c_str());
          playsElsewhere_ = true;
          setUpView();
          engine::Director::instance().runWithScene(KemoElsewhereScene::createScene());
          return true;
        }
        // Every scene may read the store from the moment it is created.
        dm_init();
        return true;
      },
      [this] {
        if (playsElsewhere_) return true;
        // With several children the picker asks who plays; a device left with one child who
        // is not the first plays as that child at once.
        chooseChild_ = profiles::choiceNeeded();
        learning::openRecord();
        installSoundMixes();
        applySettings(settings::load());
        journey::installPlayClock();
        return true;
      },
      [this] {
        if (playsElsewhere_) return true;
        setUpView();
        auto& director = engine::Director::instance();
        // A write kept out by another program's lock goes out again every few seconds of play.
        director.addFrameObserver([lastTry = 0.0]() mutable {
          if (!dm_hasUnsavedWrites() || engine::gameTime() - lastTry < kRetryUnsavedSeconds) return;
          lastTry = engine::gameTime();
          dm_retryUnsavedWrites();
        });

        decodePicturesAhead();
        // Once the day's play is over, the train wakes up asleep in the depot until tomorrow.
        if (firstScene_)
          director.runWithScene(firstScene_());
        else if (chooseChild_)
          director.runWithScene(KemoProfileScene::createScene());
        else if (journey::playLimitReached())
          director.runWithScene(KemoDepotScene::createScene());
        else
          director.runWithScene(KemoChooseScene::createScene(false));
        return true;
      },
  };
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
