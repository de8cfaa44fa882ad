#pragma once
// The frame shared by the five mini-games and the results screen: how they
// come on stage (back key, one touch listener kept off until the scene is
// ready), what the back key does, and how they clear away everything they
// loaded when they leave. Each scene states only where it differs.

#include <memory>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "scenes/common/basic_layer.hpp"

class MiniGameFrame : public BasicLayer {
public:
  // Entry: listeners first (touches off), then the scene's own content.
  void onEnterTransitionDidFinish() override;
  // Exit: sounds, music, lists, listener, children, then every cached picture.
  void onExit() override;

  // Any key is the back key. In a mini-game: the stop counts as passed, back to the hub.
  virtual void onKeyReleased(engine::KeyCode keyCode);

  // The scene's touches, once it has enabled screenListener.
  virtual bool onTouchBegan(const engine::Touch& touch);
  virtual void onTouchMoved(const engine::Touch& touch);
  virtual void onTouchEnded(const engine::Touch& touch);
  // A touch the system took away (a call, a gesture): whatever it held must go home.
  virtual void onTouchCancelled(const engine::Touch& touch);

  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;

  const std::shared_ptr<engine::EventListenerTouchOneByOne>& touchListener() const {
    return screenListener;
  }
  // How often a stuck child has been helped in this game.
  int stuckHelpCount() const { return stuckHelps; }

protected:
  // --- where a scene differs ------------------------------------------------
  // Whether dragging is part of the game (touch-moved reaches onTouchMoved).
  virtual bool followsTouchMoves() const { return true; }
  // Field resets and set-up calls of the entry, in the scene's order.
  virtual void enterContent() {}
  // The sound effects the scene loaded, unloaded when it leaves.
  virtual std::vector<std::string> soundEffects() const { return {}; }
  // Whether leaving stops the background music and frees it.
  virtual bool stopsMusicOnExit() const { return true; }
  // Empties the scene's own lists and point lists.
  virtual void clearLists() {}
  // The results screen lets go of its touches before anything else.
  virtual bool releasesTouchesFirst() const { return false; }

  // Help for a child who is stuck: when no finger has touched for kStuckSeconds while a
  // question waits, the game asks again, and at most once every kStuckRepeatSeconds.
  // It is never the child's hint: nothing is counted and no star is lost.
  static constexpr double kStuckSeconds = 10;
  static constexpr double kStuckRepeatSeconds = 20;
  // Whether a question is on screen and waits for the child's answer.
  virtual bool waitingForChild() const { return false; }
  // Asks again as the question began: the spoken request, and the finger's way once.
  virtual void askAgain() {}

  // The touch listener; enabled by the scene once its opening is in place.
  std::shared_ptr<engine::EventListenerTouchOneByOne> screenListener;

  // True the first time the scene asks to move on, false after that; call it before
  // every scene change. The switch waits for the next frame, and a child who presses
  // several keys at once, or a key just as the game hands over to its result, must
  // not count the stop twice.
  bool startLeaving();

private:
  void releaseTouches();
  void watchForStuckChild();

  bool leaving = false;
  // Game time of the last touch anywhere on the scene, of the start of the wait, and of
  // the last help; below zero while none has been.
  double lastTouchAt = -1;
  double waitingSince = -1;
  double lastHelpAt = -1;
  int stuckHelps = 0;
};
