#pragma once
// Draws textured quads in window pixels over an SDL renderer. The desktop
// backend gives it the window's renderer, the headless one a software renderer
// onto a 1024 by 768 surface. Coordinates come in as design points and are
// mapped through the view's exact-fit scale.

#include <memory>
#include <string>
#include <vector>

#include "engine/types.hpp"

struct SDL_Renderer;

namespace engine {

class Texture;
class View;

struct Quad {
  Texture* texture = nullptr;
  Rect source;      // pixels of the texture, from its top left
  Rect destination; // design points, origin bottom left (already transformed)
  bool flippedX = false;
  Color3B color;
  float opacity = 1; // 0 to 1
  BlendMode blend = BlendMode::Alpha;
};

class Renderer {
public:
  Renderer(SDL_Renderer* sdlRenderer, const View& view);
  SDL_Renderer* sdl() const { return sdl_; }

  // Starts a frame: picks up the drawing surface's current size, drops any clip.
  void clear(Color3B color = {0, 0, 0});
  void drawQuad(const Quad& quad);
  // Nested clips in design points; drawing outside the innermost is dropped.
  void pushClip(Rect designRect);
  void popClip();
  void present();
  size_t quadsDrawn() const { return quadsDrawn_; } // since the last clear()

  // Design rect (origin bottom left) to window pixels (origin top left) at the current size.
  Rect designToPixels(const Rect& design) const { return toPixels(design, scale_); }

private:
  struct PixelScale {
    float x = 1, y = 1;
    float designHeight = 768;
  };
  PixelScale pixelScale() const;
  static Rect toPixels(const Rect& design, const PixelScale& scale);
  void applyClip();

  SDL_Renderer* sdl_;
  const View& view_;
  PixelScale scale_;
  std::vector<Rect> clips_;
  bool clipIsEmpty_ = false;
  size_t quadsDrawn_ = 0;
};

} // namespace engine
