#pragma once
// The results screen. After a mini-game: two or three stars, one after the
// other with bursts, the award added to the journey's money, and an OK button
// back to the hub. After the last stop: the journey bonus, the total counted
// up digit by digit into the saved money, and the buttons to the title or to
// the dress-up shop.

#include <memory>
#include <string>
#include <vector>

#include "engine/particles.hpp"
#include "scenes/common/minigame_frame.hpp"

class KemoWonderfulScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoWonderfulScene> create();
  static engine::ScenePtr createScene();

  // The game result and its screen.
  void addBackGround();
  void removeParticle(float dt);
  void playPar1(float dt);
  void playPar2(float dt);
  void playPar3(float dt);
  // The journey result and its screen.
  void addBackGround1();
  void numberAnimate(float dt);

  void on_movie_end(engine::Node* sender) override;
  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  // On a game result it leaves as OK does, on the journey result as dress-up does.
  void onKeyReleased(engine::KeyCode keyCode) override;

  int starCount() const { return stars; }
  int hundredsDigit() const { return hundreds; }
  int tensDigit() const { return tens; }
  int unitsDigit() const { return units; }

protected:
  bool followsTouchMoves() const override { return false; }
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;
  bool stopsMusicOnExit() const override { return false; }
  bool releasesTouchesFirst() const override { return true; }

private:
  void addMascot(int tag);
  void countDigit(int digit, int placeTag, int countTag);
  void showButtons();
  void startLoopingButton(engine::Node* intro, const std::string& prefix, float x, int tag);
  void leaveGameResult();
  void leaveToTitle();
  void leaveToShop();

  int stars = 0;
  int hundreds = 0;
  int tens = 0;
  int units = 0;
  engine::NodePtr pressedButton;
  // The opening sparkle of the game result; the first burst shares its tag.
  std::weak_ptr<engine::ParticleSystem> openingEffect;
};
