#include "engine/renderer.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#include "engine/sprite.hpp"
#include "engine/view.hpp"

namespace engine {

Renderer::Renderer(SDL_Renderer* sdlRenderer, const View& view) : sdl_(sdlRenderer), view_(view) {
  scale_ = pixelScale();
  SDL_RendererInfo info;
  if (sdl_ != nullptr && SDL_GetRendererInfo(sdl_, &info) == 0)
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Nothing collected is lost when a renderer goes away without presenting.
Renderer::~Renderer() { flush(); }

DrawingShortcuts& Renderer::shortcuts() {
  static DrawingShortcuts shared;
  return shared;
}

namespace {

SDL_FRect toSdl(const Rect& pixels) {
  return {pixels.origin.x, pixels.origin.y, pixels.size.width, pixels.size.height};
}

uint8_t toByte(float unit) {
  return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255));
}

} // namespace

// The drawing surface may have more pixels than the window has points (high-density screens),
// so the factors come from the renderer's own output size.
Renderer::PixelScale Renderer::pixelScale() const {
  const Size design = view_.designResolutionSize();
  int width = 0, height = 0;
  if (sdl_ == nullptr || SDL_GetRendererOutputSize(sdl_, &width, &height) != 0 || width <= 0 ||
      height <= 0) {
    const Size window = view_.windowSize();
    width = static_cast<int>(window.width > 0 ? window.width : design.width);
    height = static_cast<int>(window.height > 0 ? window.height : design.height);
  }
  return {static_cast<float>(width) / design.width, static_cast<float>(height) / design.height,
          design.height};
}

Rect Renderer::toPixels(const Rect& design, const PixelScale& scale) {
  // Design y grows upwards from the bottom, window y downwards from the top.
  const float left = design.minX() * scale.x;
  const float top = (scale.designHeight - design.maxY()) * scale.y;
  return {left, top, design.size.width * scale.x, design.size.height * scale.y};
}

void Renderer::clear(Color3B color) {
  if (sdl_ == nullptr) return;
  scale_ = pixelScale();
  quadsDrawn_ = 0;
  quadsSkipped_ = 0;
  pending_.clear();
  frameClips_.clear();
  currentClip_ = -1;
  clips_.clear();
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, 255);
  SDL_RenderClear(sdl_);
  clipIsEmpty_ = false;
}

void Renderer::drawQuad(const Quad& quad) {
  if (sdl_ == nullptr || clipIsEmpty_ || quad.opacity <= 0) return;
  pending_.push_back({quad, currentClip_});
  if (keeping_) {
    KeptQuad kept{quad, quad.texture ? quad.texture->shared_from_this() : nullptr, !clips_.empty(),
                  clips_.empty() ? Rect{} : clips_.back()};
    keeping_->push_back(std::move(kept));
  }
}

void Renderer::drawKept(const std::vector<KeptQuad>& quads, float opacity) {
  for (const KeptQuad& kept : quads) {
    Quad quad = kept.quad;
    quad.texture = kept.picture.get();
    quad.opacity *= opacity;
    if (kept.clipped) pushClip(kept.clip);
    drawQuad(quad);
    if (kept.clipped) popClip();
  }
}

namespace {

// Pixels a quad may touch: its rectangle widened by one pixel each way, whatever SDL's rounding.
Renderer::PixelRect reach(const SDL_FRect& target) {
  return {static_cast<int>(std::floor(target.x)) - 1, static_cast<int>(std::floor(target.y)) - 1,
          static_cast<int>(std::ceil(target.x + target.w)) + 1,
          static_cast<int>(std::ceil(target.y + target.h)) + 1};
}

// Pixels a quad surely covers: narrowed by one pixel, except where it runs past the screen's
// edge (there is no pixel beyond it to miss).
Renderer::PixelRect coverage(const SDL_FRect& target, int width, int height) {
  Renderer::PixelRect inner{static_cast<int>(std::ceil(target.x)) + 1,
                            static_cast<int>(std::ceil(target.y)) + 1,
                            static_cast<int>(std::floor(target.x + target.w)) - 1,
                            static_cast<int>(std::floor(target.y + target.h)) - 1};
  if (target.x <= 0) inner.left = 0;
  if (target.y <= 0) inner.top = 0;
  if (target.x + target.w >= static_cast<float>(width)) inner.right = width;
  if (target.y + target.h >= static_cast<float>(height)) inner.bottom = height;
  return inner;
}

Renderer::PixelRect intersect(const Renderer::PixelRect& a, const Renderer::PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool contains(const Renderer::PixelRect& outer, const Renderer::PixelRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

} // namespace

Renderer::PixelRect Renderer::screenRect(int clip) const {
  const PixelRect screen{0, 0, outputWidth_, outputHeight_};
  if (clip < 0 || clip >= static_cast<int>(frameClips_.size())) return screen;
  return intersect(screen, frameClips_[static_cast<size_t>(clip)]);
}

bool Renderer::isOpaqueCover(const Quad& quad) const {
  // A plain block of colour hides what lies under it as surely as an opaque picture.
  return (quad.texture == nullptr || quad.texture->isOpaque()) && quad.blend == BlendMode::Alpha &&
         toByte(quad.opacity) == 255;
}

void Renderer::flush() {
  if (sdl_ == nullptr || pending_.empty()) return;
  if (SDL_GetRendererOutputSize(sdl_, &outputWidth_, &outputHeight_) != 0) {
    outputWidth_ = static_cast<int>(scale_.x * scale_.designHeight * 4 / 3);
    outputHeight_ = static_cast<int>(scale_.y * scale_.designHeight);
  }
  std::vector<bool> shown(pending_.size(), true);
  if (shortcuts().skipUnseen) {
    // From the top down: what an opaque picture above covers completely is never seen.
    std::vector<PixelRect> covers;
    for (size_t i = pending_.size(); i-- > 0;) {
      const Pending& item = pending_[i];
      const Placement placed = place(item.quad);
      const PixelRect visible = placed.valid
                                    ? intersect(reach(toSdl(placed.target)), screenRect(item.clip))
                                    : PixelRect{};
      const bool hidden =
          visible.empty() || std::any_of(covers.begin(), covers.end(),
                                         [&](const PixelRect& c) { return contains(c, visible); });
      if (hidden) {
        shown[i] = false;
        continue;
      }
      if (isOpaqueCover(item.quad)) {
        const PixelRect covered = intersect(
            coverage(toSdl(placed.target), outputWidth_, outputHeight_), screenRect(item.clip));
        if (!covered.empty()) covers.push_back(covered);
      }
    }
  }
  int appliedClip = -2;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (!shown[i]) {
      ++quadsSkipped_;
      continue;
    }
    const Pending& item = pending_[i];
    if (item.clip != appliedClip) {
      appliedClip = item.clip;
      if (item.clip < 0) {
        SDL_RenderSetClipRect(sdl_, nullptr);
      } else {
        const PixelRect& clip = frameClips_[static_cast<size_t>(item.clip)];
        const SDL_Rect rect{clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top};
        SDL_RenderSetClipRect(sdl_, &rect);
      }
    }
    drawNow(item.quad);
  }
  pending_.clear();
  // Drawing that follows (another flush) starts from the clip now in force.
  applyClip();
}

Renderer::Placement Renderer::place(const Quad& quad) const {
  Placement placed;
  Rect destination = quad.destination;
  placed.flipX = quad.flippedX;
  // A negative scale mirrors the picture instead of hiding it.
  if (destination.size.width < 0) {
    destination.origin.x += destination.size.width;
    destination.size.width = -destination.size.width;
    placed.flipX = !placed.flipX;
  }
  if (destination.size.height < 0) {
    destination.origin.y += destination.size.height;
    destination.size.height = -destination.size.height;
    placed.flipY = true;
  }
  if (destination.size.width <= 0 || destination.size.height <= 0) return placed;
  const Rect pixels = toPixels(destination, scale_);
  placed.target = pixels;
  placed.valid = true;
  return placed;
}

void Renderer::drawNow(const Quad& quad) {
  const Placement placed = place(quad);
  if (!placed.valid) return;
  const SDL_FRect target = toSdl(placed.target);
  const uint8_t alpha = toByte(quad.opacity);
  const bool opaque = shortcuts().opaqueUnblended && isOpaqueCover(quad);
  // An opaque picture at full opacity looks the same copied as blended, and copying is cheaper.
  const SDL_BlendMode blend = quad.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                              : opaque                          ? SDL_BLENDMODE_NONE
                                                                : SDL_BLENDMODE_BLEND;

  // No picture, or white tinted over all it covers: a plain block of the quad's colour, filled
  // (the same pixels as a tinted copy of white at a fraction of the cost; a full-screen copy
  // through the tint takes a software frame's budget).
  if (quad.texture == nullptr || (quad.texture->isPlainWhite() && opaque)) {
    // At full opacity a blended block is the plain fill, which is far cheaper.
    SDL_SetRenderDrawBlendMode(sdl_, alpha == 255 && blend != SDL_BLENDMODE_ADD ? SDL_BLENDMODE_NONE
                                     : blend == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_BLEND
                                                                   : blend);
    SDL_SetRenderDrawColor(sdl_, quad.color.r, quad.color.g, quad.color.b, alpha);
    SDL_RenderFillRectF(sdl_, &target);
    ++quadsDrawn_;
    return;
  }
  SDL_Texture* texture = quad.texture->textureFor(sdl_);
  // A picture whose pixels could not be had shows nothing rather than a block.
  if (texture == nullptr) return;

  SDL_Rect source{static_cast<int>(std::lround(quad.source.origin.x)),
                  static_cast<int>(std::lround(quad.source.origin.y)),
                  static_cast<int>(std::lround(quad.source.size.width)),
                  static_cast<int>(std::lround(quad.source.size.height))};
  const bool wholeTexture = source.w <= 0 || source.h <= 0;
  if (wholeTexture) {
    source = {0, 0, static_cast<int>(quad.texture->size().width),
              static_cast<int>(quad.texture->size().height)};
  }
  // The software renderer lands a quad on whole pixels, cutting the fractions off.
  const int width = static_cast<int>(target.w);
  const int height = static_cast<int>(target.h);
  const bool scaled = width != source.w || height != source.h;
  const bool bySpans = shortcuts().clearSkipped && quad.blend == BlendMode::Alpha;
  if (software_ && quad.steadySize && shortcuts().scaledCopies &&
      (scaled || placed.flipX || placed.flipY)) {
    // A copy at the size and the way round it is drawn, made once: the plain copy per frame.
    if (const Texture::Copy* copy =
            quad.texture->copyFor(sdl_, source, width, height, placed.flipX, placed.flipY)) {
      SDL_SetTextureColorMod(copy->texture, quad.color.r, quad.color.g, quad.color.b);
      SDL_SetTextureAlphaMod(copy->texture, alpha);
      if (bySpans && copy->spans.worthwhile) {
        drawSpans(copy->texture, copy->spans, {0, 0, width, height}, target, alpha);
      } else {
        SDL_SetTextureBlendMode(copy->texture, blend);
        SDL_RenderCopyF(sdl_, copy->texture, nullptr, &target);
      }
      ++quadsDrawn_;
      return;
    }
  }
  SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
  SDL_SetTextureAlphaMod(texture, alpha);
  if (bySpans && !scaled && !placed.flipX && !placed.flipY && quad.texture->spans().worthwhile) {
    drawSpans(texture, quad.texture->spans(), source, target, alpha);
    ++quadsDrawn_;
    return;
  }
  SDL_SetTextureBlendMode(texture, blend);
  const SDL_Rect* sourceRect = wholeTexture ? nullptr : &source;
  if (!placed.flipX && !placed.flipY) {
    // The plain copy: far cheaper than the mirroring one on the software renderer.
    SDL_RenderCopyF(sdl_, texture, sourceRect, &target);
  } else {
    const int flip =
        (placed.flipX ? SDL_FLIP_HORIZONTAL : 0) | (placed.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(sdl_, texture, sourceRect, &target, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
  ++quadsDrawn_;
}

// A picture drawn at its own size, span by span: see-through runs are left out, opaque ones
// copied (at full opacity), the rest blended. Each pixel gets what one whole copy gives it.
void Renderer::drawSpans(SDL_Texture* texture, const Texture::Spans& spans, const SDL_Rect& source,
                         const SDL_FRect& target, uint8_t alpha) {
  // Where the software renderer would put the whole picture, cutting the fractions off.
  const int left = static_cast<int>(target.x);
  const int top = static_cast<int>(target.y);
  SDL_BlendMode current = SDL_BLENDMODE_INVALID;
  for (const Texture::Span& span : spans.spans) {
    const int x0 = std::max(span.x, source.x);
    const int y0 = std::max(span.y, source.y);
    const int x1 = std::min(span.x + span.width, source.x + source.w);
    const int y1 = std::min(span.y + span.height, source.y + source.h);
    if (x1 <= x0 || y1 <= y0) continue;
    const SDL_BlendMode mode = span.opaque && alpha == 255 && shortcuts().opaqueUnblended
                                   ? SDL_BLENDMODE_NONE
                                   : SDL_BLENDMODE_BLEND;
    if (mode != current) {
      SDL_SetTextureBlendMode(texture, mode);
      current = mode;
    }
    const SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
    const SDL_Rect to{left + x0 - source.x, top + y0 - source.y, x1 - x0, y1 - y0};
    SDL_RenderCopy(sdl_, texture, &from, &to);
  }
}

void Renderer::pushClip(Rect designRect) {
  // A negative size means the same rectangle measured the other way.
  if (designRect.size.width < 0) {
    designRect.origin.x += designRect.size.width;
    designRect.size.width = -designRect.size.width;
  }
  if (designRect.size.height < 0) {
    designRect.origin.y += designRect.size.height;
    designRect.size.height = -designRect.size.height;
  }
  if (!clips_.empty()) {
    // Nested clips show only what every one of them shows.
    const Rect& outer = clips_.back();
    const float left = std::max(outer.minX(), designRect.minX());
    const float bottom = std::max(outer.minY(), designRect.minY());
    const float right = std::min(outer.maxX(), designRect.maxX());
    const float top = std::min(outer.maxY(), designRect.maxY());
    designRect = {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
  }
  clips_.push_back(designRect);
  applyClip();
}

void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void Renderer::applyClip() {
  clipIsEmpty_ = false;
  currentClip_ = -1;
  if (sdl_ == nullptr) return;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  const Rect pixels = toPixels(clips_.back(), scale_);
  // An empty rectangle would switch clipping off in SDL, so an empty clip is kept here and
  // drops every quad instead.
  const int left = static_cast<int>(std::lround(pixels.minX()));
  const int top = static_cast<int>(std::lround(pixels.minY()));
  const int right = static_cast<int>(std::lround(pixels.maxX()));
  const int bottom = static_cast<int>(std::lround(pixels.maxY()));
  if (right <= left || bottom <= top) {
    clipIsEmpty_ = true;
    return;
  }
  const SDL_Rect clip{left, top, right - left, bottom - top};
  SDL_RenderSetClipRect(sdl_, &clip);
  frameClips_.push_back({left, top, right, bottom});
  currentClip_ = static_cast<int>(frameClips_.size()) - 1;
}

void Renderer::present() {
  flush();
  if (sdl_ != nullptr) SDL_RenderPresent(sdl_);
}

} // namespace engine
