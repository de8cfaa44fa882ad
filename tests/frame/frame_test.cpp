// The frame of the mini-games and the results screen: the back key during a
// game's opening, what comes on stage with a scene, what its exit unloads and
// stops, and that after any scene change only the new scene's pictures stay cached.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "frame_support.hpp"
#include "harness/harness.hpp"
#include "scenes/common/kemo_start_scene.hpp"
#include "scenes/games/kemo_energy_scene.hpp"
#include "scenes/games/kemo_find_bag_scene.hpp"
#include "scenes/games/kemo_find_chair_scene.hpp"
#include "scenes/games/kemo_find_food_scene.hpp"
#include "scenes/games/kemo_puzzle_scene.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"
#include "store/game_state.hpp"

namespace {

using frame_test::runningClass;
using frame_test::startingInScene;
using SceneFactory = engine::ScenePtr (*)();
using Kind = engine::AudioRequest::Kind;

// The five games and the results screen share this base class, so one test body can reach the
// touch listener of whichever is running.
std::shared_ptr<MiniGameFrame> frameLayer(const harness::Game& game) {
  return game.layer<MiniGameFrame>();
}

struct GameCase {
  const char* name;
  SceneFactory create;
  int sceneValue; // what the hub set when it launched the game
};

// One row a game; each test of BackKeyInGame runs once for every row, so a new game is covered by
// adding its row here.
const GameCase kGames[] = {
    {"bag", KemoFindBagScene::createScene, 1},   {"chair", KemoFindChairScene::createScene, 2},
    {"puzzle", KemoPuzzleScene::createScene, 3}, {"food", KemoFindFoodScene::createScene, 4},
    {"energy", KemoEnergyScene::createScene, 5},
};

// GoogleTest finds this overload by the argument's namespace and prints the name in failure
// messages, where it would otherwise dump the struct's bytes.
void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

class BackKeyInGame : public testing::TestWithParam<GameCase> {};

// The state starts from values that a reset or an award would visibly change, such as 150 in
// moneySum, so the checks at the end show that the key moved platform from 2 to 3 and left the
// results alone.
TEST_P(BackKeyInGame, DuringTheOpeningCountsTheStopAndReturnsToTheHub) {
  const GameCase& c = GetParam();
  harness::Game game(startingInScene());
  platform = 2;
  sceneNum = c.sceneValue;
  bagFallNum = 2;
  moneySum = 150;
  gameSucCount = 2;
  basicNumArr = {0, 4};
  // The title sets gFirst to 1 to ask for a new order of games. With 0 the hub keeps the order
  // given above, which the last check relies on.
  gFirst = 0;
  game.start(c.create());
  game.advance(0.1);
  ASSERT_TRUE(frameLayer(game));
  ASSERT_FALSE(frameLayer(game)->touchListener()->isEnabled()); // still in its opening
  // Cleared after the opening has begun, so the one button sound counted below must come from the
  // key.
  engine::AudioEngine::instance().clearHistory();

  game.key();
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 3);
  EXPECT_FALSE(newPersent1);
  EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/button.mp3").Times(1));
  // No result and no award; the game is not put back into the journey.
  EXPECT_EQ(bagFallNum, 2);
  EXPECT_EQ(moneySum, 150);
  EXPECT_EQ(gameSucCount, 2);
  EXPECT_EQ(basicNumArr, std::vector<int>({0, 4}));
}

TEST_P(BackKeyInGame, AnyKeyIsTheBackKey) {
  harness::Game game(startingInScene());
  platform = 0;
  gFirst = 0;
  basicNumArr = {1};
  game.start(GetParam().create());
  // Whatever key reaches the scene; the platform lets only the back keys through.
  engine::Director::instance().eventDispatcher().dispatchKeyReleased('a');
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 1);
}

// The scene change waits for the next frame, so the old game still hears the second and third key.
// It has to ignore them: platform goes from 3 to 4, not to 6, with a single button sound.
TEST_P(BackKeyInGame, SeveralKeysBeforeTheNextFrameCountTheStopOnce) {
  harness::Game game(startingInScene());
  platform = 3;
  gFirst = 0;
  basicNumArr = {1};
  game.start(GetParam().create());
  engine::AudioEngine::instance().clearHistory();

  // A hand flat on the keyboard: three keys let go before the scene has changed.
  auto& dispatcher = engine::Director::instance().eventDispatcher();
  // Sent straight to the dispatcher, because game.key() lets a frame pass and the hub would be on
  // stage before the second key.
  dispatcher.dispatchKeyReleased('a');
  dispatcher.dispatchKeyReleased('s');
  dispatcher.dispatchKeyReleased(engine::kKeyBack);
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 4);
  EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/button.mp3").Times(1));
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryGame, BackKeyInGame, testing::ValuesIn(kGames),
                         [](const auto& row) { return std::string(row.param.name); });

struct FrameSceneCase {
  const char* name;
  SceneFactory create;
  std::vector<std::string> unloaded; // sound effects its exit unloads, in order
  bool stopsMusic;
};

// Appends the clips from..to, both ends included, to a copy of the given list. It puts a single 0
// before the number, which gives three digits for two-digit clips alone: 14 becomes 014.mp3, but 8
// would become 08.mp3, so names like 008.mp3 are written out by hand. A from above to adds
// nothing.
std::vector<std::string> numbered(std::vector<std::string> first, int from, int to) {
  for (int clip = from; clip <= to; ++clip)
    first.push_back("trainGame/music/0" + std::to_string(clip) + ".mp3");
  return first;
}

// The paths are compared as an ordered list, so a row must follow the order in which the scene
// unloads. The bag row has fourteen entries, three written out and the clips 14 to 24. Energy
// unloads nothing, and neither energy nor the results stop the music.
const FrameSceneCase kFrameScenes[] = {
    {"energy", KemoEnergyScene::createScene, {}, false},
    {"bag", KemoFindBagScene::createScene,
     numbered({"trainGame/music/008.mp3", "trainGame/music/star.mp3", "trainGame/music/wrong.mp3"},
              14, 24),
     true},
    {"chair",
     KemoFindChairScene::createScene,
     {"trainGame/music/bmg2.mp3", "trainGame/music/009.mp3", "trainGame/music/star.mp3",
      "trainGame/music/wrong.mp3"},
     true},
    {"food", KemoFindFoodScene::createScene,
     numbered({"trainGame/music/bmg2.mp3", "trainGame/music/010.mp3", "trainGame/music/star.mp3",
               "trainGame/music/wrong.mp3"},
              26, 38),
     true},
    {"puzzle",
     KemoPuzzleScene::createScene,
     {"trainGame/music/bmg2.mp3", "trainGame/music/012.mp3", "trainGame/music/puzzleok.mp3",
      "trainGame/music/move.mp3"},
     true},
    {"results",
     KemoWonderfulScene::createScene,
     {"trainGame/music/good.mp3", "trainGame/music/038.mp3"},
     false},
};

void PrintTo(const FrameSceneCase& c, std::ostream* out) { *out << c.name; }

class FrameScene : public testing::TestWithParam<FrameSceneCase> {};

TEST_P(FrameScene, EntersWithTouchesSwallowedButOff) {
  harness::Game game(startingInScene());
  // For the results row: a game's number brings up the result of a single game, while
  // journeyResult uses 20 for the end of the journey.
  sceneNum = 1;
  game.start(GetParam().create());
  auto layer = frameLayer(game);
  ASSERT_TRUE(layer);
  ASSERT_TRUE(layer->touchListener());
  EXPECT_FALSE(layer->touchListener()->isEnabled());
  EXPECT_TRUE(layer->touchListener()->isSwallowTouches());
}

// Sets up something for the exit to undo: music is playing and the listener is switched on.
// Otherwise the checks could pass although the exit did nothing.
TEST_P(FrameScene, ExitUnloadsItsSoundsStopsItsMusicAndEmptiesItself) {
  const FrameSceneCase& c = GetParam();
  harness::Game game(startingInScene());
  sceneNum = 1;
  game.start(c.create());
  game.advance(1);
  auto& audio = engine::AudioEngine::instance();
  audio.playBackgroundMusic("trainGame/music/bmg2.mp3", true);
  // This shared pointer keeps the layer alive after the scene has been replaced, so its emptied
  // child list can be read and cannot be put down to the layer's destruction.
  auto leaving = frameLayer(game);
  auto listener = leaving->touchListener();
  listener->setEnabled(true);
  audio.clearHistory();

  // Replaces the scene and runs the frame in which the old one exits and the title enters; both
  // leave their requests in the same audio history.
  game.start(KemoStartScene::createScene());

  std::vector<std::string> unloaded;
  bool stopped = false;
  // The history is read in order and only up to the title's first PlayMusic, so a stop counts for
  // the old scene when it comes before that.
  for (const auto& request : game.audio()) {
    if (request.kind == Kind::UnloadEffect) unloaded.push_back(request.path);
    if (request.kind == Kind::StopMusic) stopped = true;
    if (request.kind == Kind::PlayMusic) break; // the title's own music
  }
  EXPECT_EQ(unloaded, c.unloaded);
  EXPECT_EQ(stopped, c.stopsMusic);
  EXPECT_TRUE(leaving->children().empty());
  EXPECT_FALSE(listener->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(EveryFrameScene, FrameScene, testing::ValuesIn(kFrameScenes),
                         [](const auto& row) { return std::string(row.param.name); });

// --- the texture cache after a scene change ---------------------------------

std::vector<std::string> cachedPaths() {
  auto paths = engine::Director::instance().textureCache().cachedPaths();
  // std::set_difference needs both of its ranges sorted, and it is called on these lists.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A scene and the game state it needs. setUp has to run before create, because scenes read the
// global state.
struct Stage {
  std::function<void()> setUp;
  SceneFactory create;
};

// How long the old scene runs before the change.
constexpr double kBeforeChange = 6;
// The hub draws some of its passengers from the generator as it finds it.
constexpr long kGeneratorState = 1;

// What the scene holds in the cache when it has just entered on its own, in
// the same calendar second (the hub's passengers are drawn from it).
std::vector<std::string> cachedByItselfAfterEntering(const Stage& stage) {
  harness::Game game(startingInScene());
  // Nothing is on stage yet; this just brings the clock to the second at which the other run makes
  // its change.
  game.advance(kBeforeChange);
  stage.setUp();
  // Seeded directly before the scene is made, so its random draws match those after the change.
  srand48(kGeneratorState);
  game.start(stage.create());
  return cachedPaths();
}

enum class Leave { Replace, BackKey, ReturnToStart };

struct ChangeCase {
  const char* name;
  Stage from;
  Leave how;
  Stage to; // with the game state the change leaves behind
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class SceneChange : public testing::TestWithParam<ChangeCase> {};

// Compares two runs: the new scene entered on its own, and the same scene entered after another
// one. Equal caches mean that the change threw out the old pictures without losing any that the
// new scene needs.
TEST_P(SceneChange, LeavesOnlyWhatTheNewSceneLoaded) {
  const ChangeCase& c = GetParam();
  // Measured first and in a function of its own, so that its Game is gone before the next one
  // starts; both work on the same global engine and state.
  const auto expected = cachedByItselfAfterEntering(c.to);

  harness::Game game(startingInScene());
  c.from.setUp();
  game.start(c.from.create());
  game.advance(kBeforeChange);
  // Something the old scene still had cached and the new one never asks for.
  ASSERT_TRUE(engine::Director::instance().textureCache().addImage(
      "trainGame/wonderful/congratulations_money.png"));

  // Seeded again here, because the old scene may have drawn numbers during its six seconds.
  srand48(kGeneratorState);
  switch (c.how) {
  case Leave::Replace:
    // Only this way sets the state by hand. The key and the button must bring it about themselves,
    // and the case's second stage states what they should arrive at.
    c.to.setUp(); // the new scene comes with the state it was measured in
    game.start(c.to.create());
    break;
  // Both let the frame pass in which the new scene enters.
  case Leave::BackKey:
    game.key();
    break;
  case Leave::ReturnToStart:
    // Tag 202 is the button on the journey's result that leads back to the title.
    game.tapNode(*game.child(202));
    break;
  }
  const auto cached = cachedPaths();
  std::vector<std::string> stale, missing;
  // The two differences separate the possible failures: pictures left behind by the old scene, and
  // pictures the new scene loaded but lost again.
  std::set_difference(cached.begin(), cached.end(), expected.begin(), expected.end(),
                      std::back_inserter(stale));
  std::set_difference(expected.begin(), expected.end(), cached.begin(), cached.end(),
                      std::back_inserter(missing));
  EXPECT_THAT(stale, testing::IsEmpty()) << "cached, but not loaded by the new scene";
  EXPECT_THAT(missing, testing::IsEmpty()) << "loaded by the new scene, but not cached";
}

void gameResult() {
  sceneNum = 1;
  platform = 1;
}
void journeyResult() {
  sceneNum = 20;
  gameSucCount = 5;
  moneySum = 300;
}
void midJourney() {
  platform = 2;
  gFirst = 0;
  basicNumArr = {1};
}
// The same as midJourney but for platform, which the back key has raised from 2 to 3.
void midJourneyAfterBackKey() {
  platform = 3;
  gFirst = 0;
  basicNumArr = {1};
}
void nothing() {}

// The hub's createScene takes an argument, so it is wrapped in a lambda; as the lambda captures
// nothing, it converts to the plain function pointer that Stage holds.
INSTANTIATE_TEST_SUITE_P(
    Changes, SceneChange,
    testing::Values(ChangeCase{"results_to_title",
                               {gameResult, KemoWonderfulScene::createScene},
                               Leave::Replace,
                               {nothing, KemoStartScene::createScene}},
                    ChangeCase{"title_to_results",
                               {nothing, KemoStartScene::createScene},
                               Leave::Replace,
                               {gameResult, KemoWonderfulScene::createScene}},
                    ChangeCase{"energy_to_title",
                               {nothing, KemoEnergyScene::createScene},
                               Leave::Replace,
                               {nothing, KemoStartScene::createScene}},
                    ChangeCase{"bag_to_results",
                               {gameResult, KemoFindBagScene::createScene},
                               Leave::Replace,
                               {gameResult, KemoWonderfulScene::createScene}},
                    ChangeCase{"journey_result_to_title_by_its_button",
                               {journeyResult, KemoWonderfulScene::createScene},
                               Leave::ReturnToStart,
                               {nothing, KemoStartScene::createScene}},
                    ChangeCase{"puzzle_to_hub_by_the_back_key",
                               {midJourney, KemoPuzzleScene::createScene},
                               Leave::BackKey,
                               {midJourneyAfterBackKey,
                                [] { return KemoChooseScene::createScene(false); }}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
