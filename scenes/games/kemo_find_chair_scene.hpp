#pragma once
// Drag a passenger to the seat whose number answers a sum.

#include <memory>
#include <string>
#include <vector>

#include "scenes/common/carry.hpp"
#include "scenes/common/hint_finger.hpp"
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

class KemoFindChairScene : public MiniGameFrame, private CarryRules {
public:
  static std::shared_ptr<KemoFindChairScene> create();
  static engine::ScenePtr createScene();

  // The game, in the order a child meets it.
  void addTiMuNum();
  void addBackGround();
  void chuTiMu();
  void moveEnd(engine::Node* sender);
  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchMoved(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;
  // The passenger not seated flies home; touches wait until it is there.
  void flyHome();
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
  const engine::SpritePtr& fingerPicture() const { return finger.picture(); }
  int fingerPassCount() const { return finger.passes(); }
  // A tap lifted the passenger, and it waits for the tap on its seat.
  bool passengerWaiting() const { return carry.waiting(); }

protected:
  void enterContent() override;
  std::vector<std::string> soundEffects() const override;
  void clearLists() override;
  bool waitingForChild() const override;
  void askAgain() override;

private:
  // Starts the finger from the passenger's place towards the right seat's number.
  void startFingerHint();
  // What may be carried (the passenger), and what a drop does.
  engine::NodePtr carryItemAt(engine::Vec2 point) override;
  engine::NodePtr takeUp(const engine::NodePtr& standing) override;
  void putBack(const engine::NodePtr& held) override;
  void carriedTo(const engine::NodePtr& held, engine::Vec2 point) override;
  bool placedByTap(const engine::NodePtr& held, engine::Vec2 point) override;
  void dropped(const engine::NodePtr& held, const engine::Touch& touch) override;
  void takenAway(const engine::NodePtr& held) override;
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
  engine::SpritePtr circle;
  int answer = 0;
  // The sum asked and the seats given, for the parents' report.
  learning::Question askedQuestion;
  int seatIndex = 0;
  static constexpr int kFingerZOrder = 10;
  static constexpr int kFingerTag = 10;
  Carry carry{*this, *this};
  HintFinger finger{*this, kFingerZOrder, kFingerTag};
};
