/*
 * Gives tests a reset engine, a throwaway folder and pictures with known pixels. A fixture derives
 * from EngineTest, which resets the shared Director both before and after a test, and an override
 * of SetUp or TearDown has to call the base version. Files go through TempDir, whose write returns
 * the full path for a loader to open. Colours enter writePicture as Rgba, while pixels read back
 * are 32-bit values with red in the top byte.
 */
#pragma once
// Small helpers for the platform tests: a fresh engine per test, temporary
// folders, and pictures made on the spot so every pixel is known.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"

namespace platform_test {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Pure green, for example, packs to 0x00FF00FF: red, green, blue, alpha from the top byte down.
constexpr uint32_t packed(Rgba c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | uint32_t{c.a};
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

inline uint8_t red(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }
inline uint8_t green(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 16); }
inline uint8_t blue(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 8); }

class TempDir {
public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "train-game-platform-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer and the path is
    // taken afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string write(const std::string& name, const std::string& contents) const {
    const std::string full = file(name);
    // The temporary stream closes at the end of this statement, so the contents are flushed before
    // the path is returned.
    std::ofstream(full, std::ios::binary) << contents;
    return full;
  }

private:
  std::filesystem::path path_;
};

// A PNG whose colour at each pixel (from the top left) the test chooses.
inline std::string writePicture(const std::string& path, int width, int height,
                                const std::function<Rgba(int x, int y)>& colourAt) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) throw std::runtime_error(SDL_GetError());
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by pitch, which may be larger than width * 4.
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      const Rgba c = colourAt(x, y);
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
  const int saved = IMG_SavePNG(surface, path.c_str());
  // Freed before the result is checked, so the throw below leaks nothing.
  SDL_FreeSurface(surface);
  if (saved != 0) throw std::runtime_error("cannot write " + path);
  return path;
}

// Every test starts from an empty director and a quiet log.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    engine::Director::instance().reset();
    engine::Director::instance().setAnimationInterval(1.0 / 60);
    engine::Director::instance().startAnimation();
    engine::AudioEngine::instance().clearHistory();
  }
  void TearDown() override { engine::Director::instance().reset(); }
};

} // namespace platform_test
