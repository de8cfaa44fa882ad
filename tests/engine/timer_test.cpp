/*
 * Runs a node's timers through whole engine frames and checks on which frame, how often and in
 * what order their call-backs fire. The fixture puts `node_` on a started scene; a test schedules
 * call-backs on it, then moves time on with `frames(n)`, or with `mainLoopStep` when one frame
 * must have a chosen length. Call-backs report through counters and lists of the test captured by
 * reference, so these must outlive the frames that are run. Later tests cancel, reschedule or
 * remove nodes from inside a call-back, while the frame is still going through its timers.
 */
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.hpp"

namespace {

using engine::Node;
using engine_test::EngineTest;

class Timers : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = startScene();
    node_ = Node::create();
    // The node has to be on stage, or its timers would wait and the frame counts below would stay
    // at zero.
    scene_->addChild(node_);
  }
  // Frames until the first frame on which `fired` becomes true (1-based), or 0 if never.
  template <class Fired> int framesUntil(Fired fired, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      frames(1);
      if (fired()) return frame;
    }
    return 0;
  }
  engine::ScenePtr scene_;
  engine::NodePtr node_;
};

struct OnceCase {
  float delay;
  int expectedFrame; // on 1/60 s frames
};

// How the row reads in the test's name.
void PrintTo(const OnceCase& row, std::ostream* out) { *out << "after " << row.delay << " s"; }

class OnceTiming : public Timers, public testing::WithParamInterface<OnceCase> {};

TEST_P(OnceTiming, FiresOnTheFrameWhereTheDelayIsReached) {
  bool fired = false;
  node_->scheduleOnce("once", GetParam().delay, [&](float) { fired = true; });
  // The limit must stay above the largest expected frame, 3600 in the rows below, or a late timer
  // could not be told from one that never fires.
  EXPECT_EQ(framesUntil([&] { return fired; }, 4000), GetParam().expectedFrame);
  EXPECT_FALSE(node_->isScheduled("once"));
}

// Zero and negative delays fire on the first frame; the others on delay times 60, so 0.1 s gives
// frame 6 and 15 s gives 900. The long rows would show rounding that builds up when thousands of
// float frame times are added.
INSTANTIATE_TEST_SUITE_P(Delays, OnceTiming,
                         testing::Values(OnceCase{0, 1}, OnceCase{-1, 1}, OnceCase{0.1f, 6},
                                         OnceCase{0.5f, 30}, OnceCase{1, 60}, OnceCase{10, 600},
                                         OnceCase{15, 900}, OnceCase{60, 3600}));

TEST_F(Timers, RepeatingTimerKeepsItsBeatOverALongRun) {
  std::vector<int> firedOn;
  int frame = 0;
  // `frame` is captured by reference and declared outside the loop, so the call-back writes down
  // the frame being run at that moment.
  node_->schedule("beat", 1.0f, [&](float) { firedOn.push_back(frame); });
  for (frame = 1; frame <= 600; ++frame) frames(1);
  ASSERT_EQ(firedOn.size(), 10u);
  for (size_t i = 0; i < firedOn.size(); ++i) EXPECT_EQ(firedOn[i], 60 * static_cast<int>(i + 1));
}

TEST_F(Timers, IntervalZeroFiresEveryFrameWithTheFrameTime) {
  std::vector<float> times;
  node_->schedule("each", 0, [&](float dt) { times.push_back(dt); });
  frames(3);
  // The floats are compared exactly: the call-back must get the frame time itself, not a
  // recomputed value.
  EXPECT_EQ(times, std::vector<float>(3, engine_test::kFrame));
}

TEST_F(Timers, LongFrameFiresARepeatingTimerAsOftenAsItsIntervalFits) {
  int fired = 0;
  node_->schedule("beat", 1.0f, [&](float) { ++fired; });
  // Three whole intervals fit in 3.5 s and half a second is left over; the 0.5 s step after it
  // completes the fourth beat only if that rest was kept.
  director().mainLoopStep(3.5f);
  EXPECT_EQ(fired, 3);
  director().mainLoopStep(0.5f);
  EXPECT_EQ(fired, 4);
}

TEST_F(Timers, SchedulingAPendingKeyAgainReplacesIt) {
  std::vector<std::string> fired;
  node_->scheduleOnce("close", 1.0f, [&](float) { fired.push_back("first"); });
  frames(30);
  // The first timer was due on frame 60. Replaced after frame 30, the key is now due on frame 90,
  // so frames 60 and 89 must both pass in silence.
  node_->scheduleOnce("close", 1.0f, [&](float) { fired.push_back("second"); });
  frames(30);
  EXPECT_TRUE(fired.empty()) << "the first one is gone";
  frames(29);
  EXPECT_TRUE(fired.empty());
  frames(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
}

TEST_F(Timers, CancelOneOrAll) {
  int a = 0, b = 0, c = 0;
  node_->schedule("a", 0, [&](float) { ++a; });
  node_->schedule("b", 0, [&](float) { ++b; });
  node_->scheduleOnce("c", 0.5f, [&](float) { ++c; });
  frames(1);
  node_->unschedule("a");
  // Cancelling an unknown key must do nothing: "b" still runs on the next frame.
  node_->unschedule("never scheduled");
  frames(1);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_TRUE(node_->isScheduled("c"));
  node_->unscheduleAllCallbacks();
  // "c" was due after 30 frames, so 60 are enough to show that it was cancelled and not just late.
  frames(60);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(node_->hasTimersOrActions());
}

TEST_F(Timers, CallBackMayCancelItselfAndOthersOnTheSameFrame) {
  int self = 0, later = 0;
  // "self" is scheduled first and so runs first, which lets it cancel "later" before that one's
  // turn.
  node_->schedule("self", 0, [&](float) {
    ++self;
    node_->unschedule("self");
    node_->unschedule("later");
  });
  node_->schedule("later", 0, [&](float) { ++later; });
  frames(3);
  EXPECT_EQ(self, 1);
  EXPECT_EQ(later, 0) << "cancelled before its turn in the same frame";
}

TEST_F(Timers, RepeatingCallBackThatCancelsItselfAtItsFirstRun) {
  // The hub's scroll flag works so: a repeating timer that ends itself when it first runs.
  int runs = 0;
  node_->schedule("flag", 0.1f, [&](float) {
    ++runs;
    node_->unschedule("flag");
  });
  director().mainLoopStep(0.35f); // long enough for three beats; the first run ends it
  // Another half second holds several more beats, so a timer that survived its own cancelling
  // would show here.
  frames(30);
  EXPECT_EQ(runs, 1);
}

TEST_F(Timers, CallBackThatSchedulesItsOwnKeyAgainStartsAFreshWait) {
  std::vector<int> firedOn;
  int frame = 0;
  // The call-back needs a name to schedule itself again, and it refers to `again` by reference, so
  // that variable must live as long as a wait is pending. Each wait counts from the frame that
  // fired: 30, 60, 90, and the third run schedules nothing more.
  std::function<void(float)> again = [&](float) {
    firedOn.push_back(frame);
    if (firedOn.size() < 3) node_->scheduleOnce("step", 0.5f, again);
  };
  node_->scheduleOnce("step", 0.5f, again);
  for (frame = 1; frame <= 120; ++frame) frames(1);
  EXPECT_EQ(firedOn, (std::vector<int>{30, 60, 90}));
}

TEST_F(Timers, TimerAddedDuringAFrameStartsOnTheNext) {
  auto other = Node::create();
  scene_->addChild(other);
  int laterRuns = 0;
  // `node_` was registered first, so `other` is ticked after it in the same frame.
  node_->scheduleOnce("adds", 0,
                      [&](float) { other->schedule("late", 0, [&](float) { ++laterRuns; }); });
  // `other` still has its turn in this frame, so a timer able to start at once would already have
  // run.
  frames(1);
  EXPECT_EQ(laterRuns, 0);
  frames(1);
  EXPECT_EQ(laterRuns, 1);
}

TEST_F(Timers, NodeIsTickedOnceAFrameEvenIfRegisteredTwice) {
  int runs = 0;
  node_->schedule("each", 0, [&](float) { ++runs; });
  director().registerTickTarget(node_);
  frames(1);
  EXPECT_EQ(runs, 1);
  // Passing the current frame count again makes this a second tick of the same frame, which must
  // not run the timer.
  node_->tickTimersAndActions(engine_test::kFrame, director().frameCount());
  EXPECT_EQ(runs, 1) << "already ticked on this frame";
}

TEST_F(Timers, PausedOffStageResumedOnStageStoppedByCleanUp) {
  int runs = 0;
  node_->schedule("each", 0, [&](float) { ++runs; });
  frames(2);
  // Without clean-up the node keeps its timers while it is away; the removal with `true` further
  // down drops them, so adding the node back then revives nothing.
  node_->removeFromParent(false);
  frames(5);
  EXPECT_EQ(runs, 2) << "paused while off stage";
  EXPECT_TRUE(node_->isScheduled("each"));
  scene_->addChild(node_);
  frames(1);
  EXPECT_EQ(runs, 3);
  node_->removeFromParent(true);
  EXPECT_FALSE(node_->isScheduled("each"));
  scene_->addChild(node_);
  frames(3);
  EXPECT_EQ(runs, 3);
}

TEST_F(Timers, TimerOfANodeNeverOnStageWaits) {
  auto loose = Node::create();
  int runs = 0;
  loose->schedule("each", 0, [&](float) { ++runs; });
  frames(3);
  EXPECT_EQ(runs, 0);
}

TEST_F(Timers, CleanUpReachesGrandchildren) {
  auto child = Node::create();
  auto grandchild = Node::create();
  node_->addChild(child);
  child->addChild(grandchild);
  int runs = 0;
  grandchild->schedule("each", 0, [&](float) { ++runs; });
  // The action lasts 10 s, so it is still running after one frame and only the clean-up can end
  // it.
  grandchild->runAction(engine::moveBy(10, {100, 0}));
  frames(1);
  scene_->removeChild(node_.get(), true);
  EXPECT_FALSE(grandchild->hasTimersOrActions());
  EXPECT_EQ(runs, 1);
}

TEST_F(Timers, TimerRemovingItsOwnNodeAndASiblingIsSafe) {
  auto sibling = Node::create();
  scene_->addChild(sibling);
  int siblingRuns = 0;
  // Raw pointers in the call-back: it must not keep the nodes alive itself.
  Node* self = node_.get();
  Node* other = sibling.get();
  // `self` is used because `node_` is already null when this runs.
  node_->scheduleOnce("tidy", 0, [this, self, other](float) {
    scene_->removeChild(other);
    self->removeFromParent();
  });
  sibling->schedule("each", 0, [&](float) { ++siblingRuns; });
  std::weak_ptr<Node> weakNode = node_;
  std::weak_ptr<Node> weakSibling = sibling;
  // The test gives up its owning pointers, so removal from the scene can destroy both nodes. The
  // weak pointers expire only if nothing in the ticking holds on to them afterwards.
  node_.reset();
  sibling.reset();
  frames(2);
  EXPECT_TRUE(weakNode.expired());
  EXPECT_TRUE(weakSibling.expired());
  EXPECT_EQ(siblingRuns, 0) << "removed before its turn";
  EXPECT_TRUE(scene_->children().empty());
}

} // namespace
