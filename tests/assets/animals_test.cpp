// The pictures a child tells apart by shape alone: the eight animals of the generated pack (and
// they stay gentle when an answer is wrong), and the landmarks of the route map.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/asset_checker.hpp"
#include "assets/generator/animals.hpp"
#include "assets/manifest.hpp"

namespace {

constexpr int kBox = 64;

// The picture's silhouette (alpha over half), cut to its own extent and scaled, keeping its
// proportions, into the middle of a kBox square. Rows above firstRow are left out.
std::vector<bool> silhouette(const std::string& gamePath, int firstRow = 0) {
  const std::string file = assets::builtPackRoot() + "/" + gamePath;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  EXPECT_NE(loaded, nullptr) << file;
  if (!loaded) return {};
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  auto alpha = [&](int x, int y) {
    return static_cast<const uint8_t*>(pixels->pixels)[y * pixels->pitch + x * 4 + 3];
  };
  int left = pixels->w, right = -1, top = pixels->h, bottom = -1;
  for (int y = firstRow; y < pixels->h; ++y)
    for (int x = 0; x < pixels->w; ++x)
      if (alpha(x, y) > 127) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  std::vector<bool> mask(kBox * kBox, false);
  if (right >= left && bottom >= top) {
    const int w = right - left + 1, h = bottom - top + 1;
    const double scale = static_cast<double>(kBox) / std::max(w, h);
    const int boxW = std::max(1, static_cast<int>(w * scale)),
              boxH = std::max(1, static_cast<int>(h * scale));
    const int offsetX = (kBox - boxW) / 2, offsetY = (kBox - boxH) / 2;
    for (int y = 0; y < boxH; ++y)
      for (int x = 0; x < boxW; ++x) {
        const int sx = left + std::min(w - 1, static_cast<int>((x + 0.5) / scale));
        const int sy = top + std::min(h - 1, static_cast<int>((y + 0.5) / scale));
        mask[(offsetY + y) * kBox + offsetX + x] = alpha(sx, sy) > 127;
      }
  }
  SDL_FreeSurface(pixels);
  return mask;
}

double intersectionOverUnion(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either ? static_cast<double>(both) / either : 1;
}

TEST(Animals, NoTwoStandingAnimalsShareAShape) {
  std::vector<std::vector<bool>> shapes;
  for (const auto& animal : generator::kAnimals)
    shapes.push_back(silhouette("trainGame/" + std::string(animal.standingPicture)));
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j)
      EXPECT_LE(intersectionOverUnion(shapes[i], shapes[j]), 0.7)
          << generator::kAnimals[i].name << " and " << generator::kAnimals[j].name;
}

// The name pills are for parents: without them (the top fifth of the picture) no two landmarks
// share a shape.
TEST(Landmarks, NoTwoShareAShapeWithoutTheirNames) {
  const char* const landmarks[] = {"mountain", "house", "rainbow", "deck_chair", "ferris_wheel"};
  std::vector<std::vector<bool>> shapes;
  for (const char* name : landmarks) {
    const std::string path =
        std::string("trainGame/game_choose/map_") + name + "/map_" + name + "1.png";
    shapes.push_back(silhouette(path, 120 / 5 + 1));
  }
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j)
      EXPECT_LE(intersectionOverUnion(shapes[i], shapes[j]), 0.6)
          << landmarks[i] << " and " << landmarks[j];
}

TEST(Animals, EachIsAnotherKindAndEveryCharacterPictureIsOneOfThem) {
  std::set<std::string_view> kinds;
  for (const auto& animal : generator::kAnimals) kinds.insert(animal.kind);
  EXPECT_EQ(kinds.size(), generator::kAnimals.size());
  int characters = 0;
  for (const auto& entry : assets::manifest()) {
    if (entry.attribute("draw") != "character") continue;
    ++characters;
    EXPECT_FALSE(generator::animalKind(entry.attribute("label")).empty()) << entry.path;
  }
  EXPECT_GT(characters, 100);
}

// A wrong answer gets a puzzled look, never a red cross: no frame of an error animation has a
// strong red in it, and no character picture carries a name tag or a word.
TEST(Animals, AWrongAnswerLooksGentle) {
  int errorFrames = 0;
  for (const auto& entry : assets::manifest()) {
    if (entry.attribute("draw") != "character" || entry.path.find("_error") == std::string::npos)
      continue;
    ++errorFrames;
    SDL_Surface* loaded = IMG_Load((assets::builtPackRoot() + "/" + entry.path).c_str());
    ASSERT_NE(loaded, nullptr) << entry.path;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    int red = 0;
    for (int y = 0; y < pixels->h; ++y)
      for (int x = 0; x < pixels->w; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4;
        red += p[3] > 127 && p[0] > 200 && p[1] < 80 && p[2] < 80;
      }
    SDL_FreeSurface(pixels);
    EXPECT_EQ(red, 0) << entry.path;
  }
  EXPECT_GT(errorFrames, 50);

  std::ifstream labels(assets::builtPackRoot() + "/placeholder-labels.txt");
  ASSERT_TRUE(labels.good());
  std::set<std::string> characterPictures;
  for (const auto& entry : assets::manifest())
    if (entry.attribute("draw") == "character") characterPictures.insert(entry.path);
  std::string line;
  while (std::getline(labels, line)) {
    const std::string path = line.substr(0, line.find('\t'));
    EXPECT_FALSE(characterPictures.count(path)) << line;
  }
}

} // namespace
