#include "scenes/common/minigame_frame.hpp"

#include <algorithm>

#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "scenes/common/scene_registry.hpp"
#include "store/game_state.hpp"

namespace {

// Above everything a game shows, so it hears each finger first.
constexpr int kStuckWatcherZ = 1 << 20;

// A listener call-back reaches the scene only while the scene is alive.
template <class Handler> auto whileAlive(MiniGameFrame* scene, Handler handler) {
  std::weak_ptr<engine::Node> weakScene = scene->weak_from_this();
  return [weakScene, handler](auto&&... args) {
    if (auto alive = weakScene.lock())
      return handler(static_cast<MiniGameFrame*>(alive.get()), args...);
    using Result = decltype(handler(static_cast<MiniGameFrame*>(nullptr), args...));
    return Result();
  };
}

} // namespace

void MiniGameFrame::onEnterTransitionDidFinish() {
  BasicLayer::onEnterTransitionDidFinish();
  auto& dispatcher = engine::Director::instance().eventDispatcher();

  auto keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = whileAlive(
      this, [](MiniGameFrame* scene, engine::KeyCode key) { scene->onKeyReleased(key); });
  dispatcher.addEventListenerWithSceneGraphPriority(keys, this);

  screenListener = engine::EventListenerTouchOneByOne::create();
  screenListener->setSwallowTouches(true);
  screenListener->onTouchBegan =
      whileAlive(this, [](MiniGameFrame* scene, const engine::Touch& touch) {
        return scene->onTouchBegan(touch);
      });
  if (followsTouchMoves())
    screenListener->onTouchMoved = whileAlive(
        this, [](MiniGameFrame* scene, const engine::Touch& touch) { scene->onTouchMoved(touch); });
  screenListener->onTouchEnded = whileAlive(
      this, [](MiniGameFrame* scene, const engine::Touch& touch) { scene->onTouchEnded(touch); });
  screenListener->onTouchCancelled =
      whileAlive(this, [](MiniGameFrame* scene, const engine::Touch& touch) {
        scene->onTouchCancelled(touch);
      });
  dispatcher.addEventListenerWithSceneGraphPriority(screenListener, this);
  // Touches wait until the opening is in place; the back key works at once.
  screenListener->setEnabled(false);

  // Every finger that lands counts as the child doing something, whatever takes it (a pad
  // key, the game, nothing): a watcher above the whole scene notes it and lets it pass. It
  // sits beside the layer, so the game's own children stay exactly the game's.
  auto watcher = std::make_shared<engine::Node>();
  if (parent())
    parent()->addChild(watcher, kStuckWatcherZ);
  else
    addChild(watcher, kStuckWatcherZ);
  auto touches = engine::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = whileAlive(this, [](MiniGameFrame* scene, const engine::Touch&) {
    scene->lastTouchAt = engine::gameTime();
    return false;
  });
  dispatcher.addEventListenerWithSceneGraphPriority(touches, watcher.get());
  lastTouchAt = waitingSince = lastHelpAt = -1;
  schedule("watchForStuckChild", 0, [this](float) { watchForStuckChild(); });

  enterContent();
}

void MiniGameFrame::watchForStuckChild() {
  const double now = engine::gameTime();
  if (!waitingForChild()) {
    waitingSince = -1;
    return;
  }
  if (waitingSince < 0) waitingSince = now;
  const double quietSince = std::max(waitingSince, lastTouchAt);
  if (now - quietSince < kStuckSeconds) return;
  if (lastHelpAt >= 0 && now - lastHelpAt < kStuckRepeatSeconds) return;
  lastHelpAt = now;
  stuckHelps += 1;
  askAgain();
}

void MiniGameFrame::onKeyReleased(engine::KeyCode /*keyCode*/) {
  if (!startLeaving()) return;
  engine::AudioEngine::instance().playEffect("trainGame/music/button.mp3");
  // Leaving a game early still uses up its stop; there is no result and no award.
  platform += 1;
  engine::Director::instance().replaceScene(scenes::makeScene(scenes::SceneId::Hub));
}

bool MiniGameFrame::startLeaving() {
  if (leaving) return false;
  leaving = true;
  return true;
}

bool MiniGameFrame::onTouchBegan(const engine::Touch& /*touch*/) { return false; }

void MiniGameFrame::onTouchMoved(const engine::Touch& /*touch*/) {}

void MiniGameFrame::onTouchEnded(const engine::Touch& /*touch*/) {}

void MiniGameFrame::onTouchCancelled(const engine::Touch& /*touch*/) {}

void MiniGameFrame::onBtn(engine::Node* /*sender*/) {}

void MiniGameFrame::on_movie_end(engine::Node* /*sender*/) {}

void MiniGameFrame::onExit() {
  BasicLayer::onExit();
  if (releasesTouchesFirst()) releaseTouches();

  auto& audio = engine::AudioEngine::instance();
  for (const auto& effect : soundEffects()) audio.unloadEffect(effect);
  if (stopsMusicOnExit()) audio.stopBackgroundMusic(true);
  clearLists();
  if (!releasesTouchesFirst()) releaseTouches();

  removeAllChildren(true);
  // The next scene loads its pictures afresh; nothing of this one stays in memory.
  auto& director = engine::Director::instance();
  director.spriteFrameCache().removeUnusedSpriteFrames();
  director.textureCache().removeAllTextures();
}

void MiniGameFrame::releaseTouches() {
  if (!screenListener) return;
  screenListener->setEnabled(false);
  engine::Director::instance().eventDispatcher().removeEventListener(screenListener);
}
