// The headless runner: the virtual clock, the fixed calendar, injected input.

#include <cmath>
#include <vector>

#include "engine/application.hpp"
#include "engine/clock.hpp"
#include "engine/events.hpp"
#include "engine/headless.hpp"
#include "engine/scene.hpp"
#include "platform_support.hpp"

namespace {

using namespace platform_test;
using engine::Director;
using engine::HeadlessRunner;
using engine::Vec2;

// Counts the calls a scene receives and adds up the time they report, so a test can compare the
// game's own view of time with the runner's.
class HeadlessRunnerTest : public EngineTest {
protected:
  // A scene whose node counts the frames that ticked it.
  void runCountingScene() {
    auto scene = engine::Scene::create();
    // An interval of 0 asks for a call in every frame. The lambda writes to the fixture, which
    // outlives the test body.
    scene->schedule("count", 0, [this](float dt) {
      ++ticks_;
      tickedTime_ += dt;
    });
    Director::instance().runWithScene(scene);
  }
  int ticks_ = 0;
  double tickedTime_ = 0;
};

TEST_F(HeadlessRunnerTest, StartsWithTheGamesViewAndASilentDevice) {
  HeadlessRunner runner;
  ASSERT_NE(Director::instance().view(), nullptr);
  EXPECT_EQ(Director::instance().view()->title(), "My Game");
  EXPECT_EQ(Director::instance().view()->windowSize(), (engine::Size{1024, 768}));
  engine::AudioEngine::instance().playBackgroundMusic("/nonexistent/music.mp3");
  EXPECT_FALSE(engine::AudioEngine::instance().isBackgroundMusicPlaying());
}

TEST_F(HeadlessRunnerTest, AdvanceRunsWholeFramesOfTheInterval) {
  HeadlessRunner runner;
  Director::instance().setAnimationInterval(1.0 / 60);
  runCountingScene();
  runner.advance(1.0);
  EXPECT_NEAR(runner.virtualTime(), 1.0, 1e-9);
  const double gameTimeAfterOneSecond = engine::gameTime();
  EXPECT_NEAR(gameTimeAfterOneSecond, 1.0, 1e-6);
  // Ticks start with the frame after the scene entered; all of them are one interval long.
  EXPECT_GE(ticks_, 59);
  EXPECT_LE(ticks_, 60);
  // Each step arrives as a float, so the sum gathers rounding errors and needs a wider tolerance
  // than the clock. 59 ticks should add up to about 0.9833.
  EXPECT_NEAR(tickedTime_, ticks_ / 60.0, 1e-4);
}

TEST_F(HeadlessRunnerTest, SmallAdvancesAddUpToTheSameTime) {
  HeadlessRunner runner;
  Director::instance().setAnimationInterval(1.0 / 60);
  const uint64_t framesBefore = Director::instance().frameCount();
  // 0.01 is shorter than a frame of about 0.0167, so the runner has to carry the remainder from
  // call to call. Dropping it would give no frames, and rounding each call up would give 100.
  for (int i = 0; i < 100; ++i) runner.advance(0.01);
  // One second asked in pieces shorter than a frame: 60 frames, not 100.
  EXPECT_NEAR(runner.virtualTime(), 1.0, 1.0 / 60);
  EXPECT_EQ(Director::instance().frameCount() - framesBefore, 60u);
}

TEST_F(HeadlessRunnerTest, FollowsTheDirectorsInterval) {
  HeadlessRunner runner;
  Director::instance().setAnimationInterval(0.5);
  const uint64_t framesBefore = Director::instance().frameCount();
  // 2.0 seconds at 0.5 a frame is 4 frames; a rate fixed at 60 would run 120.
  runner.advance(2.0);
  EXPECT_EQ(Director::instance().frameCount() - framesBefore, 4u);
  // Zero, negative and NaN requests must run no frame. NaN compares false with everything, so a
  // check for values below or equal to zero would let it through.
  runner.advance(0);
  runner.advance(-3);
  runner.advance(std::nan(""));
  EXPECT_EQ(Director::instance().frameCount() - framesBefore, 4u);
}

TEST_F(HeadlessRunnerTest, StoppedAnimationLetsVirtualTimeRunButNotTheGame) {
  HeadlessRunner runner;
  Director::instance().setAnimationInterval(1.0 / 60);
  runCountingScene();
  runner.advance(0.5);
  const int ticksBefore = ticks_;
  const double gameTimeBefore = engine::gameTime();
  // From here the runner's clock and the game's part: virtual time goes from 0.5 to 2.5, while
  // game time and ticks stand still.
  Director::instance().stopAnimation();
  runner.advance(2.0);
  EXPECT_EQ(ticks_, ticksBefore);
  EXPECT_DOUBLE_EQ(engine::gameTime(), gameTimeBefore);
  EXPECT_NEAR(runner.virtualTime(), 2.5, 1e-9);
  // The stop is not final: once started again, the same scene goes on ticking.
  Director::instance().startAnimation();
  runner.advance(0.5);
  EXPECT_GT(ticks_, ticksBefore);
}

TEST_F(HeadlessRunnerTest, StopsEarlyWhenTheDirectorEnds) {
  HeadlessRunner runner;
  Director::instance().setAnimationInterval(1.0 / 60);
  auto scene = engine::Scene::create();
  scene->scheduleOnce("end", 1.0f, [](float) { Director::instance().end(); });
  Director::instance().runWithScene(scene);
  // Asks for far more than the scene lasts. The end comes at about 1 second, and the limit of 1.2
  // leaves some 12 frames of room for it to take effect.
  runner.advance(100);
  EXPECT_LT(runner.virtualTime(), 1.2);
  EXPECT_TRUE(Director::instance().hasEnded());
}

TEST_F(HeadlessRunnerTest, FixedCalendarFollowsWholeSecondsOfVirtualTime) {
  {
    // The runner lives in this block only, because the checks after it need its destructor to have
    // given the calendar back.
    HeadlessRunner runner;
    Director::instance().setAnimationInterval(1.0 / 60);
    runner.fixCalendarSeconds(1'800'000'000);
    EXPECT_EQ(engine::calendarSeconds(), 1'800'000'000);
    // 0.9 seconds must not move the calendar, which rules out rounding to the nearest second. The
    // next step makes 1.1 and counts as 1, and 60 more make 61.1 and count as 61.
    runner.advance(0.9);
    EXPECT_EQ(engine::calendarSeconds(), 1'800'000'000);
    runner.advance(0.2);
    EXPECT_EQ(engine::calendarSeconds(), 1'800'000'001);
    runner.advance(60);
    EXPECT_EQ(engine::calendarSeconds(), 1'800'000'061);
  }
  // Gone with its runner: the real calendar again (some time after 2020).
  EXPECT_GT(engine::calendarSeconds(), 1'600'000'000);
  // This bound is too large for a 32-bit int, whose limit is 2147483647, hence the wider type.
  EXPECT_LT(engine::calendarSeconds(), int64_t{2'800'000'000});
}

// Records what a full-screen listener receives.
struct TouchLog {
  // One event with the frame it came in, so that tests can check how far apart two events were as
  // well as their order.
  struct Entry {
    char phase;
    engine::Touch touch;
    uint64_t frame;
  };
  std::vector<Entry> entries;
  std::vector<int> keys;

  // The callbacks hold a pointer to this log, so it must stay in place for as long as they can be
  // called.
  void listen(engine::Node* node) {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](const engine::Touch& t) {
      add('b', t);
      // True takes the touch; the tests then expect its moves and its end in this log too.
      return true;
    };
    listener->onTouchMoved = [this](const engine::Touch& t) { add('m', t); };
    listener->onTouchEnded = [this](const engine::Touch& t) { add('e', t); };
    auto& dispatcher = Director::instance().eventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(listener, node);
    auto keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](engine::KeyCode key) { keys.push_back(key); };
    dispatcher.addEventListenerWithSceneGraphPriority(keyboard, node);
  }
  void add(char phase, const engine::Touch& touch) {
    entries.push_back({phase, touch, Director::instance().frameCount()});
  }
};

// Starts each test with a running scene that records its input. The runner is held by pointer so
// that it can be made after the base set-up and destroyed before the base tear-down.
class HeadlessInputTest : public HeadlessRunnerTest {
protected:
  void SetUp() override {
    HeadlessRunnerTest::SetUp();
    runner_ = std::make_unique<HeadlessRunner>();
    Director::instance().setAnimationInterval(1.0 / 60);
    auto scene = engine::Scene::create();
    Director::instance().runWithScene(scene);
    runner_->frame(); // the scene is on stage
    touches_.listen(scene.get());
  }
  void TearDown() override {
    // Left to the fixture's destructor, the runner would go only after the base class had torn the
    // engine down.
    runner_.reset();
    HeadlessRunnerTest::TearDown();
  }
  std::unique_ptr<HeadlessRunner> runner_;
  TouchLog touches_;
};

TEST_F(HeadlessInputTest, TapBeginsAndEndsAFrameApartAtTheDesignPoint) {
  const uint64_t frameBefore = Director::instance().frameCount();
  runner_->tap({100, 700});
  ASSERT_EQ(touches_.entries.size(), 2u);
  EXPECT_EQ(touches_.entries[0].phase, 'b');
  EXPECT_EQ(touches_.entries[1].phase, 'e');
  for (const auto& entry : touches_.entries) {
    // Input is given in design points, counted from the bottom. In a 1024 by 768 window the y of
    // 700 is pixel row 68, so a flip left out or done twice would show here.
    EXPECT_EQ(entry.touch.location, (Vec2{100, 700}));
    EXPECT_EQ(entry.touch.startLocation, (Vec2{100, 700}));
  }
  EXPECT_EQ(touches_.entries[1].frame, touches_.entries[0].frame + 1);
  // The tap runs its frames itself, one for the beginning and one for the end; the caller need not
  // advance.
  EXPECT_EQ(Director::instance().frameCount(), frameBefore + 2);
}

TEST_F(HeadlessInputTest, DragMovesThroughEveryPointInOrder) {
  const std::vector<Vec2> points{{10, 10}, {20, 15}, {30, 20}, {40, 25}};
  runner_->drag(points);
  std::string phases;
  for (const auto& entry : touches_.entries) phases += entry.phase;
  // Four points make five events: the first begins, the other three move, and the end repeats the
  // last point.
  EXPECT_EQ(phases, "bmmme");
  ASSERT_EQ(touches_.entries.size(), 5u);
  EXPECT_EQ(touches_.entries[0].touch.location, points[0]);
  for (size_t i = 1; i < 4; ++i) {
    const auto& moved = touches_.entries[i].touch;
    EXPECT_EQ(moved.location, points[i]);
    // Each move reports the point just before it, while the start stays at the first point
    // throughout.
    EXPECT_EQ(moved.previousLocation, points[i - 1]);
    EXPECT_EQ(moved.startLocation, points[0]);
    EXPECT_EQ(touches_.entries[i].frame, touches_.entries[i - 1].frame + 1);
  }
  EXPECT_EQ(touches_.entries[4].touch.location, points[3]);
  EXPECT_EQ(touches_.entries[4].touch.startLocation, points[0]);
}

TEST_F(HeadlessInputTest, SeparateFingersKeepTheirOwnStart) {
  // The two fingers are interleaved on purpose: a runner with one shared start or last position
  // would mix them up.
  runner_->touchBegan({1, 1}, 0);
  runner_->touchBegan({500, 500}, 1);
  runner_->touchMoved({2, 2}, 0);
  runner_->touchEnded({600, 600}, 1);
  ASSERT_EQ(touches_.entries.size(), 4u);
  EXPECT_EQ(touches_.entries[2].touch.startLocation, (Vec2{1, 1}));
  EXPECT_EQ(touches_.entries[3].touch.id, 1);
  EXPECT_EQ(touches_.entries[3].touch.startLocation, (Vec2{500, 500}));
  // Finger 1 never moved, so its previous point is where it began, not the (2, 2) that finger 0
  // reached in between.
  EXPECT_EQ(touches_.entries[3].touch.previousLocation, (Vec2{500, 500}));
}

// As on a device: only the keys that mean back reach the game; a letter or Return does
// nothing, so a child at the keyboard cannot leave a game by accident.
TEST_F(HeadlessInputTest, OnlyTheBackKeysReachTheKeyboardListener) {
  const uint64_t frameBefore = Director::instance().frameCount();
  // The braces turn the characters into int, the type of a key code, so that the list has a single
  // element type.
  for (const int key : {engine::kKeyBack, int{'q'}, engine::kKeyBackspace, engine::kKeyReturn,
                        engine::kKeyAcBack, int{' '}})
    runner_->keyReleased(key);
  EXPECT_EQ(touches_.keys,
            (std::vector<int>{engine::kKeyBack, engine::kKeyBackspace, engine::kKeyAcBack}));
  // Each of the six keys takes a frame, including the three that the listener never hears of.
  EXPECT_EQ(Director::instance().frameCount(), frameBefore + 6);
}

class RecordingApp : public engine::Application {
public:
  engine::SurfaceAttributes surfaceAttributes() const override {
    calls.push_back("attributes");
    return {};
  }
  bool applicationDidFinishLaunching() override {
    calls.push_back("launched");
    return true;
  }
  void applicationDidEnterBackground() override { calls.push_back("background"); }
  void applicationWillEnterForeground() override { calls.push_back("foreground"); }
  // Mutable because surfaceAttributes is const and still has to add its entry.
  mutable std::vector<std::string> calls;
};

TEST_F(HeadlessRunnerTest, LaunchAsksForTheSurfaceFirstAndForwardsTheLifecycle) {
  HeadlessRunner runner;
  RecordingApp app;
  // Constructing the app is enough to register it; launch has not been called yet.
  EXPECT_EQ(engine::Application::instance(), &app);
  EXPECT_TRUE(runner.launch(app));
  runner.enterBackground(app);
  runner.enterForeground(app);
  EXPECT_EQ(app.calls,
            (std::vector<std::string>{"attributes", "launched", "background", "foreground"}));
}

// Uses no fixture, since only the lifetime of the object matters. The first check also needs every
// earlier app to be gone.
TEST(Application, InstanceIsTheLiveOne) {
  EXPECT_EQ(engine::Application::instance(), nullptr);
  {
    // The block ends the app's life before the last check, which expects the destructor to have
    // cleared the instance.
    RecordingApp app;
    EXPECT_EQ(engine::Application::instance(), &app);
  }
  EXPECT_EQ(engine::Application::instance(), nullptr);
}

} // namespace
