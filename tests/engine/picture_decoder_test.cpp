// Pictures decoded ahead on worker threads: the same pixels as a plain decode, a budget that
// lets go of what the next scene does not want, and files that cannot be read.

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <string>
#include <vector>

#include "engine/picture_decoder.hpp"
#include "engine/sprite.hpp"
#include "engine_fixture.hpp"

namespace {

using engine::PictureDecoder;
using engine_test::EngineTest;

class DecodingAhead : public EngineTest {
protected:
  void TearDown() override {
    decoder().setBudgetBytes(PictureDecoder::kDefaultBudgetBytes);
    EngineTest::TearDown(); // the director's reset lets go of every decoded picture
  }
  static PictureDecoder& decoder() { return PictureDecoder::instance(); }
  std::string full(const std::string& relative) const { return (root_ / relative).string(); }
  // Pictures of 100 by 100 (40,000 bytes decoded), each its own colour.
  std::vector<std::string> pictures(const std::string& prefix, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      const std::string name = "trainGame/" + prefix + std::to_string(i) + ".png";
      makePicture(name, 100, 100, {static_cast<uint8_t>(i * 40), 100, 200, 255});
      paths.push_back(full(name));
    }
    return paths;
  }
};

TEST_F(DecodingAhead, GivesThePixelsAPlainDecodeGivesWithoutDecodingTwice) {
  if (!decoder().decodesInParallel()) GTEST_SKIP() << "no worker threads here";
  const auto paths = pictures("ahead", 6);
  decoder().decodeAhead("scene", paths);
  decoder().waitUntilIdle();
  EXPECT_EQ(decoder().picturesHeld(), 6u);
  EXPECT_EQ(decoder().decodesDone(), 6u);
  for (const auto& path : paths) {
    SDL_Surface* ahead = decoder().acquire(path);
    ASSERT_TRUE(ahead);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* plain = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::memcmp(ahead->pixels, plain->pixels, static_cast<size_t>(plain->pitch) * 100),
              0);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(ahead);
  }
  EXPECT_EQ(decoder().decodedOnDemand(), 0u);
  // Asked for again (the same scene entered once more): nothing is decoded a second time.
  decoder().decodeAhead("scene", paths);
  decoder().waitUntilIdle();
  auto texture = engine::Texture::load(paths.front());
  ASSERT_TRUE(texture);
  EXPECT_EQ(decoder().decodesDone(), 6u);
}

TEST_F(DecodingAhead, APictureNobodyStartedIsDecodedOnDemandAndKept) {
  const auto paths = pictures("demand", 1);
  auto texture = engine::Texture::load(paths.front());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->size(), (engine::Size{100, 100}));
  EXPECT_EQ(decoder().decodedOnDemand(), 1u);
  EXPECT_TRUE(engine::Texture::load(paths.front()));
  EXPECT_EQ(decoder().decodesDone(), 1u);
}

TEST_F(DecodingAhead, TheBudgetLetsGoOfWhatTheNextSceneDoesNotWant) {
  if (!decoder().decodesInParallel()) GTEST_SKIP() << "no worker threads here";
  decoder().setBudgetBytes(5 * 40'000);
  const auto first = pictures("first", 4);
  const auto second = pictures("second", 4);
  decoder().decodeAhead("first", first);
  decoder().waitUntilIdle();
  EXPECT_EQ(decoder().picturesHeld(), 4u);
  // The next scene wants four others: the first scene's go, the least recently used first,
  // and what does not fit is left to be decoded when it is loaded.
  SDL_FreeSurface(decoder().acquire(first[2])); // used last
  decoder().decodeAhead("second", second);
  decoder().waitUntilIdle();
  // Each worker may have started one more picture just before the budget was reached.
  EXPECT_LE(decoder().bytesHeld(), (5 + decoder().workerCount()) * 40'000);
  for (const auto& path : second) {
    SDL_Surface* surface = decoder().acquire(path);
    EXPECT_TRUE(surface);
    SDL_FreeSurface(surface);
  }
  EXPECT_LE(decoder().bytesHeld(), 6u * 40'000) << "loading makes room, one picture at most over";
}

TEST_F(DecodingAhead, ASceneSeenBeforeGetsRoomForItsPicturesAheadOfTheOneBefore) {
  if (!decoder().decodesInParallel()) GTEST_SKIP() << "no worker threads here";
  decoder().setBudgetBytes(5 * 40'000);
  const auto station = pictures("station", 4);
  const auto game = pictures("game", 4);
  auto visit = [&](const char* key, const std::vector<std::string>& paths) {
    decoder().decodeAhead(key, paths);
    decoder().waitUntilIdle();
    for (const auto& path : paths) SDL_FreeSurface(decoder().acquire(path));
  };
  visit("station", station);
  visit("game", game); // fills the budget with the game's pictures
  // Back at the station: its four pictures are known, so the game's make way for them and the
  // workers decode them all before they are loaded.
  decoder().decodeAhead("station", station);
  decoder().waitUntilIdle();
  const size_t onDemand = decoder().decodedOnDemand();
  for (const auto& path : station) SDL_FreeSurface(decoder().acquire(path));
  EXPECT_EQ(decoder().decodedOnDemand(), onDemand);
}

TEST_F(DecodingAhead, AFileThatCannotBeReadSaysWhyAndIsTriedAgainOnceMended) {
  const std::string path = full("trainGame/broken.png");
  std::filesystem::create_directories(root_ / "trainGame");
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("not a picture", file);
    std::fclose(file);
  }
  decoder().decodeAhead("scene", {path, full("trainGame/missing.png")});
  decoder().waitUntilIdle();
  SDL_ClearError();
  EXPECT_EQ(decoder().acquire(path), nullptr);
  EXPECT_STRNE(SDL_GetError(), "") << "the decoder's reason reaches the main thread";
  SDL_ClearError();
  EXPECT_EQ(engine::Texture::load(full("trainGame/missing.png")), nullptr);
  EXPECT_STRNE(SDL_GetError(), "");
  makePicture("trainGame/broken.png", 10, 10);
  EXPECT_TRUE(engine::Texture::load(path));
}

} // namespace
