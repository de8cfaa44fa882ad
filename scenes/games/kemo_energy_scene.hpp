#pragma once
// The energy game: three sums or differences, each answered on a number pad.
// Every right answer charges one third of the train's energy bar; after the
// third the results screen follows. Holding the hint picture shows the answer
// and costs a star.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/minigame_frame.hpp"
#include "store/learning_record.hpp"
#include "store/practice.hpp"

class KemoEnergyScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoEnergyScene> create();
  static engine::ScenePtr createScene();

  // The three answers of this game, drawn from 1 to 99 (or within the parents' sums range).
  void addTiMuNumber();
  // Music, the station picture, the pad, the bar and the hint, then the first question.
  void addBackGround();
  // The twelve pad keys: digits 0 to 9, 10 deletes, 11 confirms.
  void addBtn();
  // The question for the first answer left.
  void addTiMu(float dt);
  // Touches on the hint picture start once a question is on screen.
  void touchTrue(float dt);
  // A pad key; the key is the sender's tag.
  void onBtn(engine::Node* sender) override;
  // After a wrong answer has blinked: the answer area is empty again.
  void spriteRemove(engine::Node* sender);
  // Hides the answer shown by the hint.
  void closeNum();
  // The finger has pointed, or a bar step has filled.
  void on_movie_end(engine::Node* sender) override;
  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;

  // What the game stands at, for the tests and the trace.
  const std::vector<int>& answersLeft() const { return answers; }
  int typedValue() const { return inputValue; }
  int typingState() const { return inputState; }
  // The largest number a sum of this game may show; 0 for the game's own draw.
  int sumsLimit() const { return numberLimit; }
  // The question on screen, as the report keeps it ("7+3").
  const std::string& questionText() const { return shownQuestion; }
  // How the friend who asks the sums answers the child now.
  enum class FriendLook { Away, Asking, Puzzled, Cheering };
  FriendLook friendLook() const;
  // The key a child who is stuck should press next: the answer's next digit, confirm once it
  // is typed, delete while what is typed cannot become it.
  int nextRightKey() const;

protected:
  bool followsTouchMoves() const override { return false; }
  void enterContent() override;
  // The next scene's own music takes over from the game's.
  bool stopsMusicOnExit() const override { return false; }
  void clearLists() override;
  bool waitingForChild() const override;
  void askAgain() override;

private:
  void typeDigit(int digit);
  void deleteDigit();
  void confirmAnswer();
  void answeredRight();
  void answeredWrong();
  void barFilled();
  void clearTypedDigits();
  // The friend stands asking; a reaction plays once, then it asks again.
  void showFriendAsking();
  // The opening line's caption, from the frog, while a parent has captions on.
  void showSpokenLine();
  void showFriendReaction(const std::string& prefix, int frames, FriendLook look);

  // What the child is asked and answers, for the parents' report.
  learning::Question askedQuestion;
  engine::SpritePtr questionMark;
  engine::SpritePtr hintPicture;
  std::vector<int> answers;
  // With "follow my child": the sum to ask for each answer, chosen from the child's record.
  std::vector<practice::Sum> plannedSums;
  // Read once at entry: one game keeps one range even if a parent changes it meanwhile.
  int numberLimit = 0;
  std::string sumsRangeName;
  std::string shownQuestion;
  int shownFirst = 0, shownSecond = 0;
  int inputValue = 0;
  // 0 nothing typed, 1 one digit, 2 two digits, 3 answered right (locked until the next question).
  int inputState = 0;
  int firstDigit = 0;
  int secondDigit = 0;
  std::vector<engine::SpritePtr> questionPictures;
  std::vector<engine::SpritePtr> hintDigitPictures;
  engine::SpritePtr friendAsking, friendReaction;
  FriendLook reactionLook = FriendLook::Away;
};
