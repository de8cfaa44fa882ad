#include "engine/director.hpp"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "clock_internal.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/picture_decoder.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {

// A second into a scene, its wipe over and its first pictures taken, what the scene before let
// go goes back to the system: the holes its pictures left in the heaps (the decoder's workers
// each have one) would otherwise stay ours until something of the same size came along.
constexpr float kGiveBackMemoryAfterSeconds = 1;

void giveBackFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

} // namespace

Director& Director::instance() {
  static Director director;
  return director;
}

// A program that ends with a scene on the stage lets it go first, while everything its nodes
// reach on their way out (observers, listeners, textures) is still whole.
Director::~Director() {
  next_ = nullptr;
  running_ = nullptr;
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
  // The first scene of all has nothing to give way from.
  transitionLeft_ = running_ ? transitionSeconds_ : 0;
  secondsInScene_ = 0;
  memoryGivenBack_ = false;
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
  const bool switched = next_ != nullptr;
  if (next_) switchScene();
  if (animating_) {
    detail::advanceGameTime(dt);
    // The frame of the switch shows the wipe at its start; it moves from the next one on.
    if (transitionLeft_ > 0 && !switched) transitionLeft_ = std::max(0.0f, transitionLeft_ - dt);
    secondsInScene_ += dt;
    if (!memoryGivenBack_ && secondsInScene_ >= kGiveBackMemoryAfterSeconds) {
      memoryGivenBack_ = true;
      giveBackFreeMemory();
    }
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

float Director::transitionProgress() const {
  if (transitionLeft_ <= 0 || transitionSeconds_ <= 0) return 1;
  return 1 - transitionLeft_ / transitionSeconds_;
}

void Director::drawScene(Renderer& renderer) {
  if (running_) running_->visit(renderer, Transform{}, 1.0f);
  if (isInTransition()) drawTransition(renderer);
  renderer.flush();
  PictureDecoder::instance().resumeDeferred();
}

// A soft sky-coloured curtain is drawn off to the right, fast at first and gently at the end,
// with a feathered edge, so no frame of the change is a hard cut. The curtain is plain blocks of
// its colour (no picture to hold in memory): the pictures it covers are left out, so a frame of
// the wipe costs no more than one of the scene.
void Director::drawTransition(Renderer& renderer) {
  const Size size = winSize();
  const float progress = transitionProgress();
  const float eased = 1 - (1 - progress) * (1 - progress) * (1 - progress);
  constexpr float kFeather = 48;
  constexpr int kFeatherStrips = 4;
  // The edge starts left of the screen so that the feather too has left it at the end.
  const float edge = -kFeather + (size.width + kFeather) * eased;
  auto band = [&](float left, float right, float opacity) {
    left = std::max(0.0f, left);
    right = std::min(size.width, right);
    if (right <= left) return;
    Quad quad;
    quad.color = {196, 228, 247};
    quad.destination = {left, 0, right - left, size.height};
    quad.opacity = opacity;
    renderer.drawQuad(quad);
  };
  const float strip = kFeather / kFeatherStrips;
  for (int i = 0; i < kFeatherStrips; ++i) {
    const float left = edge + strip * static_cast<float>(i);
    band(left, left + strip, static_cast<float>(i + 1) / (kFeatherStrips + 1));
  }
  band(edge + kFeather, size.width, 1);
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
  transitionSeconds_ = kSceneTransitionSeconds;
  transitionLeft_ = 0;
  secondsInScene_ = 0;
  memoryGivenBack_ = true;
}

} // namespace engine
