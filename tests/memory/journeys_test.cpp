// A child who plays all afternoon: a hundred journeys in one run of the game, each pressing on
// from its result into the next. What the game holds must not grow with them.

#include <gtest/gtest.h>

#include <cstdio>
#include <malloc.h>
#include <string>

#include "engine/director.hpp"
#include "engine/picture_decoder.hpp"
#include "harness/harness.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/game_state.hpp"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's allocator interface (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program has allocated and not freed. The sanitizer build keeps freed memory in
// quarantine for a while, so there resident memory says little and its allocator is asked.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// What the game holds beyond the decoded pictures kept for scenes to come. Those are bounded by
// the decoder's budget, and how many are in at a given moment depends on how far its workers got
// while the journey played, so they say nothing about what the journeys leave behind.
double megabytesBeyondKeptPictures() {
  auto& decoder = engine::PictureDecoder::instance();
  decoder.waitUntilIdle();
  return (static_cast<double>(heapInUse()) - static_cast<double>(decoder.bytesHeld())) /
         (1024.0 * 1024.0);
}

constexpr int kShopClose = 622;   // the shop's close button, over the hub
constexpr int kDressUpLoop = 203; // the journey result's looping dress-up button

// One journey: five stops, each game left early, the journey result, and on through its
// dress-up button into the next journey: shop closed, start pressed.
void playAJourney(harness::Game& game) {
  auto hub = game.layer<KemoChooseScene>();
  ASSERT_TRUE(hub);
  if (hub->dressOpen) {
    auto menu = hub->getChildByTag(kShopClose);
    ASSERT_TRUE(menu && menu->getChildByTag(kShopClose));
    game.tapNode(*menu->getChildByTag(kShopClose));
    game.frame();
  }
  if (hub->startShown) {
    ASSERT_TRUE(hub->startButton);
    game.tapNode(*hub->startButton);
    game.frame();
  }
  for (int stop = 0; stop < 5; ++stop) {
    game.advance(11); // the route map closes
    hub = game.layer<KemoChooseScene>();
    ASSERT_TRUE(hub && hub->exclamationMark) << "stop " << stop;
    game.tapNode(*hub->exclamationMark);
    game.frame();
    ASSERT_NE(game.runningClass(), "KemoChooseScene") << "stop " << stop;
    game.advance(1);
    game.key();
    game.frame();
  }
  game.advance(16);
  ASSERT_EQ(game.runningClass(), "KemoWonderfulScene");
  game.advance(8); // the count-up and the buttons
  ASSERT_TRUE(game.child(kDressUpLoop));
  game.tapNode(*game.child(kDressUpLoop));
  game.frame();
  ASSERT_EQ(game.runningClass(), "KemoChooseScene");
}

TEST(Journeys, AHundredJourneysInOneRunHoldNoMoreMemoryThanTheFirst) {
  harness::Game game;
  // Ten frames a second instead of sixty: the same journeys, in a sixth of the test's time.
  engine::Director::instance().setAnimationInterval(0.1);
  ASSERT_NO_FATAL_FAILURE(playAJourney(game));
  const double afterFirst = megabytesBeyondKeptPictures();
  for (int journey = 2; journey <= 100; ++journey) {
    SCOPED_TRACE("journey " + std::to_string(journey));
    ASSERT_NO_FATAL_FAILURE(playAJourney(game));
  }
  const double afterAll = megabytesBeyondKeptPictures();
  const double grownMegabytes = afterAll - afterFirst;
  std::printf("heap in use beside the kept pictures after the first journey %.2f MB, after 100 "
              "%.2f MB: grown %.3f MB\n",
              afterFirst, afterAll, grownMegabytes);
  EXPECT_LT(grownMegabytes, 2.0);
  // The sound requests kept for tests stay a short recent history.
  EXPECT_LT(game.audio().size(), 2 * engine::AudioEngine::kHistoryKept);
}

} // namespace
