#pragma once
// Draws textured quads in window pixels over an SDL renderer. The desktop
// backend gives it the window's renderer, the headless one a software renderer
// onto a 1024 by 768 surface. Coordinates come in as design points and are
// mapped through the view's exact-fit scale.

#include <memory>
#include <string>
#include <vector>

#include "engine/quad.hpp"
#include "engine/sprite.hpp"
#include "engine/types.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class Texture;
class View;

// The work the renderer leaves out because nobody would see it. All are on in the game; a test
// switches one off to prove the picture is the same without it.
struct DrawingShortcuts {
  bool opaqueUnblended = true; // opaque pictures at full opacity are copied, not blended
  bool skipUnseen = true;      // quads off the screen or under an opaque picture are not drawn
  bool scaledCopies = true;    // software renderer: steady scaled or mirrored quads use a copy
  bool clearSkipped = true;    // see-through parts of a picture are left out, opaque ones copied
};

// Quads are collected through a frame and drawn when the scene has been visited (drawScene,
// flush or present), so that those hidden behind opaque pictures can be left out.
class Renderer {
public:
  Renderer(SDL_Renderer* sdlRenderer, const View& view);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  static DrawingShortcuts& shortcuts(); // for the whole process

  // Window pixels, from the top left; right and bottom excluded.
  struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
  };
  SDL_Renderer* sdl() const { return sdl_; }

  // Starts a frame: picks up the drawing surface's current size, drops any clip.
  void clear(Color3B color = {0, 0, 0});
  void drawQuad(const Quad& quad);
  // While `into` is given, every quad drawn is also kept there; null stops keeping.
  void keepQuads(std::vector<KeptQuad>* into) { keeping_ = into; }
  // Draws kept quads again, each at `opacity` times its own, in its own clip.
  void drawKept(const std::vector<KeptQuad>& quads, float opacity);
  // Nested clips in design points; drawing outside the innermost is dropped.
  void pushClip(Rect designRect);
  void popClip();
  // Draws what has been collected so far.
  void flush();
  void present();                                   // flushes first
  size_t quadsDrawn() const { return quadsDrawn_; } // since the last clear(), once flushed
  size_t quadsSkipped() const { return quadsSkipped_; }

  // Design rect (origin bottom left) to window pixels (origin top left) at the current size.
  Rect designToPixels(const Rect& design) const { return toPixels(design, scale_); }

private:
  struct PixelScale {
    float x = 1, y = 1;
    float designHeight = 768;
  };
  PixelScale pixelScale() const;
  static Rect toPixels(const Rect& design, const PixelScale& scale);
  struct Pending {
    Quad quad;
    int clip = -1; // index into frameClips_, -1 for none
  };
  // Where a quad goes in window pixels, with mirroring taken out of its size.
  struct Placement {
    Rect target; // window pixels, from the top left
    bool flipX = false, flipY = false;
    bool valid = false;
  };
  Placement place(const Quad& quad) const;
  void applyClip();
  void drawNow(const Quad& quad);
  void drawSpans(SDL_Texture* texture, const Texture::Spans& spans, const SDL_Rect& source,
                 const SDL_FRect& target, uint8_t alpha);
  PixelRect screenRect(int clip) const;
  bool isOpaqueCover(const Quad& quad) const;

  SDL_Renderer* sdl_;
  const View& view_;
  PixelScale scale_;
  std::vector<Rect> clips_;
  bool clipIsEmpty_ = false;
  bool software_ = false;
  int outputWidth_ = 0, outputHeight_ = 0;
  std::vector<Pending> pending_;
  std::vector<KeptQuad>* keeping_ = nullptr;
  std::vector<PixelRect> frameClips_; // every clip rectangle of this frame, in pixels
  int currentClip_ = -1;
  size_t quadsDrawn_ = 0;
  size_t quadsSkipped_ = 0;
};

} // namespace engine
