// Leaving the results screen: the looping buttons under a finger, each exit's
// resets and next scene, the back key on both screens, and a chain that stops
// at art that cannot be loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "engine/director.hpp"
#include "results_support.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"

namespace {

using results_test::calendarBaseDrawing;
using results_test::runningClass;
using results_test::startingInScene;

// Drives the results scene through a simulated game and checks how it can be left. Two helpers
// fill the global game state before the scene is created, because entering the scene already turns
// that state into an award or bonus. A case then taps, drags or releases a key, and the running
// scene, the number of button clicks and the same globals show which exit ran. Another group
// follows when touches are switched on, and the last tests take a picture away to show that the
// back key still leaves when no button appears.
constexpr const char* kButtonSound = "trainGame/music/button.mp3";

// An exit plays this sound once, so the difference between two counts tells how many exits ran in
// between.
size_t buttonClicks(const harness::Game& game) {
  const auto played = game.effectsPlayed();
  return static_cast<size_t>(std::count(played.begin(), played.end(), kButtonSound));
}

// A journey in the middle: a game result for the luggage game with one wrong drop.
void setUpGameResult() {
  // With scene 1 the award depends on bagFallNum alone; the other counters are set only to see
  // which of them an exit clears.
  sceneNum = 1;
  platform = 3;
  gameSucCount = 2;
  moneySum = 150;
  bagFallNum = chairFallNum = puzzleNum = foodFallNum = energyFallNum = 1;
  // Two entries tell a kept order from a freshly drawn one, which has five.
  basicNumArr = {3, 4};
  gFirst = 0;
}

// The end of the route.
void setUpJourneyResult() {
  // Number 20 selects the journey result. With five games and a draw of 0, entry raises the money
  // to 450 + 450 * 1 / 100 = 454, so the zero expected later can only come from the exit.
  sceneNum = 20;
  platform = 5;
  gameSucCount = 5;
  moneySum = 450;
  bagFallNum = chairFallNum = puzzleNum = foodFallNum = energyFallNum = 1;
  basicNumArr = {3, 4};
  gFirst = 0;
}

// BackKeyEarly presses the same key as BackKey but straight after entry, while the intro chain is
// still running.
enum class Leave { TapOk, TapReturn, TapDressUp, BackKey, BackKeyEarly };

// The two hub flags are compared only when the next scene is not KemoStartScene, so their values
// in the return_to_start row have no effect.
struct ExitCase {
  const char* name;
  bool journey;
  Leave how;
  const char* nextScene;
  bool newJourneyHub; // the hub opened for a new journey (start button and shop)
  bool newOrderDrawn; // the next hub drew a fresh order of games
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class Exit : public testing::TestWithParam<ExitCase> {};

TEST_P(Exit, ResetsWhatItMustAndOpensTheNextScene) {
  const ExitCase& c = GetParam();
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  if (c.journey)
    setUpJourneyResult();
  else
    setUpGameResult();
  game.start(KemoWonderfulScene::createScene());
  ASSERT_EQ(runningClass(game), "KemoWonderfulScene");
  // The looping buttons come at the end of the intro chain, so the tap cases need this wait before
  // their tags exist.
  if (c.how != Leave::BackKeyEarly) game.advance(5);
  const size_t clicksBefore = buttonClicks(game);

  switch (c.how) {
  case Leave::TapOk:
    game.tapNode(*game.child(211));
    break;
  case Leave::TapReturn:
    game.tapNode(*game.child(202));
    break;
  case Leave::TapDressUp:
    game.tapNode(*game.child(203));
    break;
  case Leave::BackKey:
  case Leave::BackKeyEarly:
    game.key();
    break;
  }
  game.frame();

  EXPECT_EQ(runningClass(game), c.nextScene);
  EXPECT_EQ(buttonClicks(game), clicksBefore + 1);
  EXPECT_EQ(sceneNum, 0);
  EXPECT_EQ(bagFallNum, 0);
  EXPECT_EQ(chairFallNum, 0);
  EXPECT_EQ(puzzleNum, 0);
  EXPECT_EQ(foodFallNum, 0);
  if (c.journey) {
    // A journey exit also clears the energy counter, the money and the progress, which a game exit
    // leaves alone.
    EXPECT_EQ(energyFallNum, 0);
    EXPECT_EQ(moneySum, 0);
    EXPECT_EQ(platform, 0);
    EXPECT_EQ(gameSucCount, 0);
  } else {
    // The journey goes on: its money, progress and energy counter stay.
    EXPECT_EQ(energyFallNum, 1);
    // The 150 from the setup plus 50 for a bag game with one mistake, added on entry and kept by
    // the exit.
    EXPECT_EQ(moneySum, 200);
    EXPECT_EQ(platform, 3);
    EXPECT_EQ(gameSucCount, 3);
  }
  if (std::string(c.nextScene) == "KemoStartScene") {
    EXPECT_EQ(gFirst, 1);
  } else {
    EXPECT_EQ(newPersent1, c.newJourneyHub);
    if (c.newOrderDrawn)
      EXPECT_EQ(basicNumArr.size(), 5u);
    else
      EXPECT_EQ(basicNumArr, std::vector<int>({3, 4}));
  }
}

// Each name becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, Exit,
    testing::Values(
        ExitCase{"ok_button", false, Leave::TapOk, "KemoChooseScene", false, false},
        ExitCase{"back_key_on_game_result", false, Leave::BackKey, "KemoChooseScene", false, false},
        ExitCase{"back_key_while_stars_run", false, Leave::BackKeyEarly, "KemoChooseScene", false,
                 false},
        ExitCase{"return_to_start", true, Leave::TapReturn, "KemoStartScene", false, false},
        ExitCase{"dress_up", true, Leave::TapDressUp, "KemoChooseScene", true, true},
        ExitCase{"back_key_on_journey_result", true, Leave::BackKey, "KemoChooseScene", true, true},
        ExitCase{"back_key_while_counting", true, Leave::BackKeyEarly, "KemoChooseScene", true,
                 true}),
    [](const auto& row) { return std::string(row.param.name); });

struct TouchCase {
  const char* name;
  bool journey;
  int startOn; // looping button under the finger at first, 0 for none
  int endOn;   // where it lifts, 0 for away from every button
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

class LoopingButtonTouch : public testing::TestWithParam<TouchCase> {};

// The finger goes down at one point and lifts at another. A button may act only when both points
// are on it, so sliding off cancels a press and sliding on does not start one.
TEST_P(LoopingButtonTouch, ThatDoesNotBeginAndEndOnTheSameButtonDoesNothing) {
  const TouchCase& c = GetParam();
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  if (c.journey)
    setUpJourneyResult();
  else
    setUpGameResult();
  game.start(KemoWonderfulScene::createScene());
  game.advance(5);
  // Exits set sceneNum to 0, so an unchanged value shows that no reset ran, even if the scene
  // itself had stayed.
  const int before = sceneNum;
  const size_t clicksBefore = buttonClicks(game);

  const auto pointOf = [&](int tag) {
    // This point is high above the buttons, which sit at a height of 140.
    if (tag == 0) return engine::Vec2(512, 650);
    return harness::Game::centreOf(*game.child(tag));
  };
  const engine::Vec2 from = pointOf(c.startOn), to = pointOf(c.endOn);
  game.touchBegan(from.x, from.y);
  game.touchMoved(to.x, to.y);
  game.touchEnded(to.x, to.y);
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(sceneNum, before);
  EXPECT_EQ(buttonClicks(game), clicksBefore);
}

INSTANTIATE_TEST_SUITE_P(Fingers, LoopingButtonTouch,
                         testing::Values(TouchCase{"ok_then_away", false, 211, 0},
                                         TouchCase{"away_then_ok", false, 0, 211},
                                         TouchCase{"return_then_away", true, 202, 0},
                                         TouchCase{"away_then_dress_up", true, 0, 203},
                                         TouchCase{"return_then_dress_up", true, 202, 203},
                                         TouchCase{"dress_up_then_return", true, 203, 202}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ArrivalCase {
  const char* name;
  bool journey;
  int intro; // the intro that plays where a looping button will come
};

void PrintTo(const ArrivalCase& c, std::ostream* out) { *out << c.name; }

class TouchesWait : public testing::TestWithParam<ArrivalCase> {};

// Compares the touch listener with the presence of a looping button on every frame, so touches
// switched on too early or too late both fail.
TEST_P(TouchesWait, UntilTheFirstLoopingButtonRuns) {
  const ArrivalCase& c = GetParam();
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  if (c.journey)
    setUpJourneyResult();
  else
    setUpGameResult();
  game.start(KemoWonderfulScene::createScene());
  auto results = game.layer<KemoWonderfulScene>();
  ASSERT_TRUE(results);

  bool tappedIntro = false;
  int mismatchedFrames = 0, loopingFrames = 0;
  for (int frames = 0; frames < 6 * 60; ++frames) {
    const bool looping = game.child(202) || game.child(203) || game.child(211);
    loopingFrames += looping;
    if (results->touchListener()->isEnabled() != looping) {
      ADD_FAILURE_AT(__FILE__, __LINE__)
          << "touches " << (looping ? "off" : "on") << " at " << game.now() << " s";
      // A lasting mismatch would report every remaining frame; the loop gives up at the fourth.
      if (++mismatchedFrames > 3) break;
    }
    // The intro stands where the looping button will be, so this tap would hit the button if
    // touches were already on. It is done once, on the first frame that shows the intro.
    if (!tappedIntro && game.child(c.intro)) {
      // A finger on the intro, where the looping button is about to be.
      tappedIntro = true;
      game.tapNode(*game.child(c.intro));
      EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
      EXPECT_EQ(buttonClicks(game), 0u);
    }
    game.frame();
  }
  // Without these two checks the test would pass on a chain that never got to its buttons, with
  // touches off throughout.
  EXPECT_TRUE(tappedIntro);
  EXPECT_GT(loopingFrames, 0);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, TouchesWait,
                         testing::Values(ArrivalCase{"game_result", false, 210},
                                         ArrivalCase{"journey_result", true, 200}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Exit, SeveralKeysBeforeTheNextFrameLeaveOnce) {
  for (const bool journey : {false, true}) {
    SCOPED_TRACE(journey ? "journey result" : "game result");
    harness::Game game(startingInScene(calendarBaseDrawing(0)));
    if (journey)
      setUpJourneyResult();
    else
      setUpGameResult();
    game.start(KemoWonderfulScene::createScene());
    game.advance(5);
    const size_t clicksBefore = buttonClicks(game);

    // Keys go straight to the dispatcher so that both arrive with no frame between them, while the
    // results scene has not yet been replaced.
    auto& dispatcher = engine::Director::instance().eventDispatcher();
    dispatcher.dispatchKeyReleased('a');
    dispatcher.dispatchKeyReleased(engine::kKeyBack);
    game.frame();

    EXPECT_EQ(runningClass(game), "KemoChooseScene");
    EXPECT_EQ(buttonClicks(game), clicksBefore + 1);
    // The first exit clears sceneNum, so a second one could mistake a journey for a game result;
    // the flag must still match the screen that was left.
    EXPECT_EQ(newPersent1, journey);
  }
}

TEST(Exit, OkAndTheBackKeyTogetherLeaveOnce) {
  harness::Game game(startingInScene());
  setUpGameResult();
  game.start(KemoWonderfulScene::createScene());
  game.advance(5);
  ASSERT_TRUE(game.child(211));
  const auto ok = harness::Game::centreOf(*game.child(211));

  // The finger is already down on OK when the key arrives, so lifting it completes a valid press
  // in a scene that is already leaving.
  game.touchBegan(ok.x, ok.y);
  // The key and the lifted finger arrive before the same frame.
  engine::Director::instance().eventDispatcher().dispatchKeyReleased(engine::kKeyBack);
  game.touchEnded(ok.x, ok.y);

  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(buttonClicks(game), 1u);
  EXPECT_EQ(moneySum, 200);
}

// The missing picture belongs to the second star, so the first star stays and nothing after it
// appears. Touches are never switched on, which leaves the key as the way out.
TEST(MissingArt, AStarThatCannotBeLoadedStopsTheChainAndTheBackKeyStillLeaves) {
  harness::Game game(startingInScene());
  results_test::EditedPack pack({"trainGame/wonderful/second_star/second_star1.png"});
  setUpGameResult();
  game.start(KemoWonderfulScene::createScene());
  game.advance(6);

  EXPECT_TRUE(
      game.log().contains("image not found :trainGame/wonderful/second_star/second_star1.png"));
  EXPECT_TRUE(game.child(100));
  for (const int tag : {101, 102, 103, 210, 211}) EXPECT_FALSE(game.child(tag)) << tag;
  EXPECT_FALSE(game.layer<KemoWonderfulScene>()->touchListener()->isEnabled());

  game.key();
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(bagFallNum, 0);
  // The award is added on entry, before any star is drawn, so a broken chain does not cost the
  // child the 50.
  EXPECT_EQ(moneySum, 200);
}

TEST(MissingArt, ACountThatCannotBeLoadedStopsBeforeTheButtonsAndTheBackKeyStillLeaves) {
  harness::Game game(startingInScene(calendarBaseDrawing(0)));
  // The total is 454, so the units count up to 4 and need the picture of a 1 on the way. Losing it
  // stops the first count, and the buttons wait for the last one.
  results_test::EditedPack pack({"trainGame/wonderful/congratulations_num1.png"});
  setUpJourneyResult();
  game.start(KemoWonderfulScene::createScene());
  game.advance(6);

  EXPECT_TRUE(game.log().contains("image not found :trainGame/wonderful/congratulations_num1.png"));
  for (const int tag : {300, 301, 302, 200, 201, 202, 203}) EXPECT_FALSE(game.child(tag)) << tag;

  game.key();
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_TRUE(newPersent1);
  EXPECT_EQ(moneySum, 0);
  EXPECT_EQ(platform, 0);
}

} // namespace
