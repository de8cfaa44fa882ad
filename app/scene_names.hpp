#pragma once
// The scenes a run can start in, by class name (and a short name each).

#include <string>
#include <vector>

#include "engine/scene.hpp"
#include "scenes/common/scene_registry.hpp"

struct NamedScene {
  const char* className;
  const char* shortName;
  const char* description;
  engine::ScenePtr (*create)();
  scenes::SceneId id;
};

const std::vector<NamedScene>& namedScenes();
// None when the name is neither a class name nor a short name.
const NamedScene* findNamedScene(const std::string& name);

// Tells the scene registry how every scene is made, so the scenes can open one another.
void registerScenes();
