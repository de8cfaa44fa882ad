/*
 * Sends made-up touches and keys straight to the dispatcher and checks who hears them, in what
 * order, and what happens when listeners or nodes change in the middle of a touch. The fixture
 * starts a scene, listen() ties a journalling listener to a node, and tap() plays one touch from
 * began to ended. The bool returned from onTouchBegan decides whether that listener hears the
 * later phases. No handler here looks at the position, so the order comes from the node tree and
 * not from where the finger is.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Touch;
using engine_test::EngineTest;

using Journal = std::vector<std::string>;

class Events : public EngineTest {
protected:
  void SetUp() override {
    // Must come first: it resets the director, which would take down a scene started before it.
    EngineTest::SetUp();
    scene_ = startScene();
  }
  engine::EventDispatcher& dispatcher() { return director().eventDispatcher(); }

  // A listener that writes down what reaches it and claims as told.
  std::shared_ptr<EventListenerTouchOneByOne> listen(const std::string& name, Node* node,
                                                     bool claims = true, bool swallows = false) {
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    // The name and the claim are captured by value because the listener outlives this call.
    listener->onTouchBegan = [this, name, claims](const Touch&) {
      journal_.push_back(name + " began");
      return claims;
    };
    listener->onTouchMoved = [this, name](const Touch&) { journal_.push_back(name + " moved"); };
    listener->onTouchEnded = [this, name](const Touch&) { journal_.push_back(name + " ended"); };
    listener->onTouchCancelled = [this, name](const Touch&) {
      journal_.push_back(name + " cancelled");
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
  }
  // The parent keeps the node as well, so it stays on stage even if the test drops the returned
  // pointer.
  engine::NodePtr addNode(Node& parent, int z = 0) {
    auto node = Node::create();
    parent.addChild(node, z);
    return node;
  }
  // The three phases carry the same id, by which a later phase finds the listeners that claimed
  // the touch. Moved is sent although the point stays the same.
  void tap(int id = 0) {
    Touch touch{id, {10, 10}, {10, 10}, {10, 10}};
    dispatcher().dispatchTouchBegan(touch);
    dispatcher().dispatchTouchMoved(touch);
    dispatcher().dispatchTouchEnded(touch);
  }

  engine::ScenePtr scene_;
  Journal journal_;
};

TEST_F(Events, NodeDrawnOnTopIsAskedFirst) {
  // Drawn from bottom to top this is scene, underBack (its z of -1 puts it beneath its parent),
  // back, front, onFront; touches are offered in the reverse order. Every listener refuses, so the
  // touch gets all the way down and only began lines appear.
  auto back = addNode(*scene_, 0);
  auto front = addNode(*scene_, 1);
  auto underBack = addNode(*back, -1);
  auto onFront = addNode(*front, 0);
  listen("back", back.get(), false);
  listen("underBack", underBack.get(), false);
  listen("front", front.get(), false);
  listen("onFront", onFront.get(), false);
  listen("scene", scene_.get(), false);
  tap();
  EXPECT_EQ(journal_, (Journal{"onFront began", "front began", "back began", "underBack began",
                               "scene began"}));
}

// The tally tells a touch the game took from one nobody took, once per touch however many
// listeners claim it.
TEST_F(Events, TheTouchTallyCountsWhatAListenerTookOncePerTouch) {
  auto node = addNode(*scene_, 0);
  auto other = addNode(*scene_, 1);
  // Only differences from this point are compared, so the test does not depend on the tally
  // starting at zero.
  const auto before = dispatcher().touchTally();
  tap(); // nobody listens yet
  listen("back", node.get(), true);
  listen("front", other.get(), true);
  // Both listeners claim this touch and neither swallows it, yet claimed rises by 1. With the
  // unheard tap before it, began, moved and ended each rise by 2.
  tap(1);
  const auto after = dispatcher().touchTally();
  EXPECT_EQ(after.began - before.began, 2);
  EXPECT_EQ(after.claimed - before.claimed, 1);
  EXPECT_EQ(after.moved - before.moved, 2);
  EXPECT_EQ(after.movedToClaimant - before.movedToClaimant, 1);
  EXPECT_EQ(after.ended - before.ended, 2);
  EXPECT_EQ(after.endedToClaimant - before.endedToClaimant, 1);
}

TEST_F(Events, ReorderingNodesChangesWhoIsAskedFirst) {
  auto a = addNode(*scene_, 0);
  auto b = addNode(*scene_, 0);
  listen("a", a.get(), false);
  listen("b", b.get(), false);
  tap();
  // With equal z the node added later is on top, so b was asked first. Raising a to 5 turns that
  // round for the next touch without registering the listeners again.
  a->setLocalZOrder(5);
  tap();
  EXPECT_EQ(journal_, (Journal{"b began", "a began", "a began", "b began"}));
}

TEST_F(Events, SwallowingClaimantStopsTheTouchAndOnlyClaimantsHearTheRest) {
  auto back = addNode(*scene_, 0);
  auto middle = addNode(*scene_, 1);
  auto front = addNode(*scene_, 2);
  listen("back", back.get(), true);
  listen("middle", middle.get(), true, true);
  listen("front", front.get(), false);
  // Front refuses and so hears nothing after began. Middle claims and swallows, so back is not
  // even asked.
  tap();
  EXPECT_EQ(journal_, (Journal{"front began", "middle began", "middle moved", "middle ended"}));
}

TEST_F(Events, ClaimWithoutSwallowingLetsTheTouchGoOn) {
  auto back = addNode(*scene_, 0);
  auto front = addNode(*scene_, 1);
  listen("back", back.get(), true, true);
  listen("front", front.get(), true, false);
  // Front's claim does not swallow, so back is asked too and both become claimants. Each later
  // phase then goes to both, front one first, before the next phase starts.
  tap();
  EXPECT_EQ(journal_, (Journal{"front began", "back began", "front moved", "back moved",
                               "front ended", "back ended"}));
}

TEST_F(Events, DisabledListenerHearsNothingEvenInTheMiddleOfATouch) {
  auto node = addNode(*scene_);
  auto listener = listen("node", node.get());
  listener->setEnabled(false);
  tap();
  EXPECT_TRUE(journal_.empty());
  listener->setEnabled(true);
  Touch touch{0, {1, 1}, {1, 1}, {1, 1}};
  dispatcher().dispatchTouchBegan(touch);
  // The listener has claimed the touch by now, so only a check made at each phase, and not just at
  // began, keeps the ended line out.
  listener->setEnabled(false);
  dispatcher().dispatchTouchEnded(touch);
  EXPECT_EQ(journal_, (Journal{"node began"}));
}

TEST_F(Events, ListenersOfNodesOffStageHearNothing) {
  // Three ways to be off stage: taken from the parent, never given one, and belonging to a scene
  // that is not running.
  auto removed = addNode(*scene_);
  listen("removed", removed.get());
  removed->removeFromParent();
  auto loose = Node::create();
  listen("loose", loose.get());
  auto otherScene = engine::Scene::create();
  listen("otherScene", otherScene.get());
  tap();
  EXPECT_TRUE(journal_.empty());
  // Going off stage silences a registration without removing it: back on stage, the node hears
  // touches with no second call to listen().
  scene_->addChild(removed);
  tap();
  EXPECT_EQ(journal_.front(), "removed began");
}

TEST_F(Events, RegistrationDiesWithItsNodeOrWhenRemoved) {
  auto kept = addNode(*scene_);
  auto listener = listen("kept", kept.get());
  {
    auto shortLived = addNode(*scene_);
    listen("shortLived", shortLived.get());
    // Drops the parent's reference; the end of the block drops the last one, and the registration
    // goes with the node. That leaves a count of 1, for kept.
    shortLived->removeFromParent();
  }
  EXPECT_EQ(dispatcher().listenerCount(), 1u);
  dispatcher().removeEventListener(listener);
  EXPECT_EQ(dispatcher().listenerCount(), 0u);
  listen("again", kept.get());
  listen("twice", kept.get());
  // One call clears both listeners of the node.
  dispatcher().removeEventListenersForTarget(kept.get());
  tap();
  EXPECT_TRUE(journal_.empty());
}

TEST_F(Events, ListenerAddedDuringATouchHearsFromTheNextOne) {
  auto back = addNode(*scene_, 0);
  auto front = addNode(*scene_, 1);
  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](const Touch&) {
    journal_.push_back("front began");
    // The size is 1 only on the first call, so the late listener is added once. Back lies behind
    // front and has not had its turn yet, but a listener added during began waits for the next
    // touch.
    if (journal_.size() == 1) listen("late", back.get());
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, front.get());
  tap();
  tap();
  EXPECT_EQ(journal_,
            (Journal{"front began", "front began", "late began", "late moved", "late ended"}));
}

TEST_F(Events, ListenerRemovedDuringATouchHearsNoMore) {
  auto back = addNode(*scene_, 0);
  auto front = addNode(*scene_, 1);
  auto backListener = listen("back", back.get());
  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](const Touch&) {
    journal_.push_back("front began");
    // Front is asked before back, so the removal has to count within the same dispatch. The test
    // still holds backListener, so its silence comes from the removal and not from its
    // destruction.
    dispatcher().removeEventListener(backListener);
    return true;
  };
  listener->onTouchEnded = [&](const Touch&) { journal_.push_back("front ended"); };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, front.get());
  tap();
  EXPECT_EQ(journal_, (Journal{"front began", "front ended"}));
}

TEST_F(Events, ListenerBelowDisabledOrTakenOffStageDuringATouchHearsNothingOfIt) {
  auto back = addNode(*scene_, 0);
  auto middle = addNode(*scene_, 1);
  auto front = addNode(*scene_, 2);
  auto backListener = listen("back", back.get());
  listen("middle", middle.get());
  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](const Touch&) {
    journal_.push_back("front began");
    // Returning false would let the touch go on to both listeners below, so each must be checked
    // again when its turn comes. The local pointer keeps middle alive, so being off stage is what
    // silences it.
    backListener->setEnabled(false);
    middle->removeFromParent();
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, front.get());
  tap();
  EXPECT_EQ(journal_, (Journal{"front began"}));
}

TEST_F(Events, HandlerThatRemovesItsOwnNodeIsSafe) {
  auto node = addNode(*scene_);
  auto listener = EventListenerTouchOneByOne::create();
  // A raw pointer, because a shared one captured here would be held by the listener and keep the
  // node from expiring.
  Node* self = node.get();
  listener->onTouchBegan = [self, this](const Touch&) {
    journal_.push_back("began");
    self->removeFromParent();
    return true;
  };
  listener->onTouchEnded = [this](const Touch&) { journal_.push_back("ended"); };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, node.get());
  std::weak_ptr<Node> weak = node;
  // Leaves the node to its parent, so the removal inside the handler lets it die during the tap.
  // The handler has claimed the touch, yet ended must not reach it afterwards.
  node.reset();
  tap();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(journal_, (Journal{"began"}));
}

TEST_F(Events, TouchesWithDifferentIdsAreKeptApart) {
  auto node = addNode(*scene_);
  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](const Touch& touch) { return touch.id == 1; };
  listener->onTouchEnded = [this](const Touch& touch) {
    journal_.push_back("ended " + std::to_string(touch.id));
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, node.get());
  Touch first{1, {1, 1}, {1, 1}, {1, 1}};
  Touch second{2, {1, 1}, {1, 1}, {1, 1}};
  dispatcher().dispatchTouchBegan(first);
  dispatcher().dispatchTouchBegan(second);
  // Touch 2 was refused, so its end writes nothing even though the same listener holds a claim on
  // touch 1.
  dispatcher().dispatchTouchEnded(second);
  dispatcher().dispatchTouchEnded(first);
  dispatcher().dispatchTouchEnded(first); // once ended, a touch has no claimants left
  EXPECT_EQ(journal_, (Journal{"ended 1"}));
}

TEST_F(Events, KeyReleaseReachesEveryKeyboardListenerOnStage) {
  auto node = addNode(*scene_);
  auto offStage = Node::create();
  for (Node* owner : std::vector<Node*>{scene_.get(), node.get(), offStage.get()}) {
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this, owner](engine::KeyCode key) {
      // A key delivered to the off-stage node would also be labelled "node", so it would show up
      // as an extra line.
      journal_.push_back((owner == scene_.get() ? "scene " : "node ") + std::to_string(key));
    };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, owner);
  }
  // None of these listeners handles presses, so this must pass without a line in the journal.
  dispatcher().dispatchKeyPressed(engine::kKeyBack);
  dispatcher().dispatchKeyReleased(engine::kKeyBack);
  EXPECT_EQ(journal_, (Journal{"node 27", "scene 27"}));
}

} // namespace
