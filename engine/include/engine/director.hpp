#pragma once
// The director runs one scene at a time and owns the frame: each frame first
// makes a pending scene switch (old scene's exit, new scene's entry, then its
// entry-transition-finished), then advances timers and actions by the frame's
// time. Switching is never immediate, so a call-back that replaces the scene
// finishes inside the old one.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/renderer.hpp"
#include "engine/scene.hpp"
#include "engine/sprite.hpp"
#include "engine/view.hpp"

namespace engine {

class Director {
public:
  static Director& instance();

  // Both take effect at the start of the next frame; with a scene already running,
  // runWithScene replaces it.
  void runWithScene(ScenePtr scene);
  void replaceScene(ScenePtr scene);
  const ScenePtr& runningScene() const { return running_; }

  // A replaced scene gives way softly: the new one is entered at once, as without it (its
  // timers start then and it takes touches at once), and the last picture of the old one,
  // drawn over it, fades out over this many seconds of game time. Zero cuts.
  static constexpr float kSceneTransitionSeconds = 0.3f;
  void setSceneTransitionSeconds(float seconds) { transitionSeconds_ = seconds; }
  float sceneTransitionSeconds() const { return transitionSeconds_; }
  bool isInTransition() const { return transitionLeft_ > 0; }
  // How far the old scene has faded, 0 to 1 (1 when no change is under way).
  float transitionProgress() const;
  // A change within a scene (a layer hidden, another shown) fades the same way: the frame
  // last drawn fades out over what the scene shows from now on, whose touches and timers are
  // live at once. Nothing while a scene change is fading, or before any frame was drawn.
  void crossFade();
  bool isCrossFading() const { return layerFadeLeft_ > 0; }

  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double animationInterval() const { return interval_; }
  // While stopped, frames advance no timers or actions and draw nothing new.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Ends the main loop after the current frame.
  void end() { ended_ = true; }
  bool hasEnded() const { return ended_; }
  // Whether the platform lets the game end at all: an app in a browser page has no way back
  // once ended, so there the top screen's back step does nothing instead.
  void setQuitAllowed(bool allowed) { quitAllowed_ = allowed; }
  bool quitAllowed() const { return quitAllowed_; }
  void setDisplayStats(bool show) { displayStats_ = show; }
  bool isDisplayStats() const { return displayStats_; }

  void setView(std::shared_ptr<View> view) { view_ = std::move(view); }
  View* view() const { return view_.get(); }
  Size winSize() const; // the design size: 1024 by 768

  TextureCache& textureCache() { return textures_; }
  SpriteFrameCache& spriteFrameCache() { return frames_; }
  EventDispatcher& eventDispatcher() { return dispatcher_; }
  // Every backend's touches and keys come in here, and reach the dispatcher from it.
  Input& input() { return input_; }

  // One frame of dt seconds (backends call it; headless with a fixed dt). The frame number
  // goes up first, so what is added during this frame waits for the next one.
  void mainLoopStep(float dt);
  // The game's clock runs this many times as fast as the frames come (1 unless a simulated
  // child is asked to play a whole journey quickly).
  void setTimeScale(float scale) { timeScale_ = scale; }
  void drawScene(Renderer& renderer);
  uint64_t frameCount() const { return frame_; }

  // Called with the new scene after each switch (the program's --trace).
  int addSceneChangeObserver(std::function<void(Scene&)> observer);
  // Called with each scene a switch is asked for, when it is asked (its pictures can be decoded
  // ahead while the running scene finishes its frame). One at a time; empty: none.
  void setSceneRequestObserver(std::function<void(const Scene&)> observer) {
    sceneRequested_ = std::move(observer);
  }
  // A switch asked for waits while `ready` says its scene cannot open yet (a page whose art for
  // it is still on its way); the running scene plays on meanwhile, and without one nothing is
  // drawn. Empty: every switch is made at the next frame.
  void setSceneGate(std::function<bool(const Scene&)> ready) { sceneGate_ = std::move(ready); }
  // Whether a switch has been asked for and the gate keeps it waiting.
  bool switchWaiting() const { return next_ && sceneGate_ && !sceneGate_(*next_); }
  // Called after each frame's ticks.
  int addFrameObserver(std::function<void()> observer);
  void removeObserver(int id);

  // Exits and drops the running scene, empties caches (decoded pictures too), listeners and
  // observers, restarts the game clock. For tests and program shut-down.
  void reset();

  // Nodes with timers or actions ask to be ticked; walked as a snapshot.
  void registerTickTarget(const std::shared_ptr<Node>& node);

private:
  Director() = default;
  ~Director();
  void switchScene();
  void endFade();

  ScenePtr running_;
  ScenePtr next_;
  // The last frame drawn, as quads, and the frame of the old scene fading out over the new.
  std::vector<KeptQuad> lastFrame_, fading_;
  std::shared_ptr<View> view_;
  double interval_ = 1.0 / 60;
  bool animating_ = true;
  float timeScale_ = 1;
  bool ended_ = false;
  bool quitAllowed_ = true;
  bool displayStats_ = false;
  uint64_t frame_ = 0;
  float transitionSeconds_ = kSceneTransitionSeconds;
  float transitionLeft_ = 0;
  float layerFadeLeft_ = 0;
  bool layerFadeFresh_ = false; // asked for since the last step: it starts with the next one
  float secondsInScene_ = 0;
  bool memoryGivenBack_ = true; // once a scene, a while after it was entered
  TextureCache textures_;
  SpriteFrameCache frames_;
  EventDispatcher dispatcher_;
  Input input_{dispatcher_};
  std::vector<std::weak_ptr<Node>> tickTargets_;
  struct Observer {
    int id;
    std::function<void(Scene&)> onScene;
    std::function<void()> onFrame;
  };
  std::vector<Observer> observers_;
  std::function<void(const Scene&)> sceneRequested_;
  std::function<bool(const Scene&)> sceneGate_;
  bool heldAtGate_ = false; // the switch asked for has waited at the gate
  int nextObserverId_ = 1;
};

} // namespace engine
