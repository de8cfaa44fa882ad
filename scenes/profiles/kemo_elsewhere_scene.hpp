#pragma once
// The game already plays on this device's saved progress in another window (a second start
// from the icon): this one never opens the store, so two games cannot write one child's
// coins. A parent sees two windows, the game in the one that plays and a pause in this one,
// with a line of words; touches do nothing.

#include <memory>
#include <string>

#include "scenes/common/basic_layer.hpp"

class KemoElsewhereScene : public BasicLayer {
public:
  static std::shared_ptr<KemoElsewhereScene> create();
  static engine::ScenePtr createScene();

  // The box of the window that plays, and of this one.
  static constexpr int kPlayingWindowTag = 10;
  static constexpr int kThisWindowTag = 11;

  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;
};
