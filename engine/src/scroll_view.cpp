/*
 * Shows a container node through a fixed viewport and lets one finger drag it. The container's
 * position is itself the scroll offset, so there is no second value to keep in step. Drags and
 * content size changes go through setContentOffset, which clamps the offset, moves the container
 * and tells the delegate. Touches are heard between onEnter and onExit, and visit clips the
 * drawing to the viewport.
 */
#include "engine/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/director.hpp"
#include "engine/events.hpp"
#include "engine/renderer.hpp"

namespace engine {

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize, NodePtr container) {
  auto view = std::make_shared<ScrollView>();
  // The viewport's bottom-left corner sits at the view's position.
  view->setIgnoreAnchorPointForPosition(true);
  view->setAnchorPoint({0, 0});
  view->setViewSize(viewSize);
  view->setContainer(container ? std::move(container) : Node::create());
  return view;
}

void ScrollView::setViewSize(Size size) {
  viewSize_ = size;
  // The base call sets this node's own size; the override here would resize the container instead.
  Node::setContentSize(size);
}

void ScrollView::setContainer(NodePtr container) {
  if (!container || container == container_) return;
  // The old container must leave before container_ is overwritten, or it would stay a child with
  // nothing here pointing to it.
  if (container_) removeChild(container_.get(), true);
  container_ = std::move(container);
  container_->setIgnoreAnchorPointForPosition(true);
  container_->setAnchorPoint({0, 0});
  container_->setPosition(0, 0);
  addChild(container_);
}

void ScrollView::setContentSize(Size size) {
  if (container_) container_->setContentSize(size);
  // A new size can put the old offset out of range: in a view 100 wide, content shrunk from 300 to
  // 150 pulls an offset of -200 back to -50.
  setContentOffset(contentOffset());
}

Size ScrollView::contentSize() const { return container_ ? container_->contentSize() : Size{}; }

Vec2 ScrollView::contentOffset() const { return container_ ? container_->position() : Vec2{}; }

Vec2 ScrollView::minContainerOffset() const {
  if (!container_) return {};
  const Size content = container_->contentSize();
  const float width = content.width * container_->scaleX();
  const float height = content.height * container_->scaleY();
  // Content 300 wide in a view 100 wide gives -200, where their right edges meet. Content smaller
  // than the view gives 0, so the low bound stays at or below the high one, as std::clamp
  // requires.
  return {std::min(0.0f, viewSize_.width - width), std::min(0.0f, viewSize_.height - height)};
}

Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollView::clampOffset(Vec2 offset) const {
  const Vec2 low = minContainerOffset();
  const Vec2 high = maxContainerOffset();
  return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::setContentOffset(Vec2 offset) {
  if (!container_) return;
  const Vec2 clamped = clampOffset(offset);
  // The delegate hears of real moves only; dragging on against an edge clamps to the same place
  // and stops here.
  if (clamped == container_->position()) return;
  container_->setPosition(clamped);
  if (auto delegate = delegate_.lock()) delegate->scrollViewDidScroll(this);
}

bool ScrollView::viewportContains(Vec2 worldPoint) const {
  return Rect(0, 0, viewSize_.width, viewSize_.height)
      .containsPoint(convertToNodeSpace(worldPoint));
}

void ScrollView::onEnter() {
  Node::onEnter();
  if (!listener_) {
    listener_ = EventListenerTouchOneByOne::create();
    // Not swallowing: the scene below still hears the taps on the content.
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](const Touch& touch) {
      if (!touchEnabled_ || !isVisibleOnStage() || !viewportContains(touch.location)) return false;
      // One finger drags; another one landing meanwhile is left to the scene.
      if (dragging_ && touch.id != dragTouchId_) return false;
      dragging_ = true;
      dragTouchId_ = touch.id;
      moved_ = false;
      touchStart_ = lastTouch_ = touch.location;
      return true;
    };
    listener_->onTouchMoved = [this](const Touch& touch) {
      if (!dragging_ || touch.id != dragTouchId_ || !touchEnabled_) return;
      if (!moved_) {
        // lastTouch_ stays at the starting point until the threshold is reached, so the first real
        // move carries the whole distance and the content catches up with the finger.
        if (touch.location.distance(touchStart_) < kDragThreshold) return;
        moved_ = true;
      }
      Vec2 delta = touch.location - lastTouch_;
      lastTouch_ = touch.location;
      // Touches come in world units, the offset in the view's own: at a world scale of 2, a drag
      // of 10 moves the content by 5. A zero scale gives no movement instead of a division by
      // zero.
      const Transform toWorld = nodeToWorldTransform();
      delta.x = toWorld.scaleX != 0 ? delta.x / toWorld.scaleX : 0;
      delta.y = toWorld.scaleY != 0 ? delta.y / toWorld.scaleY : 0;
      if (direction_ == Direction::Horizontal) delta.y = 0;
      if (direction_ == Direction::Vertical) delta.x = 0;
      setContentOffset(contentOffset() + delta);
    };
    listener_->onTouchEnded = [this](const Touch& touch) {
      if (touch.id != dragTouchId_) return;
      dragging_ = false;
      moved_ = false;
    };
    listener_->onTouchCancelled = listener_->onTouchEnded;
  }
  Director::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::onExit() {
  Node::onExit();
  if (listener_) Director::instance().eventDispatcher().removeEventListener(listener_);
  // The end of a touch still down is no longer heard after the listener is removed; a drag left on
  // would turn other fingers away when the view returns.
  dragging_ = false;
  moved_ = false;
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld, float parentOpacity) {
  if (!isVisible()) return;
  const Transform toWorld = nodeToParentTransform().then(parentToWorld);
  const Vec2 corner = toWorld.apply({0, 0});
  renderer.pushClip(
      {corner.x, corner.y, viewSize_.width * toWorld.scaleX, viewSize_.height * toWorld.scaleY});
  Node::visit(renderer, parentToWorld, parentOpacity);
  renderer.popClip();
}

} // namespace engine
