#pragma once
// A rectangle of a texture: what a sprite shows, one frame of an animation.

#include <memory>
#include <string>

#include "engine/texture.hpp"
#include "engine/types.hpp"

namespace engine {

class SpriteFrame {
public:
  // A rectangle (in pixels from the image's top-left) of an image file, through the texture cache.
  static std::shared_ptr<SpriteFrame> create(const std::string& path, Rect rect);
  static std::shared_ptr<SpriteFrame> createWithTexture(TexturePtr texture, Rect rect);
  const TexturePtr& texture() const { return texture_; }
  Rect rect() const { return rect_; }

private:
  TexturePtr texture_;
  Rect rect_;
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

} // namespace engine
