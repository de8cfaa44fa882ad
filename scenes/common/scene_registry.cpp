/*
 * Holds one maker function per scene id in a table that setSceneMaker fills and makeScene looks up
 * and calls.
 */
#include "scenes/common/scene_registry.hpp"

#include <array>
#include <cstddef>

#include "engine/log.hpp"

namespace scenes {

namespace {

// Depot must stay the last SceneId, since a later one would index past the end; unset slots start
// null.
std::array<SceneMaker, static_cast<size_t>(SceneId::Depot) + 1> makers{};

} // namespace

void setSceneMaker(SceneId id, SceneMaker make) { makers[static_cast<size_t>(id)] = make; }

engine::ScenePtr makeScene(SceneId id) {
  const SceneMaker make = makers[static_cast<size_t>(id)];
  if (!make) {
    engine::log("no scene is known for number %d: the app did not register it",
                static_cast<int>(id));
    return nullptr;
  }
  return make();
}

} // namespace scenes
