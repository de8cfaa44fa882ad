#pragma once

#include <memory>

#include "scenes/common/minigame_frame.hpp"

class KemoWonderfulScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoWonderfulScene> create();
  static engine::ScenePtr createScene();
};
