#pragma once
// Sprite frames kept by name, so an animation's frames are cut once.

#include <cstddef>
#include <map>
#include <string>

#include "engine/sprite_frame.hpp"

namespace engine {

class SpriteFrameCache {
public:
  void addSpriteFrame(SpriteFramePtr frame, const std::string& name);
  SpriteFramePtr spriteFrameByName(const std::string& name) const;
  // Drops frames that nothing but the cache holds.
  void removeUnusedSpriteFrames();
  void removeAllSpriteFrames();
  size_t size() const { return frames_.size(); }

private:
  std::map<std::string, SpriteFramePtr> frames_;
};

} // namespace engine
