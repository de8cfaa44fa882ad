/*
 * Runs the game without a window, on virtual time, and gives tests the means to touch it and look
 * inside. A Game clears the global engine, store and game state, points the writable path at a
 * temporary directory and either launches the app or prepares just enough for a test to start its
 * own scene. Input then goes through the runner, while queries read the first layer of the running
 * scene. As the state is global, two Games must not be alive at once. EditedPack swaps the asset
 * root for an altered mirror of the art while it lives.
 */
#include "harness/harness.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/app_delegate.hpp"
#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/profiles.hpp"

namespace harness {

namespace {

std::filesystem::path makeTempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "train-game-test-XXXXXX").string();
  // mkdtemp replaces the six X in place with a unique ending and creates the directory, so it
  // needs the string's own writable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  return pattern;
}

} // namespace

// Whatever an earlier test left is cleared first. The store is closed before the writable path
// moves, so that it opens again in the new directory.
Game::Game(Options options) : dataDir_(makeTempDir()) {
  engine::setLogToStderr(false);
  engine::Director::instance().reset();
  engine::AudioEngine::instance().clearHistory();
  dm_close();
  resetGameState();
  profiles::forgetJourneys();
  engine::FileUtils::instance().setWritablePath(dataDir_.string());

  log_ = std::make_unique<engine::LogCapture>();
  runner_ = std::make_unique<engine::HeadlessRunner>();
  runner_->fixCalendarSeconds(options.calendarBase);
  app_ = std::make_unique<AppDelegate>();
  if (options.launch) {
    if (options.firstScene) app_->setFirstScene(options.firstScene);
    runner_->launch(*app_);
  } else {
    // Stands in for the launch: opens the store and sets the frame rate and the 1024 by 768 design
    // size, but starts no scene.
    dm_init();
    auto& director = engine::Director::instance();
    director.setAnimationInterval(1.0 / 60);
    director.view()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
  }
  frame();
}

// The scenes go first, while runner and app still exist, and the store is closed before its
// directory is deleted. The error code keeps a failed delete from throwing out of the destructor.
Game::~Game() {
  engine::Director::instance().reset();
  dm_close();
  runner_.reset();
  app_.reset();
  engine::setCalendarSecondsSource({});
  std::error_code ignored;
  std::filesystem::remove_all(dataDir_, ignored);
}

// The first scene has to be run and later ones replace it; the frame afterwards lets the change
// take effect before the test looks.
void Game::start(engine::ScenePtr scene) {
  auto& director = engine::Director::instance();
  if (director.runningScene())
    director.replaceScene(std::move(scene));
  else
    director.runWithScene(std::move(scene));
  frame();
}

void Game::advance(double seconds) { runner_->advance(seconds); }
void Game::frame() { runner_->frame(); }
double Game::now() const { return runner_->virtualTime(); }
void Game::tap(float x, float y) { runner_->tap({x, y}); }
void Game::touchBegan(float x, float y) {
  runner_->touchBegan({x, y});
  frame();
}
void Game::touchMoved(float x, float y) {
  runner_->touchMoved({x, y});
  frame();
}
void Game::touchEnded(float x, float y) {
  runner_->touchEnded({x, y});
  frame();
}
void Game::drag(const std::vector<engine::Vec2>& points) { runner_->drag(points); }

// Makes steps + 1 evenly spaced points with both ends included: 4 steps give t = 0, 0.25, 0.5,
// 0.75 and 1. steps must be at least 1, as it is the divisor.
void Game::drag(engine::Vec2 from, engine::Vec2 to, int steps) {
  std::vector<engine::Vec2> points;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    points.push_back(from + (to - from) * t);
  }
  drag(points);
}

void Game::key(int keyCode) { runner_->keyReleased(keyCode); }
void Game::enterBackground() { runner_->enterBackground(*app_); }
void Game::enterForeground() { runner_->enterForeground(*app_); }

engine::Scene* Game::scene() const { return engine::Director::instance().runningScene().get(); }

std::string Game::runningClass() const {
  auto* running = scene();
  // The layer inside the scene carries the telling class, so its name is returned; with no scene
  // or an empty one the answer is "".
  if (!running || running->children().empty()) return "";
  return engine::className(*running->children().front());
}

engine::NodePtr Game::child(int tag) const {
  auto* running = scene();
  if (!running || running->children().empty()) return nullptr;
  return running->children().front()->getChildByTag(tag);
}

// Half the content size is the middle in the node's own coordinates; the conversion then accounts
// for its place on the stage.
engine::Vec2 Game::centreOf(const engine::Node& node) {
  const engine::Size size = node.contentSize();
  return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

void Game::tapNode(const engine::Node& node) {
  const engine::Vec2 centre = centreOf(node);
  tap(centre.x, centre.y);
}

const std::vector<engine::AudioRequest>& Game::audio() const {
  return engine::AudioEngine::instance().history();
}

std::vector<std::string> Game::effectsPlayed() const {
  return engine::AudioEngine::instance().playedEffects();
}

EditedPack::EditedPack(const std::vector<std::string>& missing, const std::vector<Edit>& edits,
                       const std::vector<std::pair<std::string, std::string>>& standIns)
    : previousRoot_(engine::FileUtils::instance().assetRoot()), root_(makeTempDir()) {
  namespace fs = std::filesystem;
  const fs::path art = fs::path(previousRoot_) / "trainGame";
  fs::create_directories(root_ / "trainGame");
  for (const auto& entry : fs::recursive_directory_iterator(art)) {
    const fs::path target = root_ / "trainGame" / fs::relative(entry.path(), art);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::create_directories(target.parent_path());
      // Files are linked, not copied, so the mirror is quick to build and the real pack stays
      // untouched.
      fs::create_symlink(entry.path(), target);
    }
  }
  for (const auto& path : missing) fs::remove(root_ / path);
  for (const auto& edit : edits) {
    std::ostringstream text;
    text << std::ifstream(root_ / edit.path).rdbuf();
    std::string changed = text.str();
    const auto at = changed.find(edit.from);
    if (at == std::string::npos) throw std::runtime_error("nothing to edit in " + edit.path);
    // Replaces just the first match; a text that does not occur throws above, so an outdated edit
    // cannot pass unnoticed.
    changed.replace(at, edit.from.size(), edit.to);
    fs::remove(root_ / edit.path); // the link, not the pack's file
    std::ofstream(root_ / edit.path) << changed;
  }
  for (const auto& [path, shown] : standIns) {
    fs::remove(root_ / path);
    fs::create_symlink(fs::path(previousRoot_) / shown, root_ / path);
  }
  // Switched last, when the mirror is complete.
  engine::FileUtils::instance().setAssetRoot(root_.string());
}

EditedPack::~EditedPack() {
  // The old root is restored before the mirror goes. remove_all deletes the links themselves and
  // does not follow them into the pack.
  engine::FileUtils::instance().setAssetRoot(previousRoot_);
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

} // namespace harness
