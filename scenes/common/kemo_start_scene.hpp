#pragma once
// The title screen after a finished journey: the title music, the title
// picture and one large play button that sets off on a new journey.

#include <memory>

#include "scenes/common/basic_layer.hpp"

class KemoStartScene : public BasicLayer {
public:
  static std::shared_ptr<KemoStartScene> create();
  static engine::ScenePtr createScene();

  // Tags of the title's pictures.
  static constexpr int kBackgroundTag = 1;
  static constexpr int kPlayTag = 2;

  void onEnterTransitionDidFinish() override;
  void onExit() override;

  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;

private:
};
