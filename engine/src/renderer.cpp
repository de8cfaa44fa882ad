#include "engine/renderer.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>

#include "engine/sprite.hpp"
#include "engine/view.hpp"

namespace engine {

Renderer::Renderer(SDL_Renderer* sdlRenderer, const View& view) : sdl_(sdlRenderer), view_(view) {
  scale_ = pixelScale();
}

namespace {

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
  clips_.clear();
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, 255);
  SDL_RenderClear(sdl_);
  clipIsEmpty_ = false;
}

void Renderer::drawQuad(const Quad& quad) {
  if (sdl_ == nullptr || clipIsEmpty_ || quad.opacity <= 0) return;
  Rect destination = quad.destination;
  bool flipX = quad.flippedX;
  bool flipY = false;
  // A negative scale mirrors the picture instead of hiding it.
  if (destination.size.width < 0) {
    destination.origin.x += destination.size.width;
    destination.size.width = -destination.size.width;
    flipX = !flipX;
  }
  if (destination.size.height < 0) {
    destination.origin.y += destination.size.height;
    destination.size.height = -destination.size.height;
    flipY = true;
  }
  if (destination.size.width <= 0 || destination.size.height <= 0) return;

  const Rect pixels = toPixels(destination, scale_);
  const SDL_FRect target{pixels.origin.x, pixels.origin.y, pixels.size.width, pixels.size.height};
  const SDL_BlendMode blend =
      quad.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  const uint8_t alpha = toByte(quad.opacity);

  SDL_Texture* texture = quad.texture ? quad.texture->textureFor(sdl_) : nullptr;
  if (texture == nullptr) {
    // No picture: a plain block of the quad's colour.
    SDL_SetRenderDrawBlendMode(sdl_, blend);
    SDL_SetRenderDrawColor(sdl_, quad.color.r, quad.color.g, quad.color.b, alpha);
    SDL_RenderFillRectF(sdl_, &target);
    ++quadsDrawn_;
    return;
  }

  const SDL_Rect source{static_cast<int>(std::lround(quad.source.origin.x)),
                        static_cast<int>(std::lround(quad.source.origin.y)),
                        static_cast<int>(std::lround(quad.source.size.width)),
                        static_cast<int>(std::lround(quad.source.size.height))};
  const bool wholeTexture = source.w <= 0 || source.h <= 0;
  SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
  SDL_SetTextureAlphaMod(texture, alpha);
  SDL_SetTextureBlendMode(texture, blend);
  const SDL_Rect* sourceRect = wholeTexture ? nullptr : &source;
  if (!flipX && !flipY) {
    // The plain copy: far cheaper than the mirroring one on the software renderer.
    SDL_RenderCopyF(sdl_, texture, sourceRect, &target);
  } else {
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(sdl_, texture, sourceRect, &target, 0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
  ++quadsDrawn_;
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
}

void Renderer::present() {
  if (sdl_ != nullptr) SDL_RenderPresent(sdl_);
}

} // namespace engine
