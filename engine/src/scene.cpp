/*
 * Sizes scenes and layers to the director's window size on construction, and reads a node's class
 * name from its run-time type.
 */
#include "engine/scene.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/director.hpp"

namespace engine {

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene() { setContentSize(Director::instance().winSize()); }

std::string Scene::contentClassName() const {
  // A scene with children goes by its first child's class.
  if (children().empty()) return className(*this);
  return className(*children().front());
}

Layer::Layer() { setContentSize(Director::instance().winSize()); }

std::string className(const Node& node) {
  const char* mangled = typeid(node).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  // The demangler allocates with malloc, so its result is freed here, after the copy into name.
  std::free(demangled);
  return name;
}

} // namespace engine
