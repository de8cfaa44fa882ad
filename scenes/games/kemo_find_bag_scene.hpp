#pragma once
// Drag the bag of the asked colour to a character.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/minigame_frame.hpp"

class KemoFindBagScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoFindBagScene> create();
  static engine::ScenePtr createScene();

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;

private:
  void addPoint();
  void addTiMuNum();
  void addBagCoun();
  void addBackGround();
};
