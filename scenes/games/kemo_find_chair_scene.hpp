#pragma once
// Drag a passenger to the seat whose number answers a sum.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/minigame_frame.hpp"
#include "store/learning_record.hpp"

// The looks of one passenger: its standby loop and its sit-down animation.
struct ChairCharacter {
  std::string standbyPrefix;
  int standbyFrames = 0;
  std::string rightPrefix;
  int rightFrames = 0;
  std::string puzzledPrefix; // a "hmm?" after a wrong seat; art may do without it
  int puzzledFrames = 0;
};

class KemoFindChairScene : public MiniGameFrame {
public:
  static std::shared_ptr<KemoFindChairScene> create();
  static engine::ScenePtr createScene();

  // The game, in the order a child meets it.
  void addTiMuNum();
  void addBackGround();
  void chuTiMu();
  void moveEnd(engine::Node* sender);
  void shouZhiMove();
  void shouZhiMoveStop(engine::Node* sender);
  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchMoved(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;
  void actionMove(const engine::NodePtr& picture, engine::Vec2 point);
  void spMoveStop(engine::Node* sender);
  // Back home after a wrong seat, the passenger tilts its head, puzzled; a new touch ends it.
  void showPuzzled();
  void endPuzzled();
  void peopleSitChair();
  void on_movie_end(engine::Node* sender) override;

  // What the game is asking, for the tests and the trace.
  const std::vector<int>& sumsToAsk() const { return sums; }
  const std::vector<int>& seatNumberList() const { return seatNumbers; }
  int currentAnswer() const { return answer; }
  size_t passengersToCome() const { return characterTable.size(); }
  const engine::SpritePtr& passengerPicture() const { return passenger; }
  const engine::SpritePtr& circlePicture() const { return circle; }
  const engine::SpritePtr& fingerPicture() const { return finger; }
  int fingerPassCount() const { return fingerPasses; }
  // A tap lifted the passenger, and it waits for the tap on its seat.
  bool passengerWaiting() const { return waitingPassenger; }

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;
  void clearLists() override;
  bool waitingForChild() const override;
  void askAgain() override;

private:
  // Starts the finger from the passenger's place towards the right seat's number.
  void startFingerHint();
  // The seat number picture showing the number (not the finger, which shares tag 10).
  engine::NodePtr seatNumberOf(int number) const;
  // The position of the seat number that answers the sum.
  engine::Vec2 answerSeatPosition() const;
  void handOverToResults();
  // The seat number under the marker, as the child's answer ("" when none is).
  std::string seatUnderMarker() const;
  // Whether the marker at the point would touch a seat's number.
  bool onASeat(engine::Vec2 point) const;

  std::vector<int> sums;
  std::vector<int> seatNumbers;
  std::vector<engine::Vec2> numberPoints;
  std::vector<engine::Vec2> sitPoints;
  std::vector<ChairCharacter> characterTable;
  std::vector<int> seatZOrders;
  engine::SpritePtr passenger;
  engine::SpritePtr puzzled;
  bool puzzledWhenHome = false;
  engine::SpritePtr pickedPassenger;
  engine::SpritePtr circle;
  engine::SpritePtr finger;
  int answer = 0;
  // The sum asked and the seats given, for the parents' report.
  learning::Question askedQuestion;
  int seatIndex = 0;
  int fingerPasses = 0;
  bool dragging = false;
  engine::Vec2 pickStart;
  engine::Vec2 fingerStart;
  // The finger that picked the passenger; only it moves and drops it.
  int pickingTouch = 0;
  // The passenger lifted by a tap waits for the tap that says which seat; the touch now
  // landed on it again, or elsewhere to place it.
  bool waitingPassenger = false;
  bool tappedAgain = false;
  bool placingTap = false;
};
