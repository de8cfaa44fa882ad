#pragma once
// Sums or differences typed on a number pad.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/minigame_frame.hpp"

class KemoEnergyScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoEnergyScene> create();
  static engine::ScenePtr createScene();

protected:
  bool followsTouchMoves() const override { return false; }
  void enterContent() override;
  // The next scene's own music takes over from the game's.
  bool stopsMusicOnExit() const override { return false; }

private:
  void addTiMuNumber();
  void addBackGround();
};
