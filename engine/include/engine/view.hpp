#pragma once
// Maps the design area onto the window. Exact fit: the design area is
// stretched to fill the whole window, with separate horizontal and vertical
// factors, so nothing is cut off and there are no bars.

#include <string>

#include "engine/types.hpp"

namespace engine {

enum class ResolutionPolicy { ExactFit };

class View {
public:
  explicit View(std::string title, Size windowSize = {1024, 768});
  virtual ~View() = default;

  const std::string& title() const { return title_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size designResolutionSize() const { return design_; }
  // Pixels of the drawing surface; backends update it when the window is resized.
  void setWindowSize(Size pixels) { window_ = pixels; }
  Size windowSize() const { return window_; }
  // Window pixels (origin top left) to design points (origin bottom left), and back.
  Vec2 windowToDesign(Vec2 pixel) const;
  Vec2 designToWindow(Vec2 point) const;
  float scaleX() const { return window_.width / design_.width; }
  float scaleY() const { return window_.height / design_.height; }

private:
  std::string title_;
  Size design_{1024, 768};
  Size window_;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

} // namespace engine
