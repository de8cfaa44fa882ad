/*
 * Runs engine actions on nodes of a live scene and checks where the nodes stand, what they show
 * and when call-backs come. A shared fixture puts one node on the stage, and the tests give it
 * actions and then step the director, either by whole 1/60 s frames or by a chosen length of time.
 * Moves, sequences, repeats and blinks come first, along with nodes and actions that are removed
 * or stopped while a frame is running. Frame animations follow, judged by which picture the sprite
 * holds after each step. Nothing moves between steps, so the expected values follow from the time
 * stepped.
 */
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "engine/action.hpp"
#include "engine/sprite.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::Node;
using engine::Vec2;
using engine_test::EngineTest;

// Gives each test a node that is already on stage. It has to hang under the running scene, because
// actions of a node off stage do not advance.
class Actions : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene_ = startScene();
    node_ = Node::create();
    scene_->addChild(node_);
  }
  engine::ScenePtr scene_;
  engine::NodePtr node_;
};

TEST_F(Actions, MoveToReachesItsEndExactlyOnTime) {
  node_->setPosition(100, 100);
  node_->runAction(engine::moveTo(1.0f, {160, 40}));
  // 30 of 60 frames is half the way: 100 + 60 / 2 = 130 across and 100 - 60 / 2 = 70 down.
  frames(30);
  EXPECT_NEAR(node_->position().x, 130, 0.01);
  EXPECT_NEAR(node_->position().y, 70, 0.01);
  frames(29);
  // After 59 frames the node must still be short of its end, and the 60th must put it there
  // exactly, without a rounding remainder.
  EXPECT_NE(node_->position(), Vec2(160, 40));
  frames(1);
  EXPECT_EQ(node_->position(), Vec2(160, 40));
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

// Where the node stands after the first frame of each action, started from (0, 0).
struct InstantCase {
  const char* name;
  // A function and not a finished action: the rows are built when the tests are registered, while
  // the action should be made inside the running test.
  std::function<engine::ActionPtr()> make;
  Vec2 end;
};

// How the row reads in the test's name.
void PrintTo(const InstantCase& row, std::ostream* out) { *out << row.name; }

// Actions is already a test fixture, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second testing::Test base.
class ZeroLength : public Actions, public testing::WithParamInterface<InstantCase> {};

TEST_P(ZeroLength, EndsAtItsEndStateOnItsFirstFrame) {
  node_->setPosition(0, 0);
  node_->runAction(GetParam().make());
  frames(1);
  EXPECT_EQ(node_->position(), GetParam().end);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

// In the rows with several steps, all of them must finish within the one frame. The sequence
// passes (10, 10) and ends at (20, 30), and three moves by (1, 2) add up to (3, 6). A negative
// length behaves like zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroLength,
    testing::Values(InstantCase{"MoveToZero",
                                [] {
                                  return engine::moveTo(0, {278, 423});
                                },
                                {278, 423}},
                    InstantCase{"MoveToNegative",
                                [] {
                                  return engine::moveTo(-12, {278, 423});
                                },
                                {278, 423}},
                    InstantCase{"MoveByZero",
                                [] {
                                  return engine::moveBy(0, {5, 6});
                                },
                                {5, 6}},
                    InstantCase{"SequenceOfZeroMoves",
                                [] {
                                  return engine::sequence({engine::moveTo(0, {10, 10}),
                                                           engine::moveTo(-1, {20, 30}),
                                                           engine::delayTime(0)});
                                },
                                {20, 30}},
                    InstantCase{"RepeatOfZeroMoves",
                                [] {
                                  return engine::repeat(engine::moveBy(0, {1, 2}), 3);
                                },
                                {3, 6}}),
    [](const testing::TestParamInfo<InstantCase>& param) { return param.param.name; });

// The second step reaches 0.2 s: the first move is complete at 15, and the remaining 0.05 s is a
// third of the second move, which adds 5. Were the remainder dropped at the change, x would be 15.
TEST_F(Actions, LeftoverTimeOfAFinishedStepCarriesIntoTheNext) {
  node_->runAction(
      engine::sequence({engine::moveBy(0.15f, {15, 0}), engine::moveBy(0.15f, {15, 0})}));
  director().mainLoopStep(0.1f);
  EXPECT_NEAR(node_->position().x, 10, 1e-3);
  director().mainLoopStep(0.1f);
  EXPECT_NEAR(node_->position().x, 20, 1e-3) << "0.05 s already spent on the second move";
  director().mainLoopStep(0.1f);
  EXPECT_FLOAT_EQ(node_->position().x, 30);
}

TEST_F(Actions, CallBackOfASequenceComesOnTheFrameItsTurnIsReached) {
  std::vector<uint64_t> calledOn;
  // Frames had already run before the sequence was added, so the calls are counted from here.
  const uint64_t start = director().frameCount();
  auto note = [&](Node*) { calledOn.push_back(director().frameCount() - start); };
  node_->runAction(engine::sequence({engine::delayTime(0.25f), engine::callFunc(note),
                                     engine::delayTime(0.25f), engine::callFunc(note)}));
  frames(40);
  // 0.25 s is 15 frames. The second delay starts when the first ends, so its call comes 15 frames
  // later, with no frame lost on the call-back between them.
  EXPECT_EQ(calledOn, (std::vector<uint64_t>{15, 30}));
}

TEST_F(Actions, CallBackGetsTheNodeThatRunsIt) {
  Node* got = nullptr;
  node_->runAction(engine::callFunc([&](Node* target) { got = target; }));
  frames(1);
  EXPECT_EQ(got, node_.get());
}

TEST_F(Actions, CallBackThatRemovesItsNodeEndsTheRestOfTheSequence) {
  bool restRan = false;
  node_->runAction(
      engine::sequence({engine::callFunc([](Node* target) { target->removeFromParent(true); }),
                        engine::callFunc([&](Node*) { restRan = true; })}));
  // A second action on the same node, still to run when the first one removes it, so the removal
  // must cope with more than the calling sequence.
  node_->runAction(engine::moveBy(1, {100, 0}));
  std::weak_ptr<Node> weak = node_;
  // The fixture's own pointer has to go, or it would keep the node alive and the weak pointer
  // could not tell whether the engine still holds it.
  node_.reset();
  frames(3);
  EXPECT_TRUE(weak.expired()) << "nothing keeps a removed node alive";
  EXPECT_FALSE(restRan);
}

TEST_F(Actions, ActionEndThatRemovesASiblingBeforeItsTurnIsSafe) {
  auto sibling = Node::create();
  scene_->addChild(sibling);
  // The call-back gets a plain pointer, because a captured shared pointer would itself keep the
  // sibling alive and spoil the check below.
  Node* other = sibling.get();
  // The removal happens while the frame's actions are being run and the sibling's move is still
  // waiting for its turn. The engine must not touch the destroyed node when it gets there.
  node_->runAction(engine::callFunc([this, other](Node*) { scene_->removeChild(other); }));
  sibling->runAction(engine::moveBy(1, {100, 0}));
  std::weak_ptr<Node> weak = sibling;
  sibling.reset();
  frames(2);
  EXPECT_TRUE(weak.expired());
}

TEST_F(Actions, StopOneByItsHandleOrAll) {
  auto move = node_->runAction(engine::moveBy(1, {60, 0}));
  auto climb = node_->runAction(engine::moveBy(1, {0, 60}));
  frames(30);
  node_->stopAction(move);
  node_->stopAction(move); // a second time, or an action never run here, changes nothing
  node_->stopAction(engine::delayTime(1));
  frames(30);
  // The stopped move stays at its halfway point, while the climb, started in the same frame, goes
  // on to its full 60.
  EXPECT_NEAR(node_->position().x, 30, 0.01);
  EXPECT_FLOAT_EQ(node_->position().y, 60);
  node_->runAction(engine::moveBy(1, {60, 0}));
  node_->runAction(engine::moveBy(1, {0, 60}));
  frames(10);
  node_->stopAllActions();
  const Vec2 stoppedAt = node_->position();
  frames(10);
  EXPECT_EQ(node_->position(), stoppedAt);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
  // The test still holds the handle, so its link to the node has to be cut when the action stops
  // and not when the action is destroyed.
  EXPECT_EQ(move->target(), nullptr) << "a stopped handle forgets its node";
}

TEST_F(Actions, HandleOfANodeDroppedWithoutCleanUpForgetsIt) {
  auto loose = engine::Node::create();
  scene_->addChild(loose);
  auto walk = loose->runAction(engine::moveBy(1, {60, 0}));
  frames(2);
  ASSERT_EQ(walk->target(), loose.get());
  // Passing false leaves the actions on the node, so the node is destroyed with its walk
  // unfinished. The handle outlives it and must not keep a pointer to freed memory.
  loose->removeFromParent(false);
  loose.reset();
  EXPECT_EQ(walk->target(), nullptr);
}

TEST_F(Actions, CallBackMayStopTheSequenceThatCalledIt) {
  bool restRan = false;
  // Declared before it is filled, because the call-back needs the handle of the very sequence that
  // contains it. It is captured by reference and read when the call comes, by which time it has
  // been assigned.
  engine::ActionPtr chain;
  chain = engine::sequence({engine::callFunc([&](Node* target) { target->stopAction(chain); }),
                            engine::callFunc([&](Node*) { restRan = true; })});
  node_->runAction(chain);
  frames(2);
  // The sequence is stopped from inside its own first step, so it must notice this before going on
  // to the second.
  EXPECT_FALSE(restRan);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(Actions, BlinkTogglesAndEndsAsItStarted) {
  // Two blinks in 1 s make passes of 0.5 s, hidden for the first half and shown for the second.
  // Hence hidden at 0.125 s, shown from 0.25 s, hidden again at 0.5 s and back to the starting
  // look at 1 s.
  node_->runAction(engine::blink(1.0f, 2));
  std::vector<bool> shown;
  for (int i = 0; i < 8; ++i) {
    // An eighth of a second has an exact binary form, so the steps land right on the changes
    // without rounding.
    director().mainLoopStep(0.125f);
    shown.push_back(node_->isVisible());
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, true, true, false, false, true, true, true}));
  // A node that starts hidden must end hidden. Simply showing the node when a blink stops would
  // pass the first half of this test and fail here.
  auto hidden = Node::create();
  hidden->setVisible(false);
  scene_->addChild(hidden);
  hidden->runAction(engine::blink(0.5f, 3));
  frames(10);
  hidden->stopAllActions();
  EXPECT_FALSE(hidden->isVisible()) << "stopping midway puts the old look back";
}

TEST_F(Actions, RepeatRunsItsPassesBackToBackThenEnds) {
  node_->runAction(engine::repeat(engine::moveBy(0.5f, {10, 0}), 3));
  director().mainLoopStep(0.4f);
  director().mainLoopStep(0.4f); // 0.3 s into the second pass
  // 0.8 s is one whole pass of 10 and 0.3 of the 0.5 s of the next, which adds 6.
  EXPECT_NEAR(node_->position().x, 16, 1e-3);
  director().mainLoopStep(1.0f);
  // The time stepped is now 1.8 s, beyond the 1.5 s of three passes, and the surplus must not
  // carry the node past 30.
  EXPECT_FLOAT_EQ(node_->position().x, 30);
  EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(Actions, RepeatForeverNeverEndsAndAnInstantPassRunsOnceAFrame) {
  node_->runAction(engine::repeatForever(engine::moveBy(1, {10, 0})));
  int calls = 0;
  node_->runAction(engine::repeatForever(engine::callFunc([&](Node*) { ++calls; })));
  // One long step holds three and a half passes of the move, giving 35, but counts as a single
  // frame for the instant call-back. With the four frames after it that makes 5 calls. Without
  // that limit, an endless repeat of an action that takes no time would never return.
  director().mainLoopStep(3.5f);
  EXPECT_NEAR(node_->position().x, 35, 1e-3);
  frames(4);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(node_->numberOfRunningActions(), 2u);
}

TEST_F(Actions, ActionRunDuringAFrameTakesItsFirstStepOnTheNext) {
  auto later = Node::create();
  scene_->addChild(later);
  // The new action is added while the frame's actions are being run. It has to sit this frame out,
  // so its first sixtieth, 60 / 60 = 1, appears a frame later.
  node_->runAction(engine::callFunc([&](Node*) { later->runAction(engine::moveBy(1, {60, 0})); }));
  frames(1);
  EXPECT_EQ(later->position().x, 0);
  frames(1);
  EXPECT_NEAR(later->position().x, 1, 1e-3);
}

TEST_F(Actions, ActionsWaitOffStageAndGoOnWhereTheyStopped) {
  auto loose = Node::create();
  // An action may be given to a node before it is on stage, where it waits without using up its
  // time.
  loose->runAction(engine::moveBy(1, {60, 0}));
  frames(10);
  EXPECT_EQ(loose->position().x, 0) << "not on stage";
  scene_->addChild(loose);
  frames(30);
  // Removal without clean-up pauses the move at 30. The 30 frames off stage add nothing, and the
  // last 30 frames bring it to 60.
  loose->removeFromParent(false);
  frames(30);
  EXPECT_NEAR(loose->position().x, 30, 0.01);
  scene_->addChild(loose);
  frames(30);
  EXPECT_FLOAT_EQ(loose->position().x, 60);
}

// --- frame animations ---------------------------------------------------------

class Animations : public Actions {
protected:
  // Each frame is an object of its own over a blank texture. They look alike, but shownIndex
  // compares pointers and so can tell them apart.
  std::vector<engine::SpriteFramePtr> makeFrames(int count) {
    std::vector<engine::SpriteFramePtr> made;
    for (int i = 0; i < count; ++i)
      made.push_back(
          engine::SpriteFrame::createWithTexture(engine::Texture::blank(8, 6), {0, 0, 8, 6}));
    return made;
  }
  // Index of the frame a sprite shows, -1 for its own look, -2 for none of these.
  static int shownIndex(const engine::Sprite& sprite,
                        const std::vector<engine::SpriteFramePtr>& made,
                        const engine::SpriteFramePtr& original) {
    // The sprite's own look is tested first. Callers whose sprite began without a frame pass
    // nullptr, so an empty sprite gives -1.
    if (sprite.spriteFrame() == original) return -1;
    for (size_t i = 0; i < made.size(); ++i)
      if (sprite.spriteFrame() == made[i]) return static_cast<int>(i);
    return -2;
  }
};

// One row: the animation's settings, then the expected end and the order of pictures. The end
// frame is pictures times delay times loops times 60, for instance 2 * 0.075 * 2 * 60 = 18, but at
// least 1, as the row without any time shows.
struct AnimationCase {
  const char* name;
  int frameCount;
  float delayPerUnit;
  int loops;
  bool restore;
  int endFrame;             // the 1/60 s frame on which the end call-back comes
  std::vector<int> changes; // the frame indexes shown, in order, each change once
};

// How the row reads in the test's name.
void PrintTo(const AnimationCase& row, std::ostream* out) { *out << row.name; }

class AnimationTiming : public Animations, public testing::WithParamInterface<AnimationCase> {};

TEST_P(AnimationTiming, ShowsEachFrameForItsDelayAndEndsOnTime) {
  const AnimationCase& c = GetParam();
  auto sprite = engine::Sprite::create();
  sprite->setContentSize({8, 6});
  scene_->addChild(sprite);
  const auto made = makeFrames(c.frameCount);
  auto animation = engine::Animation::create(made, c.delayPerUnit, c.loops);
  animation->setRestoreOriginalFrame(c.restore);
  // The call-back reads frame by reference, so endedOn takes the number of the frame being run
  // when the animation hands over.
  int endedOn = 0;
  int frame = 0;
  sprite->runAction(engine::sequence(
      {engine::animate(animation), engine::callFunc([&](Node*) { endedOn = frame; })}));
  std::vector<int> changes;
  // Runs five frames past the expected end, so that a late change of picture or a missing restore
  // still shows up in the list.
  for (frame = 1; frame <= c.endFrame + 5; ++frame) {
    frames(1);
    const int shown = shownIndex(*sprite, made, nullptr);
    if (changes.empty() || changes.back() != shown) changes.push_back(shown);
  }
  EXPECT_EQ(endedOn, c.endFrame);
  EXPECT_EQ(changes, c.changes);
  // Neither the pictures nor the return to an empty look may change the size set at the start.
  EXPECT_EQ(sprite->contentSize(), engine::Size(8, 6));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationTiming,
    testing::Values(
        // Nine stars frames of 0.05 s: 0.45 s; the last frame stays.
        AnimationCase{"NineFramesOnce", 9, 0.05f, 1, false, 27, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // A finger tap: two frames of 0.15 s run twice within 0.3 s, then vanish.
        AnimationCase{"TwoFramesTwiceRestored", 2, 0.075f, 2, true, 18, {0, 1, 0, 1, -1}},
        AnimationCase{"ThreeFramesRestored", 3, 0.1f, 1, true, 18, {0, 1, 2, -1}},
        AnimationCase{"NoTime", 3, 0, 1, false, 1, {2}}),
    [](const testing::TestParamInfo<AnimationCase>& param) { return param.param.name; });

TEST_F(Animations, LoopingForEverCyclesWithoutEnding) {
  auto sprite = engine::Sprite::create();
  scene_->addChild(sprite);
  const auto made = makeFrames(5);
  auto animation = engine::Animation::create(made, 0.1f, 1);
  animation->setRestoreOriginalFrame(true);
  sprite->runAction(engine::repeatForever(engine::animate(animation)));
  std::vector<int> shownAtEachTenth;
  // Six frames are 0.1 s, one picture's time, so the first sample already shows index 1. The fifth
  // falls where one pass ends and the next begins: it must show 0 and not the restored look, or
  // the sprite would flicker in each round.
  for (int tenth = 0; tenth < 12; ++tenth) {
    frames(6);
    shownAtEachTenth.push_back(shownIndex(*sprite, made, nullptr));
  }
  EXPECT_EQ(shownAtEachTenth, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2}));
  EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

TEST_F(Animations, RestoringPutsBackTheFrameShownBefore) {
  const auto before =
      engine::SpriteFrame::createWithTexture(engine::Texture::blank(8, 6), {0, 0, 8, 6});
  auto sprite = engine::Sprite::createWithSpriteFrame(before);
  scene_->addChild(sprite);
  const auto made = makeFrames(2);
  auto animation = engine::Animation::create(made, 0.1f, 1);
  animation->setRestoreOriginalFrame(true);
  sprite->runAction(engine::animate(animation));
  // 3 frames are 0.05 s, inside the first picture. The 9 that follow reach 0.2 s, the end of both,
  // when the earlier frame has to be back.
  frames(3);
  EXPECT_EQ(shownIndex(*sprite, made, before), 0);
  frames(9);
  EXPECT_EQ(shownIndex(*sprite, made, before), -1);
}

TEST_F(Animations, MissingFrameShowsNothingButKeepsTheSize) {
  auto sprite = engine::Sprite::create();
  sprite->setContentSize({8, 6});
  scene_->addChild(sprite);
  auto made = makeFrames(2);
  made[1] = nullptr; // a later picture that was not there
  sprite->runAction(engine::animate(engine::Animation::create(made, 0.1f, 1)));
  // 0.15 s lies in the middle of the second picture's time. The missing picture must blank the
  // sprite there and not leave the first one standing.
  frames(9);
  EXPECT_EQ(sprite->spriteFrame(), nullptr);
  EXPECT_EQ(sprite->contentSize(), engine::Size(8, 6));
}

} // namespace
