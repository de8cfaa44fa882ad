#include "engine/director.hpp"

#include "clock_internal.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/picture_decoder.hpp"
#include "engine/renderer.hpp"

namespace engine {

Director& Director::instance() {
  static Director director;
  return director;
}

void Director::runWithScene(ScenePtr scene) {
  if (running_) {
    replaceScene(std::move(scene));
    return;
  }
  if (!scene) {
    log("runWithScene: no scene");
    return;
  }
  next_ = std::move(scene);
  if (sceneRequested_) sceneRequested_(*next_);
}

void Director::replaceScene(ScenePtr scene) {
  if (!scene) {
    log("replaceScene: no scene");
    return;
  }
  // The last request of a frame wins; the running scene itself is not entered twice.
  next_ = scene == running_ ? nullptr : std::move(scene);
  if (next_ && sceneRequested_) sceneRequested_(*next_);
}

Size Director::winSize() const { return view_ ? view_->designResolutionSize() : Size{1024, 768}; }

void Director::switchScene() {
  // The new scene stays ours even if a step below asks for yet another switch (that one waits
  // for the next frame).
  const ScenePtr incoming = std::move(next_);
  next_ = nullptr;
  if (const ScenePtr outgoing = running_) {
    outgoing->onExit();
    outgoing->cleanup();
  }
  running_ = incoming;
  incoming->onEnter();
  incoming->onEnterTransitionDidFinish();
  const auto observers = observers_;
  for (const auto& observer : observers) {
    if (observer.onScene) observer.onScene(*incoming);
  }
}

void Director::mainLoopStep(float dt) {
  ++frame_;
  if (next_) switchScene();
  if (animating_) {
    detail::advanceGameTime(dt);
    // Nodes that ask for ticks during this walk (new timers and actions) start next frame.
    std::vector<std::shared_ptr<Node>> snapshot;
    snapshot.reserve(tickTargets_.size());
    for (const auto& target : tickTargets_) {
      if (auto node = target.lock()) snapshot.push_back(std::move(node));
    }
    for (const auto& node : snapshot) node->tickTimersAndActions(dt, frame_);
    snapshot.clear();
    // Forget nodes that died, left the stage or have nothing left to run; entering the
    // stage or a new timer or action brings them back.
    std::erase_if(tickTargets_, [](const std::weak_ptr<Node>& target) {
      auto node = target.lock();
      if (!node) return true;
      if (node->isRunning() && node->hasTimersOrActions()) return false;
      node->registeredForTicks_ = false;
      return true;
    });
  }
  const auto observers = observers_;
  for (const auto& observer : observers) {
    if (observer.onFrame) observer.onFrame();
  }
}

void Director::drawScene(Renderer& renderer) {
  if (running_) running_->visit(renderer, Transform{}, 1.0f);
  renderer.flush();
}

int Director::addSceneChangeObserver(std::function<void(Scene&)> observer) {
  const int id = nextObserverId_++;
  observers_.push_back({id, std::move(observer), nullptr});
  return id;
}

int Director::addFrameObserver(std::function<void()> observer) {
  const int id = nextObserverId_++;
  observers_.push_back({id, nullptr, std::move(observer)});
  return id;
}

void Director::removeObserver(int id) {
  std::erase_if(observers_, [id](const Observer& observer) { return observer.id == id; });
}

void Director::registerTickTarget(const std::shared_ptr<Node>& node) {
  if (!node || node->registeredForTicks_) return;
  node->registeredForTicks_ = true;
  tickTargets_.push_back(node);
}

void Director::reset() {
  quitAllowed_ = true;
  next_ = nullptr;
  if (ScenePtr outgoing = std::move(running_)) {
    running_ = nullptr;
    outgoing->onExit();
    outgoing->cleanup();
  }
  next_ = nullptr;
  dispatcher_.removeAllEventListeners();
  textures_.removeAllTextures();
  frames_.removeAllSpriteFrames();
  observers_.clear();
  sceneRequested_ = nullptr;
  PictureDecoder::instance().clear();
  for (const auto& target : tickTargets_) {
    if (auto node = target.lock()) node->registeredForTicks_ = false;
  }
  tickTargets_.clear();
  detail::resetGameTime();
  interval_ = 1.0 / 60;
  animating_ = true;
  ended_ = false;
  displayStats_ = false;
}

} // namespace engine
