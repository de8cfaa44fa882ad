/*
 * Checks the rules a tree of nodes keeps: the order it draws in, how children are found by tag,
 * who may become whose child, and how positions turn into boxes and world points. The drawing
 * tests build trees of nodes that append their names to one list held by the fixture, walk the
 * tree once as a frame would, and compare the list with the expected order. The other tests use
 * plain nodes and read their state back directly. No scene is started, since the walk is called on
 * the root itself.
 */
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "engine/renderer.hpp"
#include "engine/view.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::Node;
using engine::NodePtr;
using engine_test::EngineTest;

// Writes its name down when it is drawn.
class Recorder : public Node {
public:
  Recorder(std::string name, std::vector<std::string>& drawn)
      : name_(std::move(name)), drawn_(drawn) {}
  void draw(engine::Renderer&, const engine::Transform&, float) override {
    drawn_.push_back(name_);
  }

private:
  std::string name_;
  // A reference to the fixture's list, so recorders of one test write into the same sequence; the
  // list must outlive any drawing of them.
  std::vector<std::string>& drawn_;
};

class NodeTree : public EngineTest {
protected:
  std::shared_ptr<Recorder> make(const std::string& name) {
    // Built directly rather than through Node::create, because a recorder needs its name and the
    // list.
    return std::make_shared<Recorder>(name, drawn_);
  }
  // The names in the order a frame draws them.
  std::vector<std::string> draw(Node& root) {
    // Some tests draw the same tree twice; without clearing, the second result would begin with
    // the names of the first.
    drawn_.clear();
    engine::View view("test");
    // A null renderer is enough here, as the recorders never touch the one they are handed.
    engine::Renderer renderer(nullptr, view);
    root.visit(renderer, engine::Transform{}, 1);
    return drawn_;
  }
  std::vector<std::string> drawn_;
};

// Both -1 children come before the parent in the order they were added, then the two at 0, then
// the one at 2.
TEST_F(NodeTree, DrawsByZThenArrivalWithNegativeZBeforeTheParent) {
  auto parent = make("parent");
  parent->addChild(make("a0"), 0);
  parent->addChild(make("b-1"), -1);
  parent->addChild(make("c2"), 2);
  parent->addChild(make("d0"), 0);
  parent->addChild(make("e-1"), -1);
  EXPECT_EQ(draw(*parent), (std::vector<std::string>{"b-1", "e-1", "parent", "a0", "d0", "c2"}));
}

TEST_F(NodeTree, HiddenNodeHidesItsWholeBranch) {
  auto parent = make("parent");
  auto hidden = make("hidden");
  // One child on either side of the hidden node's own turn, so both the part walked before it and
  // the part after it must be skipped.
  hidden->addChild(make("below"), -1);
  hidden->addChild(make("above"), 1);
  parent->addChild(hidden);
  parent->addChild(make("shown"));
  hidden->setVisible(false);
  EXPECT_EQ(draw(*parent), (std::vector<std::string>{"parent", "shown"}));
}

TEST_F(NodeTree, ChangingZMovesTheChildAndItComesAfterEqualsAsIfJustAdded) {
  auto parent = make("parent");
  auto a = make("a");
  auto b = make("b");
  auto c = make("c");
  parent->addChild(a, 1);
  parent->addChild(b, 2);
  parent->addChild(c, 3);
  // Now a shares z 3 with c. It was added first, yet it is drawn after c, because a change of z
  // counts as a new arrival.
  a->setLocalZOrder(3);
  EXPECT_EQ(draw(*parent), (std::vector<std::string>{"parent", "b", "c", "a"}));
  c->setLocalZOrder(-5);
  EXPECT_EQ(draw(*parent), (std::vector<std::string>{"c", "parent", "b", "a"}));
}

// A picture put in place of another is drawn where the other was: under what came after it
// at the same z, whatever z it was added with; a node of another parent is not moved.
TEST_F(NodeTree, TakingASiblingsPlaceDrawsWhereTheSiblingWas) {
  auto parent = make("parent");
  auto old = make("old");
  auto above = make("above");
  auto fresh = make("fresh");
  parent->addChild(make("under"), 0);
  parent->addChild(old, 0);
  parent->addChild(above, 0);
  parent->addChild(make("top"), 4);
  parent->addChild(fresh, 7);
  // Done while old is still a child, since its place is what gets copied. Merely setting z 0 would
  // put fresh after above; here it lands between under and above, and its own z goes from 7 to 0.
  fresh->takeDrawingPlaceOf(*old);
  parent->removeChild(old.get());
  EXPECT_EQ(draw(*parent), (std::vector<std::string>{"parent", "under", "fresh", "above", "top"}));
  EXPECT_EQ(fresh->localZOrder(), 0);

  auto stranger = make("stranger");
  auto elsewhere = make("elsewhere");
  elsewhere->addChild(stranger, 9);
  // The two have different parents, so the call changes nothing: stranger keeps 9 instead of
  // taking the 0 of above.
  stranger->takeDrawingPlaceOf(*above);
  EXPECT_EQ(stranger->localZOrder(), 9);
  EXPECT_EQ(draw(*parent), (std::vector<std::string>{"parent", "under", "fresh", "above", "top"}));
}

TEST_F(NodeTree, TagLookUpFindsTheMatchingChildLowestInDrawingOrder) {
  auto parent = Node::create();
  auto upper = Node::create();
  auto lower = Node::create();
  auto sameZLater = Node::create();
  parent->addChild(upper, 5, 501);
  parent->addChild(lower, 3, 501);
  // Three children share tag 501. Lookup goes by z before arrival, so lower (z 3) wins over upper
  // (z 5), which was added first.
  parent->addChild(sameZLater, 3, 501);
  EXPECT_EQ(parent->getChildByTag(501), lower);
  EXPECT_EQ(parent->getChildByTag(999), nullptr);
  // Takes away one child per call, the same one a lookup would have returned, so the next match
  // comes to light.
  parent->removeChildByTag(501);
  EXPECT_EQ(parent->getChildByTag(501), sameZLater);
  parent->removeChildByTag(501);
  EXPECT_EQ(parent->getChildByTag(501), upper);
}

TEST_F(NodeTree, AddingWithoutATagKeepsTheTagTheNodeAlreadyHas) {
  auto parent = Node::create();
  auto child = Node::create();
  child->setTag(42);
  parent->addChild(child);
  EXPECT_EQ(parent->getChildByTag(42), child);
}

TEST_F(NodeTree, RemovedChildForgetsItsParentAndItsHandleStaysUsable) {
  auto parent = Node::create();
  NodePtr child = Node::create();
  parent->addChild(child, 0, 7);
  parent->removeChild(child.get());
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(parent->children().empty());
  // The handle still works and the node can live on elsewhere.
  child->setPosition(3, 4);
  auto other = Node::create();
  other->addChild(child);
  EXPECT_EQ(child->parent(), other.get());
}

TEST_F(NodeTree, ChildOutlivingItsParentHasNoParent) {
  // Declared outside the block so that this handle keeps the child alive when the parent is
  // destroyed. The child must then report null, not a pointer to the destroyed parent.
  NodePtr child = Node::create();
  {
    auto parent = Node::create();
    parent->addChild(child);
  }
  EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(NodeTree, NodeWithAParentOrItsOwnAncestorIsNotAdded) {
  engine::LogCapture log;
  auto first = Node::create();
  auto second = Node::create();
  auto child = Node::create();
  first->addChild(child);
  second->addChild(child);
  EXPECT_EQ(child->parent(), first.get());
  EXPECT_TRUE(second->children().empty());
  // Here first has no parent, so only the check for ancestors can refuse it; accepting it would
  // close a loop of first and child.
  child->addChild(first);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_TRUE(child->children().empty());
  // One logged line for each of the two refused additions.
  EXPECT_EQ(log.lines().size(), 2u);
}

struct BoxCase {
  engine::Vec2 position;
  engine::Vec2 anchor;
  engine::Size size;
  float scaleX, scaleY;
  engine::Rect expected;
};

// How the row reads in the test's name.
void PrintTo(const BoxCase& row, std::ostream* out) {
  *out << "size " << row.size.width << "x" << row.size.height << " at (" << row.position.x << ", "
       << row.position.y << "), anchor (" << row.anchor.x << ", " << row.anchor.y << "), scale "
       << row.scaleX << " by " << row.scaleY;
}

class BoundingBox : public EngineTest, public testing::WithParamInterface<BoxCase> {};

// With positive scales the box's corner is position minus anchor times scaled size. In the third
// row the height is 20 * 0.5 = 10, so the corner is (100 - 40, 50 - 10) = (60, 40).
TEST_P(BoundingBox, ComesFromPositionAnchorSizeAndScale) {
  const BoxCase& c = GetParam();
  auto node = Node::create();
  node->setPosition(c.position);
  node->setAnchorPoint(c.anchor);
  node->setContentSize(c.size);
  node->setScaleX(c.scaleX);
  node->setScaleY(c.scaleY);
  EXPECT_EQ(node->boundingBox(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    testing::Values(BoxCase{{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, {80, 40, 40, 20}},
                    BoxCase{{100, 50}, {0, 0}, {40, 20}, 2, 2, {100, 50, 80, 40}},
                    BoxCase{{100, 50}, {1, 1}, {40, 20}, 1, 0.5f, {60, 40, 40, 10}},
                    // Mirrored by a negative scale: the same box, drawn the other way round.
                    BoxCase{{100, 50}, {0.5f, 0.5f}, {40, 20}, -1, 1, {80, 40, 40, 20}},
                    BoxCase{{0, 0}, {0.5f, 0.5f}, {0, 0}, 1, 1, {0, 0, 0, 0}}));

TEST_F(NodeTree, PointsConvertThroughEveryAncestor) {
  auto root = Node::create();
  auto parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2);
  auto child = Node::create();
  child->setContentSize({10, 10});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, 10);
  root->addChild(parent);
  parent->addChild(child);
  // The child's corner lies 5 of its points left and below its position, doubled by the parent.
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), engine::Vec2(110, 110));
  // The way back undoes the parent first: (130 - 100) / 2 = 15, less the child's corner at 5,
  // gives 10.
  EXPECT_EQ(child->convertToNodeSpace({130, 130}), engine::Vec2(10, 10));
}

TEST_F(NodeTree, IgnoringTheAnchorPutsTheCornerOnThePosition) {
  auto node = Node::create();
  node->setContentSize({40, 20});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(100, 50);
  // With the anchor counted, the corner would be (80, 40), as in the first BoundingBox row, which
  // has the same numbers.
  node->setIgnoreAnchorPointForPosition(true);
  EXPECT_EQ(node->boundingBox(), engine::Rect(100, 50, 40, 20));
}

} // namespace
