#include "engine/view.hpp"

#include <utility>

namespace engine {

View::View(std::string title, Size windowSize) : title_(std::move(title)), window_(windowSize) {}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  // A zero design size would make every touch land at infinity; keep the old one.
  if (width > 0 && height > 0) design_ = {width, height};
  policy_ = policy;
}

namespace {

// A window that has not been sized yet (or is minimised to nothing) maps one to one.
Size usableWindow(Size window, Size design) {
  return (window.width > 0 && window.height > 0) ? window : design;
}

} // namespace

Vec2 View::windowToDesign(Vec2 pixel) const {
  const Size window = usableWindow(window_, design_);
  const float x = pixel.x * design_.width / window.width;
  const float yFromTop = pixel.y * design_.height / window.height;
  return {x, design_.height - yFromTop};
}

Vec2 View::designToWindow(Vec2 point) const {
  const Size window = usableWindow(window_, design_);
  const float x = point.x * window.width / design_.width;
  const float y = (design_.height - point.y) * window.height / design_.height;
  return {x, y};
}

} // namespace engine
