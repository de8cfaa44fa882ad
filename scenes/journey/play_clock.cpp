#include "scenes/journey/play_clock.hpp"

#include "engine/action.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "scenes/common/grown_ups_lock.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"
#include "store/learning_record.hpp"
#include "store/settings.hpp"

namespace journey {

namespace {

// The hub where the journey stands, a new journey's with its start button and its shop.
engine::ScenePtr hubOfTheJourney() {
  return scenes::makeScene(newPersent1 ? scenes::SceneId::NewJourneyHub : scenes::SceneId::Hub);
}

// Play is written to the store this often, so a kill loses at most these seconds.
constexpr double kWriteEverySeconds = 10;

struct PlayClock {
  int observer = 0;
  double lastGameTime = 0;
  std::string day;
  double stored = 0;  // today's seconds in the store
  double pending = 0; // counted since, not written yet
  double limit = 0;   // seconds a day; 0 without a limit
  bool sleepAsked = false;
  // The yawn comes once a day, and again when a parent sets another limit.
  bool warned = false;
  // Sent to the depot by the limit (or started there): only then does the limit's end wake it.
  bool sleeping = false;
};

PlayClock& clock() {
  static PlayClock state;
  return state;
}

void write() {
  PlayClock& state = clock();
  if (state.pending <= 0) return;
  learning::addPlaySeconds(state.day, state.pending);
  state.stored += state.pending;
  state.pending = 0;
}

void readDay(const std::string& day) {
  PlayClock& state = clock();
  if (state.day != day) state.warned = false;
  state.day = day;
  state.stored = learning::playSeconds(day);
  state.pending = 0;
}

std::string runningClass() {
  const auto& scene = engine::Director::instance().runningScene();
  return scene ? scene->contentClassName() : std::string();
}

// Over the game, above its pictures and under the parents' corner.
constexpr int kBedtimeZ = 9000;
// Where the yawning train rests: the top left corner, clear of the pads and the cards.
constexpr engine::Vec2 kBedtimeRest{108, 698}, kBedtimeAway{-120, 698};
constexpr float kBedtimeSlide = 0.6f, kBedtimeStay = 4.0f;

// The train looks in from the left, yawns and says it is nearly bedtime, then goes.
void showBedtimeWarning(engine::Node& scene) {
  auto train = engine::Sprite::create(kBedtimePicture);
  if (!train) {
    engine::log("image not found :%s", kBedtimePicture);
  } else {
    train->setPosition(kBedtimeAway);
    scene.addChild(train, kBedtimeZ, kBedtimeTag);
    train->runAction(engine::sequence(
        {engine::moveTo(kBedtimeSlide, kBedtimeRest), engine::delayTime(kBedtimeStay),
         engine::moveTo(kBedtimeSlide, kBedtimeAway),
         engine::callFunc([](engine::Node* node) { node->removeFromParent(true); })}));
  }
  engine::AudioEngine::instance().playEffect(kBedtimeVoice);
  engine::log("nearly bedtime: %.0f s of today's play left", clock().limit - playedTodaySeconds());
}

void onFrame() {
  PlayClock& state = clock();
  const double now = engine::gameTime();
  const double played = now - state.lastGameTime;
  state.lastGameTime = now;

  // Local midnight: the new day's count starts from what the store holds for it.
  const std::string today = learning::localDay(engine::calendarSeconds());
  if (today != state.day) {
    write();
    readDay(today);
  }

  const std::string running = runningClass();
  const bool asleep = running == "KemoDepotScene";
  // Only play counts: the clock stands in the background and behind the corner.
  if (played > 0 && !asleep) {
    const bool wasReached = playLimitReached();
    state.pending += played;
    if (state.pending >= kWriteEverySeconds || (!wasReached && playLimitReached())) write();
  }
  if (grown_ups::cornerOpen()) return;

  auto& director = engine::Director::instance();
  const double left = state.limit - playedTodaySeconds();
  if (!asleep && state.limit > 0 && !state.warned && left > 0 && left <= kBedtimeWarningSeconds) {
    if (auto scene = director.runningScene()) {
      state.warned = true;
      showBedtimeWarning(*scene);
    }
  }
  if (asleep) {
    state.sleepAsked = false;
    // A new day, or a parent who lifted the limit, wakes the train where the journey stood: a
    // new journey that was waiting to start still has its start button and its shop.
    if (state.sleeping && !playLimitReached()) {
      state.sleeping = false;
      director.replaceScene(hubOfTheJourney());
    }
    return;
  }
  // A game in progress ends as usual and shows its result; the hub (or the title) that
  // would come next gives way to the depot. The hub at the end of the route is waiting for
  // the journey's result, which saves the journey's coins and bonus: it comes first.
  const bool betweenGames =
      (running == "KemoChooseScene" && platform <= 4) || running == "KemoStartScene";
  if (betweenGames && playLimitReached() && !state.sleepAsked) {
    state.sleepAsked = true;
    state.sleeping = true;
    engine::log("the day's play of %.0f minutes is over: the train goes to sleep",
                state.limit / 60);
    director.replaceScene(scenes::makeScene(scenes::SceneId::Depot));
  }
}

} // namespace

void installPlayClock() {
  PlayClock& state = clock();
  auto& director = engine::Director::instance();
  if (state.observer != 0) director.removeObserver(state.observer);
  state = PlayClock{};
  state.lastGameTime = engine::gameTime();
  readDay(learning::localDay(engine::calendarSeconds()));
  state.limit = settings::load().playLimitMinutes * 60.0;
  state.sleeping = playLimitReached();
  state.observer = director.addFrameObserver(onFrame);
}

void refreshPlayClock() {
  PlayClock& state = clock();
  write();
  readDay(learning::localDay(engine::calendarSeconds()));
  const double limit = settings::load().playLimitMinutes * 60.0;
  if (limit != state.limit) state.warned = false;
  state.limit = limit;
}

void childChanged() {
  refreshPlayClock();
  clock().sleeping = playLimitReached();
  clock().sleepAsked = false;
}

double playedTodaySeconds() { return clock().stored + clock().pending; }

bool playLimitReached() {
  const PlayClock& state = clock();
  return state.limit > 0 && playedTodaySeconds() >= state.limit;
}

engine::ScenePtr sceneForChild() {
  if (playLimitReached()) return scenes::makeScene(scenes::SceneId::Depot);
  return hubOfTheJourney();
}

} // namespace journey
