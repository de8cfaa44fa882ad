#pragma once
// A clipped window onto a larger container that the finger drags. Its touch
// listener claims touches that begin inside the viewport but does not swallow
// them, so the scene beneath still sees taps (the shop's cards rely on it).

#include <memory>

#include "engine/node.hpp"

namespace engine {

class ScrollView;
class EventListenerTouchOneByOne;

class ScrollViewDelegate {
public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* view) = 0;
  virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

class ScrollView : public Node {
public:
  // A finger that wanders less than this from where it landed is still tapping, not dragging.
  static constexpr float kDragThreshold = 7;

  enum class Direction { Horizontal, Vertical, Both };

  // The container becomes the only content child; an empty node when none is given.
  static std::shared_ptr<ScrollView> create(Size viewSize, NodePtr container = nullptr);

  // Also the view's own content size, so its bounding box is the viewport.
  void setViewSize(Size size);
  Size viewSize() const { return viewSize_; }
  void setContainer(NodePtr container);
  const NodePtr& container() const { return container_; }
  // The size of the content to scroll over (the container's content size).
  void setContentSize(Size size) override;
  Size contentSize() const;
  // The container's position inside the viewport; kept within bounds, notifies did-scroll when it
  // changes.
  void setContentOffset(Vec2 offset);
  Vec2 contentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  void setDirection(Direction direction) { direction_ = direction; }
  Direction direction() const { return direction_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  // Held weakly: the scene that listens is usually the view's own parent.
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool isDragging() const { return dragging_; }
  // The finger that drags, while one does.
  int draggingTouchId() const { return dragTouchId_; }

  void onEnter() override;
  void onExit() override;
  void visit(Renderer& renderer, const Transform& parentToWorld, float parentOpacity) override;

private:
  bool viewportContains(Vec2 worldPoint) const;
  Vec2 clampOffset(Vec2 offset) const;

  Size viewSize_;
  NodePtr container_;
  Direction direction_ = Direction::Both;
  bool touchEnabled_ = true;
  bool dragging_ = false;
  bool moved_ = false;
  int dragTouchId_ = 0;
  Vec2 touchStart_; // where the finger landed
  Vec2 lastTouch_;  // where it was at the last move
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<EventListenerTouchOneByOne> listener_;
};
using ScrollViewPtr = std::shared_ptr<ScrollView>;

} // namespace engine
