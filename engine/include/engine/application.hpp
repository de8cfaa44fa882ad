#pragma once
// The one application object. The game derives its delegate from it; a
// backend's run loop asks for the surface attributes, reports the end of
// launching, and the moves to and from the background.

#include <functional>
#include <vector>

namespace engine {

struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  static Application* instance();

  virtual SurfaceAttributes surfaceAttributes() const { return {}; }
  virtual bool applicationDidFinishLaunching() = 0;
  // The launch in pieces, each false when the game cannot start, for a backend that lets its
  // loading screen move between them (a page); the whole launch in one unless told otherwise.
  using LaunchStep = std::function<bool()>;
  virtual std::vector<LaunchStep> launchSteps() {
    return {[this] { return applicationDidFinishLaunching(); }};
  }
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
