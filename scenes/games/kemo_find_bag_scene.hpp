#pragma once

#include <memory>

#include "scenes/common/minigame_frame.hpp"

class KemoFindBagScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoFindBagScene> create();
  static engine::ScenePtr createScene();
};
