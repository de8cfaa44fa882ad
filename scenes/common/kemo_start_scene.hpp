#pragma once

#include <memory>

#include "scenes/common/basic_layer.hpp"

class KemoStartScene : public BasicLayer {
public:
  static std::shared_ptr<KemoStartScene> create();
  static engine::ScenePtr createScene();

  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;
};
