#pragma once
// The station hub, where every journey starts and where the train comes back
// between mini-games: the carriage with the animal passengers who board at
// random, the progress bar that a small train crosses in 60 s per leg, the
// route map with its landmarks, mascot and money, and the dress-up shop for
// the train skins. A fresh hub is built at every visit; what carries over
// lives in the game state and the store.
//
// The members are split by what the child sees: kemo_choose_scene.cpp (the
// scene's life), hub_station.cpp, hub_map.cpp, hub_shop.cpp, hub_input.cpp.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.hpp"
#include "engine/events.hpp"
#include "engine/menu.hpp"
#include "engine/scene.hpp"
#include "engine/scroll_view.hpp"
#include "engine/sprite.hpp"
#include "scenes/common/basic_layer.hpp"

class KemoChooseScene : public BasicLayer, public engine::ScrollViewDelegate {
public:
  // Where one passenger's animations are, below "trainGame/game_choose/".
  struct PassengerRecord {
    std::string standbyPrefix;
    int standbyFrames = 0;
    std::string tapPrefix;
    int tapFrames = 0;
  };

  // The picked animal beside the coins when several children share the device.
  static constexpr int kChildBadgeTag = 112;

  static std::shared_ptr<KemoChooseScene> create();
  // newJourney: the start button and the shop wait on the route map.
  static engine::ScenePtr createScene(bool newJourney);

  ~KemoChooseScene() override;

  // --- the scene's life -----------------------------------------------------
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  bool init() override;
  bool onTouchBegan(const engine::Touch& touch);
  void onTouchEnded(const engine::Touch& touch);
  // A touch the system takes away lets go of what it pressed, and does nothing.
  void onTouchCancelled(const engine::Touch& touch);
  // Any key ends the game.
  void onKeyReleased(engine::KeyCode keyCode);
  void onBtn(engine::Node* sender) override;
  void on_movie_end(engine::Node* sender) override;
  void scrollViewDidScroll(engine::ScrollView* view) override;
  void scrollViewDidZoom(engine::ScrollView* view) override;

  void addArray();
  void animalOrder();
  void setTouch(int off);

  // --- station and boarding -------------------------------------------------
  void addBackGround(float dt);
  void addBgSp();
  void setTimer(float dt);
  void addTrain();
  void trainMove();
  void trainMoveEnd(engine::Node* node);
  void addAnimal();
  void addChair(int zBase);
  void addGame();
  void startGame();
  void gameEnd(float dt);

  // --- route map ------------------------------------------------------------
  void addMapBg();
  void addMapBg1();
  void addMoney();
  void placeChildBadge(int moneyDigits);
  void addStartAn();
  void addMapTrain(int unused);
  void train1MoveEnd(engine::Node* node);
  void trainTrack(int keepPlace);
  void trainToPlatform();
  void trainToPlatform1();
  void trainToPlatform2();
  void trainToPlatform3();
  void trainToPlatform4();
  void train1SpStopPlatform();
  void closeMap(float dt);
  void addVeskAnimate(float dt);
  void removeVeskDySp(float dt);

  // --- dress-up shop --------------------------------------------------------
  void addDressLayer();
  void createScrollView();
  void dressBuyOrUser(int skin);
  void tapShopCard(int skin);
  void payMoney(int skin);
  void changeMoney();
  void addNotEnoughView(int money, int price);
  void closeDressLayer();
  void closeBuyView();
  void changeTrainKind();

  // --- narration ------------------------------------------------------------
  void addMusic();
  void playMusic2(float dt);
  void playMusic3(float dt);
  void playMusic4(float dt);
  void musicPlayY(float dt);
  void setScrollviewTouch(float dt);

  // --- what the hub shows and knows (tests read it too) ----------------------
  engine::SpritePtr mapTrain;
  engine::SpritePtr barTrain;
  engine::MenuPtr dressButton;
  std::array<engine::ActionPtr, 5> legMoves;
  std::vector<engine::Vec2> leftChairPoints, rightChairPoints;
  std::vector<std::vector<engine::Vec2>> leftSeatPoints, rightSeatPoints;
  std::vector<float> seatScales;
  std::vector<int> leftSeats, rightSeats;
  std::vector<PassengerRecord> passengerTable;
  std::vector<int> passengerOrder;
  std::vector<engine::SpritePtr> seatedSprites;
  std::vector<PassengerRecord> seatedRecords;
  std::vector<std::string> passengerVoices;
  std::vector<int> seatedIds;
  engine::SpritePtr fingerHint;
  engine::SpritePtr exclamationMark;
  engine::SpritePtr veskAnimation, veskPicture;
  engine::SpritePtr mapBackground, mapFrame;
  engine::SpritePtr moneyIcon, moneyTimes;
  engine::NodePtr childBadge;
  std::array<engine::SpritePtr, 5> landmarks;
  int tappedIndex = 0;
  bool inStation = false;
  bool mapShown = false;
  bool dressOpen = false;
  int veskVariant = 0;
  int shownMoney = 0;
  int chairZBase = 0;
  bool veskIdle = false;
  engine::SpritePtr startButton;
  bool startShown = false;
  int legSeconds = 0;
  bool narrationDone = false;
  std::shared_ptr<engine::EventListenerTouchOneByOne> hubListener;
  engine::ScrollViewPtr shopView;
  std::vector<engine::SpritePtr> shopCards, inUseMarks, ownedMarks;
  std::vector<int> ownedFlags;
  bool notEnoughShown = false;
  bool shopListActive = false;
  bool scrolling = false;
  int narrationSet = 0;

private:
  // Seats the drawn passengers; false when the draw seated nobody.
  bool boardPassengers();
  void handleTap(engine::Vec2 p);
  // The station view's targets in the order their pictures take a touch: the exclamation mark
  // (index 0, none when there is none), then the passengers in seating order.
  std::vector<engine::NodePtr> stationTargets() const;
  // The route map's targets in that order: the start button of a new journey, or the animated
  // landmark and the map train; then the still mascot.
  std::vector<engine::NodePtr> mapTargets() const;
  // The map's other landmarks: a touch on one of them is theirs, and does nothing.
  std::vector<engine::NodePtr> stillLandmarks() const;
  void waveOf(size_t passenger);
  void seatPassenger(int passenger, int seat, bool rightSide);
  void moveAlongLeg(int leg);
  void placeStartButton();
  void playButtonSound();
  void enableShopButtons(bool enabled);
  void removeHubChildren(int firstTag, int lastTag);

  // Whether a touch slid the shop's list: such a touch is a drag, never a
  // tap, however long it rests before lifting.
  bool draggedTheList(const engine::Touch& touch);

  // The start button shows its pressed picture while a finger is on it.
  bool startPressed = false;
  // The mark or the passenger a finger landed on, sunk in until the finger lifts.
  engine::NodePtr pressedTarget;
  // Per finger on the shop's list: where it landed, the list's offset then,
  // and whether that finger has since slid the list beyond the tap slop.
  struct ListTouch {
    engine::Vec2 landedAt;
    engine::Vec2 offsetAtStart;
    bool slid = false;
  };
  std::map<int, ListTouch> listTouches;
  // A mini-game or the journey result is on its way in; the switch waits for
  // the next frame, and a second finger must not use up another game meanwhile.
  bool leaving = false;
};
