#pragma once
// Inside the simulated child: what it remembers of the journey and of the
// scene in front of it. autoplayer.cpp runs the journey (hub, results, shop,
// checks); games.cpp plays the five games.

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "autoplay/autoplayer.hpp"
#include "autoplay/finger.hpp"
#include "autoplay/plan.hpp"
#include "autoplay/rules.hpp"
#include "autoplay/stage.hpp"

namespace autoplay {

struct Autoplayer::Child {
  Child(Plan plan, std::ostream* trace);

  // --- the frame loop (autoplayer.cpp) ----------------------------------------
  void onFrame();
  void enterScene(const std::string& sceneClass);
  void playPicker(const Stage& stage);
  void playHub(const Stage& stage);
  void playShop(const Stage& stage);
  void playGameResult(const Stage& stage);
  void playJourneyResult(const Stage& stage);
  void finish(const std::string& summary);
  void fail(const std::string& what);

  // --- the games (games.cpp) ----------------------------------------------------
  void playEnergy(const Stage& stage);
  void playLuggage(const Stage& stage);
  void playSeat(const Stage& stage);
  void playFood(const Stage& stage);
  void playPuzzle(const Stage& stage);
  void typeNumber(const Stage& stage, int number);

  // --- a child's habits -------------------------------------------------------------
  // True once the thing the child waits for has been in view for its reaction time.
  bool lookedLongEnough(bool inView);
  // One line of the trace, and the child counts as busy (not stuck).
  void act(const std::string& what);
  void pause(double seconds) { waitUntil = now + seconds; }
  void waitingFor(const std::string& what) { waiting = what; }
  // The demonstrating finger of a first play is on the screen: a child watches it first.
  static bool fingerHintShowing(const Stage& stage);
  // Pictures that have not moved since the child last looked.
  bool standsStill(const std::vector<Picture>& pictures);
  engine::Vec2 aim(engine::Vec2 at); // a point near the middle, as a small hand hits it
  int pick(int count) { return count <= 0 ? 0 : static_cast<int>(random() % count); }
  std::string stopName() const;
  // The number of the last spoken request "trainGame/music/0NN.mp3" heard in this scene (or
  // its clip in the child's language, "trainGame/music/fr/0NN.mp3") with NN from `lowest` to
  // `highest`, or none.
  std::optional<int> lastRequestHeard(int lowest, int highest) const;

  Plan plan;
  std::ostream* trace;
  std::mt19937 random;
  Finger finger;
  int frameObserver = 0;
  int logSink = 0;
  double now = 0;

  // The journey, as the child and its checks follow it.
  enum class Phase { Journey, Shop, Done, Failed };
  Phase phase = Phase::Journey;
  std::string failureText;
  std::vector<Game> order; // the journey order, as drawn when the first hub came up
  int stopsStarted = 0;
  std::optional<Game> currentGame;
  int resultsSeen = 0;
  int starsSeen = 0;
  int awards = 0;          // coins the results gave, by the rules
  int moneyBefore = 0;     // saved money when the journey began
  int moneyAfter = 0;      // saved money after the journey result
  std::string journeyLine; // the journey result, for the last line

  // The scene in front of the child.
  std::weak_ptr<engine::Node> sceneSeen;
  bool firstSceneSeen = false; // a card to tap needs the picker to come first
  std::string sceneClass;
  double lastProgress = 0;
  double sceneEnteredAt = 0;
  bool shownMoneyChecked = false; // the route map's money against the saved money, at the start
  double waitUntil = 0;
  double inViewSince = -1;
  double reaction = 0.6;
  std::string waiting;
  std::map<const void*, engine::Vec2> lastPlaces;
  std::weak_ptr<engine::Node> answered; // the question already answered in this scene
  int mistakesLeft = 0;
  bool hintUsed = false;
  bool resultDone = false;
  bool lastGameResultDone = false; // the next result is the journey's
  int dropsMade = 0;
  bool landmarkMoved = false;
  bool boardFromMap = true;
  // The shop at the end: what was tried and what must follow.
  enum class ShopStep { Look, Bought, Refused, Closed };
  ShopStep shopStep = ShopStep::Look;
  int shopPrice = 0;
  int shopSkin = 0;
  bool shopScrolled = false;
};

} // namespace autoplay
