#include "scenes/common/minigame_frame.hpp"

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"

namespace {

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

  enterContent();
}

void MiniGameFrame::onKeyReleased(engine::KeyCode /*keyCode*/) {
  if (!startLeaving()) return;
  engine::AudioEngine::instance().playEffect("trainGame/music/button.mp3");
  // Leaving a game early still uses up its stop; there is no result and no award.
  platform += 1;
  engine::Director::instance().replaceScene(KemoChooseScene::createScene(false));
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
