#pragma once
// Boots the whole game headless for a test: a fresh temporary data directory,
// the generated placeholder pack, a fixed calendar clock, the real start-up.
// Time only moves when the test advances it; input goes in at design points.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/headless.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"

class AppDelegate;

namespace harness {

struct Options {
  // Calendar seconds at virtual time 0; the random orders follow from it.
  int64_t calendarBase = 1'800'000'000;
  // Run the application's start-up (the hub first). Off: only the engine is
  // set up and the store opened, so a test can start in the scene it needs.
  bool launch = true;
  // With launch: the first scene instead of the hub.
  std::function<engine::ScenePtr()> firstScene;
};

// Options for a test that starts in the scene it needs.
inline Options withoutLaunch(int64_t calendarBase = Options().calendarBase) {
  Options options;
  options.launch = false;
  options.calendarBase = calendarBase;
  return options;
}

// The generated pack as the asset root while it lives, with some files taken
// out and some texts changed: a tree of links, so the pack itself is never touched.
class EditedPack {
public:
  struct Edit {
    std::string path;
    std::string from, to; // text replaced in the file
  };
  // standIns: (path, shown) pairs, the pack's file `shown` standing in for `path`.
  explicit EditedPack(const std::vector<std::string>& missing, const std::vector<Edit>& edits = {},
                      const std::vector<std::pair<std::string, std::string>>& standIns = {});
  ~EditedPack();
  EditedPack(const EditedPack&) = delete;
  EditedPack& operator=(const EditedPack&) = delete;

private:
  std::string previousRoot_;
  std::filesystem::path root_;
};

class Game {
public:
  explicit Game(Options options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Replaces the running scene (or runs the first one) and lets one frame
  // pass, so the new scene has entered.
  void start(engine::ScenePtr scene);

  void advance(double seconds);
  void frame();
  double now() const;
  void tap(float x, float y);
  void touchBegan(float x, float y);
  void touchMoved(float x, float y);
  void touchEnded(float x, float y);
  void drag(const std::vector<engine::Vec2>& points);
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10);
  void key(int keyCode = 27);
  void enterBackground();
  void enterForeground();

  engine::Scene* scene() const;
  // The class of the running scene's layer ("KemoWonderfulScene"), or empty.
  std::string runningClass() const;
  // The running scene's layer (its first child), cast to the scene class.
  template <class T> std::shared_ptr<T> layer() const {
    auto* running = scene();
    if (!running || running->children().empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(running->children().front());
  }
  // The layer's child with the tag (lowest in drawing order), or none.
  engine::NodePtr child(int tag) const;
  // The point of a node's middle in scene points, for tapping it.
  static engine::Vec2 centreOf(const engine::Node& node);
  // Taps the middle of the node.
  void tapNode(const engine::Node& node);

  const std::vector<engine::AudioRequest>& audio() const;
  std::vector<std::string> effectsPlayed() const;
  const engine::LogCapture& log() const { return *log_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  engine::HeadlessRunner& runner() { return *runner_; }
  AppDelegate& app() { return *app_; }

private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::LogCapture> log_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
  std::unique_ptr<AppDelegate> app_;
};

} // namespace harness
