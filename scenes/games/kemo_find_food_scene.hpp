#pragma once

#include <memory>

#include "scenes/common/minigame_frame.hpp"

class KemoFindFoodScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoFindFoodScene> create();
  static engine::ScenePtr createScene();
};
