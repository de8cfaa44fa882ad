#pragma once
// The sprite node that shows one frame of a picture. With it come the pictures themselves:
// textures, their cache, sprite frames, their cache and animations, each in a header of its own.

#include <memory>
#include <string>

#include "engine/animation.hpp"
#include "engine/node.hpp"
#include "engine/sprite_frame.hpp"
#include "engine/sprite_frame_cache.hpp"
#include "engine/texture.hpp"
#include "engine/texture_cache.hpp"

namespace engine {

class Sprite : public Node {
public:
  // From an image file through the texture cache; none when it cannot be loaded (nothing logged
  // here).
  static std::shared_ptr<Sprite> create(const std::string& path);
  // Shows nothing until it gets a frame; give it a content size for hit tests.
  static std::shared_ptr<Sprite> create();
  static std::shared_ptr<Sprite> createWithSpriteFrame(SpriteFramePtr frame);
  static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);

  Sprite(); // middle anchor

  // Shows the frame; the content size becomes the frame's size (none keeps the size, shows
  // nothing).
  void setSpriteFrame(SpriteFramePtr frame);
  const SpriteFramePtr& spriteFrame() const { return frame_; }
  // Same as a frame of the whole texture.
  void setTexture(TexturePtr texture);
  TexturePtr texture() const;

  // Mirrors the picture, not the children.
  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  void setColor(Color3B color) { color_ = color; }
  Color3B color() const { return color_; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }

  void draw(Renderer& renderer, const Transform& nodeToWorld, float opacity) override;

private:
  SpriteFramePtr frame_;
  bool flippedX_ = false;
  Color3B color_;
  BlendMode blend_ = BlendMode::Alpha;
};
using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
