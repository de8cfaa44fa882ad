#pragma once
// A clean director, a temporary asset root with pictures of known sizes, and
// frames of exactly 1/60 s.

#include <SDL.h>
#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/director.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"

namespace engine_test {

constexpr float kFrame = 1.0f / 60;

class EngineTest : public testing::Test {
protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    engine::Director::instance().reset();
    savedRoot_ = engine::FileUtils::instance().assetRoot();
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    engine::FileUtils::instance().setAssetRoot(root_.string());
  }

  void TearDown() override {
    engine::Director::instance().reset();
    engine::FileUtils::instance().setAssetRoot(savedRoot_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Writes a PNG of one colour below the asset root; returns its relative path.
  std::string makePicture(const std::string& relativePath, int width, int height,
                          SDL_Color color = {255, 255, 255, 255}) {
    const std::filesystem::path full = root_ / relativePath;
    std::filesystem::create_directories(full.parent_path());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(surface, nullptr);
    if (!surface) return relativePath;
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    EXPECT_EQ(IMG_SavePNG(surface, full.string().c_str()), 0);
    SDL_FreeSurface(surface);
    return relativePath;
  }

  static engine::Director& director() { return engine::Director::instance(); }

  // Runs frames of 1/60 s.
  static void frames(int count) {
    for (int i = 0; i < count; ++i) director().mainLoopStep(kFrame);
  }

  // A running scene, entered by one frame.
  engine::ScenePtr startScene() {
    auto scene = engine::Scene::create();
    director().runWithScene(scene);
    frames(1);
    return scene;
  }

  std::filesystem::path root_;

private:
  std::string savedRoot_;
};

} // namespace engine_test
