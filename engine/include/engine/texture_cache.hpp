#pragma once
// The pictures a game has loaded, so that each is decoded once.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/texture.hpp"

namespace engine {

// Keyed by the asset path as the game wrote it ("trainGame/...").
class TextureCache {
public:
  // Loads through the cache; none (and nothing cached) when the file is missing or bad.
  TexturePtr addImage(const std::string& path);
  TexturePtr textureForKey(const std::string& path) const;
  void removeAllTextures();
  // Drops textures that no node, frame or animation holds any more.
  void removeUnusedTextures();
  // The same, only for these pictures (what a scene's fading last frame held).
  void removeUnusedAmong(const std::vector<const Texture*>& pictures);
  std::vector<std::string> cachedPaths() const;
  size_t size() const { return textures_.size(); }

private:
  std::map<std::string, TexturePtr> textures_;
};

} // namespace engine
