/*
 * Checks how the director opens, switches, holds back and drops scenes, and how timers, observers
 * and the game clock behave around those changes. Scenes that log their hooks into a shared
 * journal give the order of steps across two scenes, and counting nodes show that no hook is run
 * twice or left out. A request for a scene takes effect at the start of a later frame, so most
 * tests ask, check that nothing has changed yet and then step frames. The last test ends a whole
 * process with its scene still on stage, to see that the director outlasts the nodes it owns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/events.hpp"
#include "engine/view.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::Node;
using engine_test::EngineTest;
using engine_test::kFrame;

using Journal = std::vector<std::string>;

// A scene that writes down each step of its life.
class JournalScene : public engine::Scene {
public:
  // The journal is held by reference and has to outlive the scene, whose exit and clean-up still
  // write to it.
  JournalScene(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  // Here and in the other hooks the line is written before the base step runs, so the journal
  // keeps the order in which the director calls the scene. The base call must stay, as the scene
  // does not start running without it.
  void onEnter() override {
    journal_.push_back(name_ + " enter");
    Scene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    journal_.push_back(name_ + " entered");
    Scene::onEnterTransitionDidFinish();
  }
  void onExit() override {
    journal_.push_back(name_ + " exit");
    Scene::onExit();
  }
  void cleanup() override {
    journal_.push_back(name_ + " cleanup");
    Scene::cleanup();
  }

private:
  std::string name_;
  Journal& journal_;
};

// A node that counts its hooks.
class Counted : public Node {
public:
  // The base calls pass the hooks on to the children. Without them a counted grandchild would stay
  // at zero.
  void onEnter() override {
    ++entered;
    Node::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    ++finished;
    Node::onEnterTransitionDidFinish();
  }
  void onExit() override {
    ++exited;
    Node::onExit();
  }
  int entered = 0, finished = 0, exited = 0;
};

class DirectorTest : public EngineTest {
protected:
  // All scenes of a test write to the same journal, which is what makes the order between an old
  // and a new scene visible.
  std::shared_ptr<JournalScene> scene(const std::string& name) {
    return std::make_shared<JournalScene>(name, journal_);
  }
  Journal journal_;
};

TEST_F(DirectorTest, FirstSceneEntersAtTheStartOfTheNextFrame) {
  auto first = scene("A");
  director().runWithScene(first);
  // The request is just noted: until a frame runs there is no running scene, and no hook has been
  // called.
  EXPECT_EQ(director().runningScene(), nullptr);
  EXPECT_TRUE(journal_.empty());
  frames(1);
  EXPECT_EQ(director().runningScene(), first);
  EXPECT_EQ(journal_, (Journal{"A enter", "A entered"}));
}

TEST_F(DirectorTest, ReplacingExitsTheOldSceneBeforeTheNewOneEntersThenTellsObservers) {
  auto first = scene("A");
  director().runWithScene(first);
  frames(1);
  // Added after the first scene has opened, so the observer reports the second switch alone.
  director().addSceneChangeObserver(
      [this](engine::Scene& now) { journal_.push_back("observer " + engine::className(now)); });
  journal_.clear();
  auto second = scene("B");
  director().replaceScene(second);
  EXPECT_EQ(director().runningScene(), first) << "nothing switches until the next frame";
  EXPECT_TRUE(journal_.empty());
  frames(1);
  // The old scene is fully gone before the new one enters, and observers hear of it when the new
  // scene has finished entering. Both scenes are of the same class, so the last line gives the
  // class and not the name.
  EXPECT_EQ(journal_, (Journal{"A exit", "A cleanup", "B enter", "B entered",
                               "observer (anonymous namespace)::JournalScene"}));
  EXPECT_EQ(director().runningScene(), second);
  EXPECT_FALSE(first->isRunning());
}

TEST_F(DirectorTest, ContentClassNameIsTheFirstChildsClass) {
  auto holder = engine::Scene::create();
  // A scene without children falls back on its own class.
  EXPECT_EQ(holder->contentClassName(), "engine::Scene");
  holder->addChild(std::make_shared<Counted>());
  EXPECT_EQ(holder->contentClassName(), "(anonymous namespace)::Counted");
}

TEST_F(DirectorTest, TimerThatReplacesTheSceneFinishesInsideTheOldOne) {
  auto first = scene("A");
  director().runWithScene(first);
  frames(1);
  auto second = scene("B");
  int ticksAfterSwitch = 0;
  // 0.5 s is 30 frames, so the timer fires in the last of the 30 run below. The replacement is
  // asked for inside it, and the rest of the call-back must still find the old scene running.
  first->scheduleOnce("leave", 0.5f, [&](float) {
    director().replaceScene(second);
    journal_.push_back(director().runningScene() == first ? "still A" : "already B");
  });
  // An interval of 0 fires once a frame. It counts when the new scene is already running, so a
  // tick here means that an old timer survived the switch.
  first->schedule("tick", 0, [&](float) {
    if (director().runningScene() == second) ++ticksAfterSwitch;
  });
  frames(30);
  EXPECT_EQ(journal_.back(), "still A");
  frames(1);
  EXPECT_EQ(director().runningScene(), second);
  frames(5);
  EXPECT_EQ(ticksAfterSwitch, 0) << "the old scene's timers were cleaned up";
  EXPECT_FALSE(first->isScheduled("tick"));
}

TEST_F(DirectorTest, TheLastReplacementOfAFrameWins) {
  director().runWithScene(scene("A"));
  frames(1);
  auto second = scene("B");
  auto third = scene("C");
  director().replaceScene(second);
  director().replaceScene(third);
  frames(1);
  EXPECT_EQ(director().runningScene(), third);
  // The scene asked for first is dropped without being opened, so its hooks do not run.
  EXPECT_FALSE(second->isRunning());
}

// A page whose art for the next scene is still on its way keeps the switch waiting: the
// scene on the stage plays on, and the new one opens once it may, whole.
TEST_F(DirectorTest, ASwitchTheGateHoldsWaitsWhileTheRunningScenePlaysOn) {
  auto first = scene("A");
  director().runWithScene(first);
  frames(1);
  int ticks = 0;
  first->schedule("tick", 0, [&](float) { ++ticks; });
  bool open = false;
  std::vector<std::string> asked;
  // The gate is asked with the scene that wants to open, and false keeps the switch waiting. Here
  // it also records the question, to show that it was consulted at all.
  director().setSceneGate([&](const engine::Scene& next) {
    asked.push_back(next.contentClassName());
    return open;
  });
  int requests = 0;
  director().setSceneRequestObserver([&](const engine::Scene&) { ++requests; });
  auto second = scene("B");
  director().replaceScene(second);
  frames(5);
  EXPECT_EQ(director().runningScene(), first);
  EXPECT_TRUE(director().switchWaiting());
  // Five held frames do not repeat the request. It is made once when the switch is asked for, and
  // a second time when the gate lets it through.
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(ticks, 5) << "the waiting scene's timers go on";
  EXPECT_FALSE(asked.empty());
  open = true;
  // No frame has run since the gate opened, so the answer must come from asking the gate again and
  // not from a stored result.
  EXPECT_FALSE(director().switchWaiting());
  frames(1);
  EXPECT_EQ(director().runningScene(), second);
  EXPECT_EQ(requests, 2) << "its pictures are asked for again once they are there";
  // The old scene's exit comes once, at the real switch. The wait itself leaves no trace in the
  // journal.
  EXPECT_EQ(journal_,
            (Journal{"A enter", "A entered", "A exit", "A cleanup", "B enter", "B entered"}));
}

TEST_F(DirectorTest, AFirstSceneTheGateHoldsLeavesTheStageEmptyUntilItMayOpen) {
  bool open = false;
  director().setSceneGate([&](const engine::Scene&) { return open; });
  auto first = scene("A");
  director().runWithScene(first);
  frames(3);
  EXPECT_EQ(director().runningScene(), nullptr);
  EXPECT_TRUE(journal_.empty());
  open = true;
  frames(1);
  EXPECT_EQ(director().runningScene(), first);
  director().reset();
  // A reset must also leave no switch pending, or the director would go on reporting a wait for a
  // scene it has dropped.
  EXPECT_FALSE(director().switchWaiting());
  director().runWithScene(scene("B"));
  frames(1);
  EXPECT_NE(director().runningScene(), nullptr) << "a reset forgets the gate";
}

TEST_F(DirectorTest, StoppedAnimationTicksNothingAndHoldsTheGameClock) {
  auto running = startScene();
  int fired = 0;
  running->schedule("count", 0, [&](float) { ++fired; });
  frames(2);
  EXPECT_EQ(fired, 2);
  const double before = engine::gameTime();
  director().stopAnimation();
  frames(10);
  EXPECT_EQ(fired, 2);
  EXPECT_DOUBLE_EQ(engine::gameTime(), before);
  director().startAnimation();
  // The ten frames that passed while stopped are not made up for: the next frame adds one tick and
  // one frame's length to the clock.
  frames(1);
  EXPECT_EQ(fired, 3);
  EXPECT_NEAR(engine::gameTime(), before + kFrame, 1e-9);
}

TEST_F(DirectorTest, FrameObserversSeeThisFramesTicks) {
  auto running = startScene();
  bool fired = false;
  std::vector<bool> seen;
  // A delay of 0 makes the timer due in the very next frame, the same one the observer reports on.
  running->scheduleOnce("once", 0, [&](float) { fired = true; });
  const int id = director().addFrameObserver([&] { seen.push_back(fired); });
  frames(1);
  director().removeObserver(id);
  frames(1);
  // The single true shows two things: observers run after the timers of their frame, and a removed
  // observer is not called in the second frame.
  EXPECT_EQ(seen, (std::vector<bool>{true}));
}

TEST_F(DirectorTest, ResetLeavesNothingBehind) {
  // Every setting changed from here on has its own check below: the scene, a cached picture, a
  // listener, an observer, the interval, and the stopped and ended states.
  auto first = scene("A");
  director().runWithScene(first);
  frames(3);
  const std::string picture = makePicture("a.png", 4, 4);
  ASSERT_TRUE(director().textureCache().addImage(picture));
  director().eventDispatcher().addEventListenerWithSceneGraphPriority(
      engine::EventListenerKeyboard::create(), first.get());
  int observed = 0;
  director().addFrameObserver([&] { ++observed; });
  director().setAnimationInterval(0.5);
  director().stopAnimation();
  director().end();
  // Emptied just before the reset, so the two lines expected afterwards can come from the reset
  // alone.
  journal_.clear();

  director().reset();
  EXPECT_EQ(journal_, (Journal{"A exit", "A cleanup"}));
  EXPECT_EQ(director().runningScene(), nullptr);
  EXPECT_EQ(director().textureCache().size(), 0u);
  EXPECT_EQ(director().eventDispatcher().listenerCount(), 0u);
  EXPECT_DOUBLE_EQ(engine::gameTime(), 0);
  EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 60);
  EXPECT_TRUE(director().isAnimating());
  EXPECT_FALSE(director().hasEnded());
  // An observer left behind would show itself in a frame and not before, so one is run after the
  // reset.
  frames(1);
  EXPECT_EQ(observed, 0);
}

TEST_F(DirectorTest, WindowSizeIsTheDesignSize) {
  EXPECT_EQ(director().winSize(), engine::Size(1024, 768));
  auto view = std::make_shared<engine::View>("test", engine::Size{2048, 1536});
  view->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
  director().setView(view);
  // The view is twice as large each way, yet the director must report the design size that scenes
  // are laid out in.
  EXPECT_EQ(director().winSize(), engine::Size(1024, 768));
  // Takes the view away again, so that the director does not hold on to it after this test.
  director().setView(nullptr);
}

TEST_F(DirectorTest, ChildAddedToARunningParentEntersOnceAndLeavesOnce) {
  auto running = startScene();
  auto child = std::make_shared<Counted>();
  auto grandchild = std::make_shared<Counted>();
  // Attached before the parent is on stage, so the grandchild must get its hooks through the child
  // when the whole branch enters.
  child->addChild(grandchild);
  EXPECT_EQ(child->entered, 0) << "not on stage yet";
  // The parent has already finished entering, so both entry hooks have to reach the branch within
  // this call, with no frame run in between.
  running->addChild(child);
  EXPECT_EQ(std::vector<int>(
                {child->entered, child->finished, grandchild->entered, grandchild->finished}),
            std::vector<int>({1, 1, 1, 1}));
  EXPECT_TRUE(grandchild->isRunning());
  child->removeFromParent();
  EXPECT_EQ(std::vector<int>({child->exited, grandchild->exited}), std::vector<int>({1, 1}));
  EXPECT_FALSE(grandchild->isRunning());
}

// A layer that builds its content when its entry has finished, as the game's scenes do.
class BuildsOnEntry : public engine::Layer {
public:
  // The order matters. The base call passes the hook to the children already there, and the
  // content added after it gets both of its steps from addChild. The content must not be told of
  // the same entry a second time.
  void onEnterTransitionDidFinish() override {
    Layer::onEnterTransitionDidFinish();
    content = std::make_shared<Counted>();
    addChild(content);
  }
  std::shared_ptr<Counted> content;
};

TEST_F(DirectorTest, ContentBuiltOnEntryGetsEachStepExactlyOnce) {
  auto holder = engine::Scene::create();
  auto layer = std::make_shared<BuildsOnEntry>();
  holder->addChild(layer);
  director().runWithScene(holder);
  frames(1);
  // The content exists once the hook has run, so a missed hook ends the test here and not with a
  // null pointer below.
  ASSERT_TRUE(layer->content);
  EXPECT_EQ(layer->content->entered, 1);
  EXPECT_EQ(layer->content->finished, 1);
}

} // namespace

// A node that lets go of a frame observer as it goes, as the parents' corner does.
class LetsGoOfItsObserver : public Node {
public:
  LetsGoOfItsObserver() : observer_(engine::Director::instance().addFrameObserver([] {})) {}
  // Looks the director up again as the node dies. If the director is itself being destroyed at
  // that moment, its observer list must still be usable.
  ~LetsGoOfItsObserver() override { engine::Director::instance().removeObserver(observer_); }

private:
  int observer_;
};

TEST_F(DirectorTest, AProgramEndingWithASceneOnTheStageLetsItsNodesReachTheDirectorAsTheyGo) {
  // The game ends by returning from main with its scene still running: the scene's nodes then go
  // with the director itself, and must still find it whole. The child is a fresh run of this
  // program, so the picture decoder's workers are there for it as they are in the game.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child process. The local pointer is cleared because std::exit does not
  // destroy local variables: the scene would otherwise stay alive and its nodes would never reach
  // the director. For the same reason the fixture's own tear-down does not run, so the folder is
  // removed by hand. A crash during the final destruction would end the child by a signal or
  // another code, and the expected 0 would fail.
  EXPECT_EXIT(
      {
        auto holder = engine::Scene::create();
        holder->addChild(std::make_shared<LetsGoOfItsObserver>());
        director().runWithScene(holder);
        frames(1);
        holder = nullptr;
        // This child is a fresh run of the test: its own asset folder goes with it.
        std::filesystem::remove_all(root_);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
