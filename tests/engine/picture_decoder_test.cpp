// Pictures decoded ahead on worker threads, or without them (as in a page) in slices of the
// main thread's spare time: the same pixels and tiles as a plain decode, a budget that lets go
// of what the next scene does not want, the scenes that may come next, and files that cannot
// be read.

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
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
    decoder().setWorkerCount(PictureDecoder::defaultWorkerCount());
    decoder().setTexturesWaitForSlices(false);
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

TEST_F(DecodingAhead, APictureNobodyStartedIsDecodedOnceByTheTimeItIsNeededAndKept) {
  const auto paths = pictures("demand", 1);
  auto texture = engine::Texture::load(paths.front());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->size(), (engine::Size{100, 100}));
  ASSERT_TRUE(texture->surface());
  EXPECT_EQ(texture->surface()->w, 100);
  EXPECT_EQ(decoder().decodesDone(), 1u);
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

// Half see-through, half opaque, so that its tiles are worth sorting.
std::string halfClearPicture(const std::filesystem::path& root, const std::string& name) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
  const SDL_Rect left{0, 0, 32, 64};
  SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 200, 30, 30, 255));
  const std::string full = (root / name).string();
  std::filesystem::create_directories((root / name).parent_path());
  IMG_SavePNG(surface, full.c_str());
  SDL_FreeSurface(surface);
  return full;
}

TEST_F(DecodingAhead, WithoutWorkersTheQueueWaitsForSpareTimeAndGoesAPictureAtATime) {
  decoder().setWorkerCount(0);
  const auto paths = pictures("slice", 3);
  decoder().decodeAhead("scene", paths);
  EXPECT_EQ(decoder().queuedCount(), 3u) << "nobody decodes before the main thread has time";
  EXPECT_EQ(decoder().decodesDone(), 0u);
  // No time left at all: still one picture, rather than all of them in the switch.
  EXPECT_EQ(decoder().decodeQueuedWithin(0), 1u);
  EXPECT_EQ(decoder().queuedCount(), 2u);
  EXPECT_EQ(decoder().decodeQueuedWithin(60), 2u);
  EXPECT_EQ(decoder().queuedCount(), 0u);
  EXPECT_EQ(decoder().decodeQueuedWithin(60), 0u);
  for (const auto& path : paths) SDL_FreeSurface(decoder().acquire(path));
  EXPECT_EQ(decoder().decodedOnDemand(), 0u);
  EXPECT_EQ(decoder().decodedInSlices(), 3u);
  EXPECT_EQ(decoder().decodesDone(), 3u);
}

TEST_F(DecodingAhead, APictureStillQueuedAtTheSwitchIsDecodedWhenLoaded) {
  decoder().setWorkerCount(0);
  const auto paths = pictures("late", 2);
  decoder().decodeAhead("scene", paths);
  auto texture = engine::Texture::load(paths[1]);
  ASSERT_TRUE(texture);
  EXPECT_EQ(decoder().decodedOnDemand(), 1u);
  EXPECT_EQ(decoder().queuedCount(), 1u) << "the other one still waits for spare time";
  EXPECT_EQ(decoder().decodeQueuedWithin(60), 1u);
}

// In a page: a texture made before its pixels is decoded first by the next slice, and one
// drawn (asked) before any slice came is decoded then.
TEST_F(DecodingAhead, WithoutWorkersATextureWaitsForTheNextSliceWhichTakesItFirst) {
  decoder().setWorkerCount(0);
  decoder().setTexturesWaitForSlices(true);
  const auto paths = pictures("awaited", 4);
  decoder().decodeAhead("scene", paths);
  auto awaited = engine::Texture::load(paths[2]);
  auto asked = engine::Texture::load(paths[3]);
  ASSERT_TRUE(awaited && asked);
  EXPECT_TRUE(awaited->isWaitingForPixels());
  EXPECT_EQ(awaited->size(), (engine::Size{100, 100}));
  EXPECT_EQ(decoder().decodesDone(), 0u) << "nothing decoded in the frame that loads them";
  EXPECT_EQ(decoder().decodeQueuedWithin(0), 1u);
  EXPECT_TRUE(decoder().holds(paths[2])) << "the awaited one went before the queue's first";
  EXPECT_FALSE(decoder().holds(paths[0]));
  ASSERT_TRUE(awaited->surface());
  EXPECT_FALSE(awaited->isWaitingForPixels());
  EXPECT_EQ(decoder().decodedOnDemand(), 0u);
  ASSERT_TRUE(asked->surface()) << "asked before its slice: decoded now";
  EXPECT_EQ(decoder().decodedOnDemand(), 1u);
  EXPECT_EQ(decoder().decodeQueuedWithin(60), 2u) << "then the rest of the queue";
}

TEST_F(DecodingAhead, SaysWhichPicturesItHoldsReadyAndATextureMadeAheadWaitsUntilAsked) {
  decoder().setWorkerCount(0);
  const auto paths = pictures("held", 2);
  EXPECT_FALSE(decoder().holds(paths[0])) << "never asked for";
  decoder().decodeAhead("scene", paths);
  EXPECT_FALSE(decoder().holds(paths[0])) << "only queued";
  EXPECT_EQ(decoder().decodeQueuedWithin(0), 1u);
  EXPECT_TRUE(decoder().holds(paths[0]));
  EXPECT_FALSE(decoder().holds(paths[1]));
  decoder().dropPixels();
  EXPECT_FALSE(decoder().holds(paths[0])) << "let go";

  if (PictureDecoder::defaultWorkerCount() == 0) return; // no texture is made ahead of its pixels
  decoder().setWorkerCount(PictureDecoder::defaultWorkerCount());
  auto texture = engine::Texture::load(paths[1]);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->size(), (engine::Size{100, 100}));
  EXPECT_TRUE(texture->isWaitingForPixels());
  decoder().waitUntilIdle();
  EXPECT_TRUE(decoder().holds(paths[1]));
  EXPECT_TRUE(texture->isWaitingForPixels()) << "until it is drawn or asked";
  ASSERT_TRUE(texture->surface());
  EXPECT_FALSE(texture->isWaitingForPixels());
  EXPECT_EQ(decoder().decodedOnDemand(), 0u);
}

TEST_F(DecodingAhead, TilesAreSortedWhereThePictureIsDecodedAsALoadWouldSortThem) {
  const std::string path = halfClearPicture(root_, "trainGame/half.png");
  SDL_Surface* loaded = IMG_Load(path.c_str());
  SDL_Surface* plain = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const engine::Texture::Spans expected = engine::Texture::spansOf(plain);
  SDL_FreeSurface(plain);
  ASSERT_TRUE(expected.worthwhile);
  for (const size_t workers : {size_t{0}, PictureDecoder::defaultWorkerCount()}) {
    SCOPED_TRACE(workers);
    decoder().clear();
    decoder().setWorkerCount(workers);
    decoder().decodeAhead("scene", {path});
    decoder().waitUntilIdle();
    auto texture = engine::Texture::load(path);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->spans().spans.size(), expected.spans.size());
    for (size_t i = 0; i < expected.spans.size(); ++i) {
      const auto& got = texture->spans().spans[i];
      const auto& want = expected.spans[i];
      EXPECT_EQ(std::tie(got.x, got.y, got.width, got.height, got.opaque),
                std::tie(want.x, want.y, want.width, want.height, want.opaque));
    }
  }
}

TEST_F(DecodingAhead, TheScenesThatMayComeNextLeaveTheRunningScenesQueueFirstAndItsOrderLearnt) {
  decoder().setWorkerCount(0);
  const auto station = pictures("station", 3);
  const auto game = pictures("game", 2);
  const auto result = pictures("result", 2);
  decoder().decodeAhead("station", station);
  SDL_FreeSurface(decoder().acquire(station[2])); // the station opens with its last picture
  decoder().decodeLikelyNext({{"game", game}, {"result", result}});
  // The station's own pictures come first, then the game's, then the result's.
  EXPECT_EQ(decoder().queuedCount(), 2u + 2u + 2u);
  EXPECT_EQ(decoder().decodeQueuedWithin(0), 1u);
  SDL_FreeSurface(decoder().acquire(station[0]));
  SDL_FreeSurface(decoder().acquire(station[1]));
  EXPECT_EQ(decoder().decodedOnDemand(), 2u) << "station[2] at first, station[1] still queued";
  decoder().waitUntilIdle();
  const size_t onDemand = decoder().decodedOnDemand();
  for (const auto& path : game) SDL_FreeSurface(decoder().acquire(path));
  for (const auto& path : result) SDL_FreeSurface(decoder().acquire(path));
  EXPECT_EQ(decoder().decodedOnDemand(), onDemand);
  // What the station loaded is still learnt under its own name, in the order it loaded it.
  decoder().dropPixels();
  decoder().decodeAhead("station", station);
  EXPECT_EQ(decoder().decodeQueuedWithin(0), 1u);
  const size_t before = decoder().decodedOnDemand();
  SDL_FreeSurface(decoder().acquire(station[2]));
  EXPECT_EQ(decoder().decodedOnDemand(), before) << "the picture it opened with came first";
}

TEST_F(DecodingAhead, TexturesMadeAheadGoToTheFirstLoadAndNoneIsMadeForAPictureShown) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(renderer);
  const auto paths = pictures("upload", 3);
  decoder().decodeAhead("scene", paths);
  decoder().waitUntilIdle();
  // One already on the screen has a texture of its own.
  auto shown = engine::Texture::load(paths[0]);
  ASSERT_TRUE(shown);
  EXPECT_EQ(decoder().uploadWithin(renderer, 0), 1u) << "at least one, even without time";
  EXPECT_EQ(decoder().uploadWithin(renderer, 60), 1u);
  EXPECT_EQ(decoder().uploadWithin(renderer, 60), 0u);
  EXPECT_EQ(decoder().uploadsDone(), 2u);
  for (const auto& path : {paths[1], paths[2]}) {
    PictureDecoder::Uploaded uploaded;
    SDL_Surface* surface = decoder().acquire(path, nullptr, &uploaded);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(uploaded.texture);
    EXPECT_EQ(uploaded.renderer, renderer);
    int width = 0;
    SDL_QueryTexture(uploaded.texture, nullptr, nullptr, &width, nullptr);
    EXPECT_EQ(width, 100);
    SDL_DestroyTexture(uploaded.texture);
    // Handed over once: the next load makes its own.
    PictureDecoder::Uploaded again;
    SDL_FreeSurface(decoder().acquire(path, nullptr, &again));
    EXPECT_FALSE(again.texture);
    SDL_FreeSurface(surface);
  }
  // Nothing shows those two any more, so they are made again; what is still waiting goes with
  // the renderer.
  EXPECT_EQ(decoder().uploadWithin(renderer, 60), 2u);
  decoder().releaseUploads(renderer);
  PictureDecoder::Uploaded released;
  SDL_FreeSurface(decoder().acquire(paths[1], nullptr, &released));
  EXPECT_FALSE(released.texture);
  shown.reset();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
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

// A page streams the rest of its art in after the first frame: the next scene's pictures may be
// asked for ahead before their files are there. Such a picture is never remembered as missing:
// the load once it is there finds it, and it is decoded ahead again as soon as it arrives.
TEST_F(DecodingAhead, APictureAskedForBeforeItsFileArrivesIsDecodedOnceItIsThere) {
  for (const size_t workers : {size_t{0}, PictureDecoder::defaultWorkerCount()}) {
    SCOPED_TRACE(workers);
    decoder().clear();
    decoder().setWorkerCount(workers);
    const std::string early = "trainGame/arriving" + std::to_string(workers) + "a.png";
    const std::string late = "trainGame/arriving" + std::to_string(workers) + "b.png";
    decoder().decodeLikelyNext({{"game", {full(early), full(late)}}});
    decoder().waitUntilIdle();
    EXPECT_EQ(decoder().queuedCount(), 0u) << "nothing is left waiting in the queue";
    makePicture(early, 30, 20);
    makePicture(late, 30, 20);
    decoder().resumeDeferred(); // after a frame: what has arrived is queued again
    decoder().waitUntilIdle();
    EXPECT_TRUE(decoder().holds(full(early))) << "decoded ahead once it arrived";
    const size_t onDemand = decoder().decodedOnDemand();
    for (const auto& path : {early, late}) {
      auto texture = engine::Texture::load(full(path));
      ASSERT_TRUE(texture) << path;
      ASSERT_TRUE(texture->surface()) << path;
      EXPECT_EQ(texture->surface()->w, 30);
    }
    EXPECT_EQ(decoder().decodedOnDemand(), onDemand) << "neither cost the frame that loaded it";
  }
}

// Many pictures asked for ahead while their files are on their way, some of which never come
// (a package that failed): a frame looks for only a few of them, in turn, so those that do
// arrive are found within a few frames however many stay away.
TEST_F(DecodingAhead, PicturesThatArriveAreFoundBehindManyThatNeverCome) {
  decoder().clear();
  decoder().setWorkerCount(0);
  std::vector<std::string> away, arriving;
  for (int i = 0; i < 40; ++i) away.push_back("trainGame/away" + std::to_string(i) + ".png");
  for (int i = 0; i < 20; ++i) arriving.push_back("trainGame/coming" + std::to_string(i) + ".png");
  std::vector<std::string> wanted;
  for (const auto& path : away) wanted.push_back(full(path));
  for (const auto& path : arriving) wanted.push_back(full(path));
  decoder().setBudgetBytes(64u << 20);
  decoder().decodeLikelyNext({{"game", wanted}});
  decoder().waitUntilIdle();
  for (const auto& path : arriving) makePicture(path, 8, 8);
  const auto allFound = [&] {
    return std::all_of(arriving.begin(), arriving.end(),
                       [&](const std::string& path) { return decoder().holds(full(path)); });
  };
  int frames = 0;
  for (; frames < 30 && !allFound(); ++frames) {
    decoder().resumeDeferred();
    decoder().decodeQueuedWithin(1.0);
  }
  EXPECT_TRUE(allFound()) << "after " << frames << " frames";
  EXPECT_GT(frames, 1) << "one frame looked for every picture at once";
}

} // namespace
