#pragma once
// A piece of a picture as a node hands it to the renderer, and one kept to be drawn again.

#include <memory>

#include "engine/types.hpp"

namespace engine {

class Texture;

struct Quad {
  Texture* texture = nullptr;
  Rect source;      // pixels of the texture, from its top left
  Rect destination; // design points, origin bottom left (already transformed)
  bool flippedX = false;
  Color3B color;
  float opacity = 1; // 0 to 1
  BlendMode blend = BlendMode::Alpha;
  // Drawn at the same size frame after frame (a sprite, unlike a particle): on the software
  // renderer a scaled or mirrored copy made once is cheaper than scaling it every frame.
  bool steadySize = false;
};

// A quad as it was drawn, to be drawn again later (the last frame of a scene, fading out over
// the next one): it keeps its picture alive and the clip it was drawn in.
struct KeptQuad {
  Quad quad;
  std::shared_ptr<Texture> picture;
  bool clipped = false;
  Rect clip; // design points, when clipped
};

} // namespace engine
