#pragma once
// The game's application object: asks for the drawing surface, opens the
// store, sets up the view and runs the first scene; pauses and resumes the
// game around the background.

#include <functional>
#include <vector>

#include "engine/application.hpp"
#include "engine/scene.hpp"

class AppDelegate : public engine::Application {
public:
  // Tells the scene registry how each scene is made, and the scenes where the corner is.
  AppDelegate();

  // The first scene is the hub; artists checking their art may start elsewhere.
  using SceneFactory = std::function<engine::ScenePtr()>;
  void setFirstScene(SceneFactory factory) { firstScene_ = std::move(factory); }

  engine::SurfaceAttributes surfaceAttributes() const override;
  bool applicationDidFinishLaunching() override;
  std::vector<LaunchStep> launchSteps() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

private:
  SceneFactory firstScene_;
  // Another game holds the saved progress: this one shows only that.
  bool playsElsewhere_ = false;
  bool chooseChild_ = false;
};
