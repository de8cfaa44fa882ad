#pragma once
// Drag the food a character asks for, in one of two languages.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/carry.hpp"
#include "scenes/common/hint_finger.hpp"
#include "scenes/common/minigame_frame.hpp"
#include "store/learning_record.hpp"

class KemoFindFoodScene : public MiniGameFrame, private CarryRules {
public:
  // The animations of one hungry character: standing and waiting, happy, sad.
  struct CharacterRecord {
    std::string standbyPrefix;
    int standbyFrames = 0;
    std::string rightPrefix;
    int rightFrames = 0;
    std::string errorPrefix;
    int errorFrames = 0;
  };

  // Where the character stands to ask, and where it comes from and goes back to.
  static constexpr engine::Vec2 kStandingPoint{192, 284};
  static constexpr engine::Vec2 kOffStage{-155, 284};
  // Where the finger of a first play starts: over the table, to the right.
  static constexpr engine::Vec2 kFingerStart{852, 431};
  // Food k lies in the picture tagged kFoodTag + k; its dragged copy is tagged kCopyTag + k.
  static constexpr int kFoodTag = 100;
  static constexpr int kCopyTag = 1000;
  static constexpr int kDialogTag = 20;
  static constexpr int kRequestTag = 21;
  static constexpr int kRightTag = 600;
  static constexpr int kErrorTag = 601;
  static constexpr int kFingerTag = 10;

  static std::shared_ptr<KemoFindFoodScene> create();
  static engine::ScenePtr createScene();

  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchMoved(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;
  void on_movie_end(engine::Node* sender) override;

  // --- what the game shows, for anyone watching it (tests, traces) ----------
  const std::vector<engine::Vec2>& tablePlaces() const { return foodPlaces; }
  const std::vector<int>& foodsToAsk() const { return foodList; }
  const std::vector<CharacterRecord>& charactersToCome() const { return characterTable; }
  // The copy of a food in the hand (or on its way home), or none.
  const engine::NodePtr& heldFood() const { return carry.held(); }
  // A tap lifted the held food, and it waits for the tap that places it.
  bool foodWaiting() const { return carry.waiting(); }
  const engine::SpritePtr& standingCharacter() const { return character; }
  const engine::SpritePtr& hintFinger() const { return finger.picture(); }
  int currentFood() const { return askedFood; }
  int hintPasses() const { return finger.passes(); }
  // The question is in the game's second language (Chinese unless a parent chose another).
  bool askedInChinese() const { return chinese != 0; }
  // The spoken request of a food in a language ("trainGame/music/026.mp3" for food 1 in Chinese).
  static std::string voiceOf(int food, bool inChinese);
  // The clip that asks for the food now: the child's language, or the second one's.
  std::string requestVoice() const;

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;
  void clearLists() override;
  bool waitingForChild() const override;
  void askAgain() override;

private:
  void playRequest();
  void addTiMu();
  void addPoint();
  void addBackGround();
  void addPeople(float dt);
  void peopleMoveEnd(engine::Node* sender);
  void startFingerHint();
  // What may be carried (a copy of a food on the table), and what a drop does.
  engine::NodePtr carryItemAt(engine::Vec2 point) override;
  engine::NodePtr takeUp(const engine::NodePtr& onTable) override;
  void putBack(const engine::NodePtr& copy) override;
  void dropped(const engine::NodePtr& copy, const engine::Touch& touch) override;
  void tappedWithoutItem(engine::Vec2 point) override;
  void takenAway(const engine::NodePtr& copy) override;
  void rightFoodDropped(engine::Vec2 location);
  void wrongFoodDropped();
  void flyHome();
  void spMoveStop(engine::Node* sender);
  void rightAnimationEnded();
  void nextTiMu(float dt);
  void peopleMove();
  void peopleMoveEnd1(engine::Node* sender);
  void enableTouches();
  void disableTouches();
  // Runs a member call-back at the end of a child's action, only while the scene lives.
  engine::ActionPtr callBack(void (KemoFindFoodScene::*method)(engine::Node*));

  std::vector<engine::Vec2> foodPlaces;
  std::vector<int> foodList;
  std::vector<CharacterRecord> characterTable;
  engine::SpritePtr character;
  bool returnEnablesTouch = false;
  int askedFood = 0;
  int chinese = 0;
  // The second language of this question's child: "zh", the game's own, or a parent's choice.
  std::string secondLanguage = "zh";
  // The food asked (and in which language) and the foods given, for the parents' report.
  learning::Question askedQuestion;
  static constexpr int kFingerZOrder = 10;
  Carry carry{*this, *this};
  HintFinger finger{*this, kFingerZOrder, kFingerTag};
};
