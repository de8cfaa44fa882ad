#include "engine/application.hpp"

#include "engine/log.hpp"

namespace engine {
namespace {
Application* theApplication = nullptr;
} // namespace

Application::Application() {
  // The platform makes exactly one; a second one would steal the lifecycle calls of the first.
  if (theApplication != nullptr) log("a second application object replaces the first");
  theApplication = this;
}

Application::~Application() {
  if (theApplication == this) theApplication = nullptr;
}

Application* Application::instance() { return theApplication; }

} // namespace engine
