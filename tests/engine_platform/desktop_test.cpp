// The desktop loop on SDL's dummy video driver (the real window is tested
// under Xvfb in tests/window): start-up order, the end of the loop, and a
// machine without any display.

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/application.hpp"
#include "engine/desktop.hpp"
#include "engine/scene.hpp"
#include "platform_support.hpp"

namespace {

using namespace platform_test;
using engine::Director;

// Ends the game after a few frames, as the back key on the hub would.
class ShortGame : public engine::Application {
public:
  engine::SurfaceAttributes surfaceAttributes() const override {
    calls.push_back("attributes");
    return {};
  }
  bool applicationDidFinishLaunching() override {
    calls.push_back("launched");
    auto& director = Director::instance();
    if (director.view() == nullptr) director.setView(std::make_shared<engine::View>("My Game"));
    auto scene = engine::Scene::create();
    scene->scheduleOnce("end", 0.05f, [](float) { Director::instance().end(); });
    director.runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { calls.push_back("background"); }
  void applicationWillEnterForeground() override { calls.push_back("foreground"); }
  mutable std::vector<std::string> calls;
};

// A launch in pieces, as the game's own is, where one piece may refuse: the pieces it ran,
// in order, and whether a frame came before all of them had.
class GameInPieces : public ShortGame {
public:
  explicit GameInPieces(int refusing) : refusing_(refusing) {}
  std::vector<LaunchStep> launchSteps() override {
    std::vector<LaunchStep> steps;
    for (int piece = 1; piece <= 3; ++piece)
      steps.emplace_back([this, piece] {
        calls.push_back("piece " + std::to_string(piece));
        return piece == refusing_ ? false : piece < 3 || applicationDidFinishLaunching();
      });
    return steps;
  }

private:
  int refusing_;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name_;
  std::optional<std::string> old_;
};

class DesktopTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The desktop makes its own view; none is left over from another test.
    Director::instance().setView(nullptr);
  }
  void TearDown() override {
    engine::setDesktopFrameHook({});
    Director::instance().setView(nullptr);
    EngineTest::TearDown();
  }
};

TEST_F(DesktopTest, RunsUntilTheDirectorEndsAndAsksForTheSurfaceFirst) {
  const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  ShortGame game;
  int framesDrawn = 0;
  engine::setDesktopFrameHook([&](SDL_Window* window, SDL_Renderer* renderer) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "My Game");
    ++framesDrawn;
  });
  EXPECT_EQ(engine::runDesktop(game), 0);
  EXPECT_GT(framesDrawn, 0);
  ASSERT_GE(game.calls.size(), 2u);
  EXPECT_EQ(game.calls[0], "attributes");
  EXPECT_EQ(game.calls[1], "launched");
}

TEST_F(DesktopTest, NoDisplayIsSaidPlainlyAndTheGameDoesNotStart) {
  const ScopedEnv video("SDL_VIDEODRIVER", "no-such-display");
  engine::LogCapture log;
  ShortGame game;
  EXPECT_EQ(engine::runDesktop(game), 1);
  EXPECT_EQ(log.count("No display available; try --headless SECONDS"), 1u);
  EXPECT_TRUE(game.calls.empty());
}

TEST_F(DesktopTest, TheLaunchRunsPieceByPieceAndStopsAtThePieceThatRefuses) {
  const ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  struct Case {
    int refusing;
    int status;
    std::vector<std::string> calls;
  };
  for (const Case& expected : std::vector<Case>{
           {0, 0, {"attributes", "piece 1", "piece 2", "piece 3", "launched"}},
           {2, 1, {"attributes", "piece 1", "piece 2"}},
       }) {
    SCOPED_TRACE("refusing piece " + std::to_string(expected.refusing));
    engine::LogCapture log;
    GameInPieces game(expected.refusing);
    int framesDrawn = 0;
    engine::setDesktopFrameHook([&](SDL_Window*, SDL_Renderer*) { ++framesDrawn; });
    EXPECT_EQ(engine::runDesktop(game), expected.status);
    EXPECT_EQ(game.calls, expected.calls);
    EXPECT_EQ(log.count("the game did not start"), expected.status == 0 ? 0u : 1u);
    EXPECT_EQ(framesDrawn > 0, expected.status == 0);
    Director::instance().setView(nullptr);
  }
}

} // namespace
