#pragma once
// The depot: where the train sleeps once the day's play is over. A calm
// goodbye with the sleeping train, no button a child can use to go on; only
// the parents' corner (its quiet button held 3 s, then the gate) leads back.
// A new day, or a parent lifting the limit, wakes the train into the hub.

#include <memory>

#include "scenes/common/basic_layer.hpp"

class KemoDepotScene : public BasicLayer {
public:
  static std::shared_ptr<KemoDepotScene> create();
  static engine::ScenePtr createScene();

  static constexpr int kBackgroundTag = 1;
  static constexpr const char* kGoodnightVoice = "trainGame/music/parents_goodnight.mp3";

  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;

private:
  void addQuietLife();
};
