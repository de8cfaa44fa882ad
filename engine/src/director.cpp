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
  fading_.clear();
  lastFrame_.clear();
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
  // The first scene of all has nothing to give way from. The old scene stays only as the
  // picture it last showed: its scene may let go of its nodes as it exits.
  transitionLeft_ = running_ ? transitionSeconds_ : 0;
  layerFadeLeft_ = 0;
  if (transitionLeft_ > 0)
    fading_ = std::move(lastFrame_);
  else
    fading_.clear();
  lastFrame_.clear();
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
  dt *= timeScale_;
  ++frame_;
  const bool waiting = next_ != nullptr && switchWaiting();
  const bool switched = next_ != nullptr && !waiting;
  heldAtGate_ = heldAtGate_ || waiting;
  if (switched) {
    // What was decoded ahead while the scene's art was on its way is asked for again, now there.
    if (heldAtGate_ && sceneRequested_) sceneRequested_(*next_);
    heldAtGate_ = false;
    switchScene();
  }
  if (animating_) {
    detail::advanceGameTime(dt);
    // The frame of the switch shows the wipe at its start; it moves from the next one on.
    if (transitionLeft_ > 0 && !switched) transitionLeft_ = std::max(0.0f, transitionLeft_ - dt);
    if (layerFadeLeft_ > 0 && !layerFadeFresh_)
      layerFadeLeft_ = std::max(0.0f, layerFadeLeft_ - dt);
    layerFadeFresh_ = false;
    if (transitionLeft_ <= 0 && layerFadeLeft_ <= 0 && !fading_.empty()) endFade();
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

// The old scene's pictures go as its scene meant them to: the new scene let go of those it does
// not use as it entered, and only the fade still held them.
void Director::endFade() {
  std::vector<const Texture*> pictures;
  pictures.reserve(fading_.size());
  for (const KeptQuad& kept : fading_)
    if (kept.picture) pictures.push_back(kept.picture.get());
  fading_.clear();
  textures_.removeUnusedAmong(pictures);
}

void Director::crossFade() {
  if (lastFrame_.empty() || transitionSeconds_ <= 0 || isInTransition()) return;
  fading_ = lastFrame_;
  layerFadeLeft_ = transitionSeconds_;
  layerFadeFresh_ = true;
}

float Director::transitionProgress() const {
  if (transitionLeft_ <= 0 || transitionSeconds_ <= 0) return 1;
  return 1 - transitionLeft_ / transitionSeconds_;
}

// The change is a cross-fade: the old scene's last frame over the new scene, fading fast at
// first and gently at the end. No frame of it is a flat colour: the first is the old scene as
// it was, the last the new one. On the switch frame the old opaque background hides the new
// scene, which the renderer then leaves out, so it costs no more than a frame of the old one.
void Director::drawScene(Renderer& renderer) {
  lastFrame_.clear();
  renderer.keepQuads(&lastFrame_);
  if (running_) running_->visit(renderer, Transform{}, 1.0f);
  renderer.keepQuads(nullptr);
  if (!fading_.empty() && (isInTransition() || isCrossFading())) {
    const float left =
        isInTransition() ? 1 - transitionProgress() : layerFadeLeft_ / transitionSeconds_;
    renderer.drawKept(fading_, left * left * left);
  }
  renderer.flush();
  PictureDecoder::instance().resumeDeferred();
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
  fading_.clear();
  lastFrame_.clear();
  if (ScenePtr outgoing = std::move(running_)) {
    running_ = nullptr;
    outgoing->onExit();
    outgoing->cleanup();
  }
  next_ = nullptr;
  dispatcher_.removeAllEventListeners();
  input_.reset();
  textures_.removeAllTextures();
  frames_.removeAllSpriteFrames();
  observers_.clear();
  sceneRequested_ = nullptr;
  sceneGate_ = nullptr;
  heldAtGate_ = false;
  PictureDecoder::instance().clear();
  for (const auto& target : tickTargets_) {
    if (auto node = target.lock()) node->registeredForTicks_ = false;
  }
  tickTargets_.clear();
  detail::resetGameTime();
  interval_ = 1.0 / 60;
  animating_ = true;
  timeScale_ = 1;
  ended_ = false;
  displayStats_ = false;
  transitionSeconds_ = kSceneTransitionSeconds;
  transitionLeft_ = 0;
  layerFadeLeft_ = 0;
  layerFadeFresh_ = false;
  secondsInScene_ = 0;
  memoryGivenBack_ = true;
}

} // namespace engine
