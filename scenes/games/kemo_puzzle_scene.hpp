#pragma once
// Swap the nine pieces of a picture until it is whole.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/minigame_frame.hpp"

class KemoPuzzleScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoPuzzleScene> create();
  static engine::ScenePtr createScene();

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;

private:
  void addTiMu();
  void addPoint();
  void addBackGround();

  bool dragging = false;
};
