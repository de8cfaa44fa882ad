#pragma once

#include <memory>

#include "scenes/common/minigame_frame.hpp"

class KemoFindChairScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoFindChairScene> create();
  static engine::ScenePtr createScene();
};
