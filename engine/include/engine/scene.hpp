#pragma once
// A scene is the root of what is on stage; a layer is a full-screen node that
// a scene class builds its content in. Both start with the design size.

#include <memory>

#include "engine/node.hpp"

namespace engine {

class Scene : public Node {
public:
  static std::shared_ptr<Scene> create();
  Scene();
  // The class name of the scene's content (its first child), for traces.
  std::string contentClassName() const;
};
using ScenePtr = std::shared_ptr<Scene>;

class Layer : public Node {
public:
  Layer();
  // Second step of two-phase creation; false means the layer is unusable.
  virtual bool init() { return true; }
};

// The demangled dynamic class name of a node ("KemoChooseScene").
std::string className(const Node& node);

} // namespace engine
