// Start-up, the background and the program's options, end to end on the
// headless backend.

#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>

#include "app/app_delegate.hpp"
#include "app/program.hpp"
#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"

namespace {

using testing::HasSubstr;

TEST(StartUp, FirstRunCreatesTheStoreBeforeTheHubIsBuiltAndRunsTheHub) {
  bool storeExistedAtCreation = false;
  harness::Options options;
  options.firstScene = [&] {
    const std::string dataDir = engine::FileUtils::instance().writablePath();
    storeExistedAtCreation = std::filesystem::exists(dataDir + "/dataset.dat");
    return KemoChooseScene::createScene(false);
  };
  harness::Game game(options);
  EXPECT_TRUE(storeExistedAtCreation);
  EXPECT_TRUE(std::filesystem::exists(game.dataDir() / "dataset.dat"));
  EXPECT_TRUE(game.layer<KemoChooseScene>());
  EXPECT_FALSE(newPersent1);
  auto& director = engine::Director::instance();
  EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
  EXPECT_FALSE(director.isDisplayStats());
  ASSERT_TRUE(director.view());
  EXPECT_EQ(director.view()->title(), "My Game");
  EXPECT_EQ(director.view()->designResolutionSize(), engine::Size(1024, 768));
}

TEST(StartUp, SurfaceAttributesAreEightBitColourWithDepthAndStencil) {
  AppDelegate app;
  const auto attributes = app.surfaceAttributes();
  EXPECT_EQ(std::vector<int>({attributes.red, attributes.green, attributes.blue, attributes.alpha,
                              attributes.depth, attributes.stencil}),
            std::vector<int>({8, 8, 8, 8, 24, 8}));
}

TEST(Lifecycle, BackgroundFreezesTheSceneAndPausesSoundUntilForeground) {
  harness::Game game;
  auto& audio = engine::AudioEngine::instance();
  int fired = 0;
  game.scene()->scheduleOnce("probe", 1.0f, [&](float) { ++fired; });
  audio.clearHistory();

  game.enterBackground();
  EXPECT_FALSE(engine::Director::instance().isAnimating());
  ASSERT_GE(game.audio().size(), 2u);
  EXPECT_EQ(game.audio()[0].kind, engine::AudioRequest::Kind::PauseMusic);
  EXPECT_EQ(game.audio()[1].kind, engine::AudioRequest::Kind::PauseAllEffects);
  game.advance(5);
  EXPECT_EQ(fired, 0);

  audio.clearHistory();
  game.enterForeground();
  ASSERT_GE(game.audio().size(), 2u);
  EXPECT_EQ(game.audio()[0].kind, engine::AudioRequest::Kind::ResumeMusic);
  EXPECT_EQ(game.audio()[1].kind, engine::AudioRequest::Kind::ResumeAllEffects);
  game.advance(0.9);
  EXPECT_EQ(fired, 0); // the timer goes on from where it stopped
  game.advance(0.2);
  EXPECT_EQ(fired, 1);
}

bool parse(std::vector<std::string> args, ProgramOptions& options, std::string& errors) {
  std::ostringstream out;
  const bool ok = parseProgramOptions(args, options, out);
  errors = out.str();
  return ok;
}

TEST(ProgramOptions, BadOptionsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--headless"}, "--headless needs a value"},
      {{"--headless", "soon"}, "--headless wants a number of seconds"},
      {{"--headless", "-3"}, "--headless wants a number of seconds"},
      {{"--start", "Nowhere"}, "there is no scene \"Nowhere\""},
      {{"--set", "platform"}, "--set wants NAME=VALUE"},
      {{"--screenshot", "a.png"}, "--screenshot works only with --headless"},
      {{"--assets"}, "--assets needs a value"},
  };
  for (const Case& c : cases) {
    ProgramOptions options;
    std::string errors;
    EXPECT_FALSE(parse(c.args, options, errors)) << c.args[0];
    EXPECT_THAT(errors, HasSubstr(c.reason));
  }
}

TEST(ProgramOptions, GoodOptionsAreRead) {
  ProgramOptions options;
  std::string errors;
  ASSERT_TRUE(parse({"--assets", "/art", "--data", "/tmp/d", "--headless", "2.5", "--screenshot",
                     "f.png", "--trace", "--start", "results", "--set", "sceneNum=20"},
                    options, errors))
      << errors;
  EXPECT_EQ(options.assetRoot, "/art");
  EXPECT_EQ(options.dataDir, "/tmp/d");
  EXPECT_EQ(options.headlessSeconds, 2.5);
  EXPECT_EQ(options.screenshot, "f.png");
  EXPECT_TRUE(options.trace);
  EXPECT_EQ(options.startScene, "results");
  ASSERT_EQ(options.settings.size(), 1u);
  EXPECT_EQ(options.settings[0], std::make_pair(std::string("sceneNum"), std::string("20")));
}

TEST(ProgramOptions, HelpDocumentsEveryOption) {
  std::ostringstream out;
  printUsage(out);
  for (const char* option : {"--assets", "--data", "--headless", "--screenshot", "--trace",
                             "--start", "--set", "--check-assets", "--help"})
    EXPECT_THAT(out.str(), HasSubstr(option));
  EXPECT_THAT(out.str(), HasSubstr("KemoWonderfulScene"));
}

TEST(Program, HeadlessRunTracesScenesAndStateAndWritesTheLastFrame) {
  harness::Game scratch(harness::withoutLaunch()); // a fresh data dir and a reset engine
  engine::Director::instance().reset();
  ProgramOptions options;
  options.dataDir = scratch.dataDir().string();
  options.headlessSeconds = 1;
  options.screenshot = (scratch.dataDir() / "frame.png").string();
  options.trace = true;
  options.startScene = "results";
  options.settings = {{"sceneNum", "20"}, {"moneySum", "250"}};
  std::ostringstream out, errors;
  EXPECT_EQ(runProgram(options, out, errors), 0) << errors.str();
  EXPECT_THAT(out.str(), HasSubstr("] scene KemoWonderfulScene"));
  EXPECT_EQ(sceneNum, 20);
  SDL_Surface* frame = IMG_Load(options.screenshot.c_str());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->w, 1024);
  EXPECT_EQ(frame->h, 768);
  SDL_FreeSurface(frame);
}

TEST(Program, UnknownGameStateNameIsRefused) {
  ProgramOptions options;
  options.headlessSeconds = 0;
  options.settings = {{"platfrom", "2"}};
  std::ostringstream out, errors;
  EXPECT_NE(runProgram(options, out, errors), 0);
  EXPECT_THAT(errors.str(), HasSubstr("platfrom"));
}

} // namespace
