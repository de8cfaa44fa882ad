#pragma once

#include <memory>

#include "scenes/common/minigame_frame.hpp"

class KemoPuzzleScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoPuzzleScene> create();
  static engine::ScenePtr createScene();
};
