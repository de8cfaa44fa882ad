#pragma once
// The station hub: the platform with its waiting passengers, the route map
// with the train travelling between landmarks, and the dress-up shop.

#include <memory>

#include "engine/scene.hpp"
#include "scenes/common/basic_layer.hpp"

class KemoChooseScene : public BasicLayer {
public:
  static std::shared_ptr<KemoChooseScene> create();
  // newJourney shows the start button and opens the shop.
  static engine::ScenePtr createScene(bool newJourney);

  bool init() override;
  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;
};
