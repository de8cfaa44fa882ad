#pragma once
// Drag a passenger to the seat whose number answers a sum.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/minigame_frame.hpp"

class KemoFindChairScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoFindChairScene> create();
  static engine::ScenePtr createScene();

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;

private:
  void addTiMuNum();
  void addBackGround();

  bool dragging = false;
};
