#pragma once

#include <memory>

#include "scenes/common/minigame_frame.hpp"

class KemoEnergyScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoEnergyScene> create();
  static engine::ScenePtr createScene();
};
