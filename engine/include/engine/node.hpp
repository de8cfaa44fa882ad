#pragma once
// The scene graph.
//
// Ownership: nodes are held by std::shared_ptr. A parent owns its children; a
// child knows its parent only by a plain pointer that the parent clears when
// it lets the child go. A scene keeps its handles to content as shared
// pointers too, so a handle to a node that has since been removed still points
// at a live (detached, stopped) node and can never dangle: at worst it keeps
// a picture alive that is no longer drawn. Call-backs that must not keep a
// node alive capture a std::weak_ptr. Tick and dispatch walk snapshots of
// shared pointers, so removing nodes from inside any call-back is safe.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.hpp"
#include "engine/types.hpp"

namespace engine {

class Renderer;
class Node;
using NodePtr = std::shared_ptr<Node>;
using TimerCallback = std::function<void(float dt)>;

// Maps a node's own points to its parent's (or the world's) points: scale, then move.
struct Transform {
  float scaleX = 1, scaleY = 1;
  float x = 0, y = 0;

  Vec2 apply(Vec2 p) const { return {p.x * scaleX + x, p.y * scaleY + y}; }
  Transform then(const Transform& outer) const; // this first, then outer
  Transform inverse() const;
};

class Node : public std::enable_shared_from_this<Node> {
public:
  static constexpr int kInvalidTag = -1;

  static std::shared_ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- tree ---------------------------------------------------------------
  // Children are kept in drawing order: z ascending, ties in the order added.
  virtual void addChild(const NodePtr& child, int localZOrder = 0, int tag = kInvalidTag);
  // With clean-up the child's actions and timers stop, recursively; without,
  // they only pause while it is off stage.
  void removeChild(const Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  // The child with the tag that is lowest in drawing order, or none.
  NodePtr getChildByTag(int tag) const;
  template <class T> std::shared_ptr<T> getChildByTag(int tag) const {
    return std::dynamic_pointer_cast<T>(getChildByTag(tag));
  }
  const std::vector<NodePtr>& children() const { return children_; }
  Node* parent() const { return parent_; }

  int localZOrder() const { return localZOrder_; }
  void setLocalZOrder(int z); // re-sorts the parent's children
  // Takes a sibling's place in the drawing order: its z, and drawn before whatever came after
  // it. For a picture put in place of another, so it stays under what was over the old one.
  void takeDrawingPlaceOf(const Node& sibling);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // --- properties ---------------------------------------------------------
  Vec2 position() const { return position_; }
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 anchorPoint() const { return anchor_; }
  void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
  // When set, the position is where the node's bottom-left corner goes, whatever its anchor
  // (a scroll view and its container work so).
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
  float scale() const { return scaleX_; } // the horizontal one when they differ
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  Size contentSize() const { return contentSize_; }
  virtual void setContentSize(Size size) { contentSize_ = size; }
  bool isVisible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  uint8_t opacity() const { return opacity_; } // 0 to 255; multiplies down the tree
  void setOpacity(uint8_t opacity) { opacity_ = opacity; }

  // Position, anchor, content size and scale, in the parent's coordinates.
  Rect boundingBox() const;
  Transform nodeToParentTransform() const;
  Transform nodeToWorldTransform() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;

  // --- life cycle ---------------------------------------------------------
  // Entering the stage: children follow their parent. Actions and timers run
  // only while a node is on stage; leaving pauses them.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExit();
  // Stops actions and timers of this node and all below it.
  virtual void cleanup();
  bool isRunning() const { return running_; }
  // This node and all its ancestors are visible.
  bool isVisibleOnStage() const;

  // --- actions ------------------------------------------------------------
  ActionPtr runAction(ActionPtr action);
  void stopAction(const ActionPtr& action);
  void stopAllActions();
  size_t numberOfRunningActions() const;

  // --- timers, keyed by name ----------------------------------------------
  // One pending timer per key: scheduling a key again replaces it.
  // A repeating timer fires every `interval` seconds (every frame for 0).
  void schedule(const std::string& key, float interval, TimerCallback callback);
  void scheduleOnce(const std::string& key, float delay, TimerCallback callback);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // --- drawing ------------------------------------------------------------
  // Draws children with negative z, then itself, then the rest.
  virtual void visit(Renderer& renderer, const Transform& parentToWorld, float parentOpacity);
  virtual void draw(Renderer& renderer, const Transform& nodeToWorld, float opacity);

  // Engine internals (director's tick). A node is ticked at most once per frame number;
  // timers and actions added during frame `frame` wait for the next one.
  void tickTimersAndActions(float dt, uint64_t frame);
  bool hasTimersOrActions() const;

protected:
  // Sprites and menus change the default anchor.
  Vec2 anchor_{0, 0};

private:
  friend class Director;
  struct Timer;
  struct RunningAction;
  void insertChild(const NodePtr& child);
  void detachChild(NodePtr child, bool cleanup);
  void registerForTicks();
  void tickActions(float dt, uint64_t frame);
  void tickTimers(float dt, uint64_t frame);

  std::vector<NodePtr> children_;
  Node* parent_ = nullptr;
  int localZOrder_ = 0;
  int tag_ = kInvalidTag;
  uint64_t orderOfArrival_ = 0;

  Vec2 position_;
  float scaleX_ = 1, scaleY_ = 1;
  Size contentSize_;
  bool visible_ = true;
  uint8_t opacity_ = 255;

  bool ignoreAnchorForPosition_ = false;

  bool running_ = false;
  bool transitionFinished_ = false;
  bool registeredForTicks_ = false;
  uint64_t lastTickFrame_ = ~uint64_t{0};
  std::vector<std::shared_ptr<Timer>> timers_;
  std::vector<std::shared_ptr<RunningAction>> actions_;
};

} // namespace engine
