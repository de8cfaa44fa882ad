#pragma once
// Drag the bag of the asked colour to a character.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/carry.hpp"
#include "scenes/common/hint_finger.hpp"
#include "scenes/common/minigame_frame.hpp"
#include "store/learning_record.hpp"

class KemoFindBagScene : public MiniGameFrame, private CarryRules {
public:
  // The animations of one character: the error one (its first frame is the
  // standing picture) and the happy one after the right bag.
  struct CharacterRecord {
    std::string errorPrefix;
    int errorFrames = 0;
    std::string rightPrefix;
    int rightFrames = 0;
  };

  // Where the character stands at the rack, facing the bags.
  static constexpr engine::Vec2 kStandingPoint{818.5f, 110.5f};
  // The pattern laid over a bag and over the asked colour's picture is their child.
  static constexpr int kPatternTag = 30;

  static std::shared_ptr<KemoFindBagScene> create();
  static engine::ScenePtr createScene();

  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchMoved(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;
  void on_movie_end(engine::Node* sender) override;

  // --- what the game shows, for anyone watching it (tests, traces) ----------
  const std::vector<int>& askedColours() const { return colourList; }
  const std::vector<int>& bagsOfQuestion() const { return questionBags; }
  const std::vector<engine::Vec2>& rackStartPoints() const { return bagPoints; }
  const std::vector<int>& placeOrder() const { return bagPlaceOrder; }
  const std::vector<int>& charactersToCome() const { return characterOrder; }
  const std::vector<CharacterRecord>& characters() const { return characterTable; }
  const std::vector<engine::SpritePtr>& bagPictures() const { return bags; }
  const engine::SpritePtr& standingCharacter() const { return character; }
  const engine::SpritePtr& request() const { return dialogBox; }
  const engine::SpritePtr& requestColour() const { return colourPicture; }
  const engine::SpritePtr& happyAnimation() const { return rightAnimation; }
  const engine::SpritePtr& sadAnimation() const { return errorAnimation; }
  const engine::NodePtr& heldBag() const { return carry.held(); }
  // The bag a tap lifted, waiting for the tap that places it, or none.
  engine::NodePtr bagWaitingToBePlaced() const { return carry.waiting() ? carry.held() : nullptr; }
  const engine::SpritePtr& hintFinger() const { return finger.picture(); }
  int hintPasses() const { return finger.passes(); }

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;
  void clearLists() override;
  bool waitingForChild() const override;
  void askAgain() override;

private:
  void addPoint();
  void addTiMuNum();
  void addBagCoun();
  void addBackGround();
  void addBagAndPeople(float dt);
  void addPeople(float dt);
  void moveStop(engine::Node* sender);
  // What may be carried, and what a drop does.
  engine::NodePtr carryItemAt(engine::Vec2 point) override;
  engine::NodePtr takeUp(const engine::NodePtr& bag) override;
  void putBack(const engine::NodePtr& bag) override;
  void dropped(const engine::NodePtr& bag, const engine::Touch& touch) override;
  void tappedWithoutItem(engine::Vec2 point) override;
  void takenAway(const engine::NodePtr& bag) override;
  void flyHome();
  void spMoveStop(engine::Node* sender);
  void moveMenuAndPeople(float dt);
  void moveStop1(engine::Node* sender);
  void rightBagDropped(const CharacterRecord& record);
  void wrongBagDropped(const CharacterRecord& record);
  void enableTouches();
  void playRequest();
  // Runs a member call-back at the end of a child's action, only while the scene lives.
  engine::ActionPtr callBack(void (KemoFindBagScene::*method)(engine::Node*));

  std::vector<int> colourList;
  std::vector<int> questionBags;
  std::vector<engine::Vec2> bagPoints;
  std::vector<int> bagPlaceOrder;
  std::vector<int> characterOrder;
  std::vector<CharacterRecord> characterTable;
  std::vector<engine::SpritePtr> bags;
  engine::SpritePtr character;
  engine::SpritePtr dialogBox;
  engine::SpritePtr sayPicture;
  engine::SpritePtr colourPicture;
  // The colour asked and the bags given, for the parents' report.
  learning::Question askedQuestion;
  engine::SpritePtr rightAnimation;
  engine::SpritePtr errorAnimation;
  bool firstQuestion = false;
  // Where the held bag stood among the others, given back when it is home.
  int pickedZOrder = 0;
  static constexpr int kFingerZOrder = 10;
  static constexpr int kFingerTag = 10;
  Carry carry{*this, *this};
  HintFinger finger{*this, kFingerZOrder, kFingerTag};
};
