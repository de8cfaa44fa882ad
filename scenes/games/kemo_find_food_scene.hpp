#pragma once
// Drag the food a character asks for, in one of two languages.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/minigame_frame.hpp"

class KemoFindFoodScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoFindFoodScene> create();
  static engine::ScenePtr createScene();

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;

private:
  void addTiMu();
  void addPoint();
  void addBackGround();

  bool dragging = false;
  bool returnEnablesTouch = false;
};
