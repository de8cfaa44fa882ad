// What is said, shown too: with the parents' "Show what is said" on, the
// spoken request of the luggage and the food game comes with a bubble of the
// picture and its word that covers nothing a child must touch, and the hub's
// narration comes with captions. Off (the default), nothing is shown.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/manifest.hpp"
#include "engine/sprite.hpp"
#include "engine/text.hpp"
#include "helps_support.hpp"
#include "scenes/common/drawn_text.hpp"
#include "scenes/common/said_bubble.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "store/settings.hpp"

namespace {

using namespace helps_test;

bool overlaps(const engine::NodePtr& bubble, const engine::NodePtr& target) {
  return bubble && target && bubble->boundingBox().intersectsRect(target->boundingBox());
}

TEST(ShowWhatIsSaid, TheLuggageRequestShowsTheColourAndItsWordClearOfBagsAndCharacter) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    harness::Game game(harness::withoutLaunch());
    ASSERT_TRUE(settings::save({.showWhatIsSaid = on}));
    auto scene = startAtQuestion(game, fiveGames()[0]);
    ASSERT_TRUE(scene);
    auto luggage = game.layer<KemoFindBagScene>();
    auto bubble = game.child(said::kBubbleTag);
    EXPECT_EQ(bubble != nullptr, on);
    if (!on) continue;
    for (const auto& bag : luggage->bagPictures()) EXPECT_FALSE(overlaps(bubble, bag));
    ASSERT_TRUE(luggage->standingCharacter());
    EXPECT_FALSE(
        bubble->boundingBox().intersectsRect(said::seenBox(*luggage->standingCharacter())));
    // The asked colour's picture and its word are in it.
    bool swatch = false;
    for (const auto& part : bubble->children()) {
      auto sprite = std::dynamic_pointer_cast<engine::Sprite>(part);
      const int colour = luggage->askedColours().front();
      const std::string wanted =
          "trainGame/find_bag/find_bag_color" + std::to_string(colour) + ".png";
      if (sprite && sprite->texture() && sprite->texture()->path().ends_with(wanted)) swatch = true;
    }
    EXPECT_TRUE(swatch);
    // The right bag ends the question, and the bubble goes with the request.
    game.drag(harness::Game::centreOf(*game.child(100)), KemoFindBagScene::kStandingPoint, 8);
    EXPECT_FALSE(game.child(said::kBubbleTag));
  }
}

TEST(ShowWhatIsSaid, TheFoodRequestShowsTheFoodClearOfTheTableAndTheCharacter) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  auto scene = startAtQuestion(game, fiveGames()[2]);
  ASSERT_TRUE(scene);
  auto food = game.layer<KemoFindFoodScene>();
  auto bubble = game.child(said::kBubbleTag);
  ASSERT_TRUE(bubble);
  for (int each = 1; each <= 6; ++each)
    EXPECT_FALSE(overlaps(bubble, game.child(KemoFindFoodScene::kFoodTag + each))) << each;
  // Clear of the animal as seen; the empty room above its head is no harm to cover.
  ASSERT_TRUE(food->standingCharacter());
  EXPECT_FALSE(bubble->boundingBox().intersectsRect(said::seenBox(*food->standingCharacter())));
}

// In every game the request's bubble comes from the one who asks: just above its head,
// centred over it, with the tail's tip reaching down over its middle.
struct SpeakerCase {
  const char* name;
  int game; // of fiveGames()
};

void PrintTo(const SpeakerCase& row, std::ostream* out) { *out << row.name; }

class BubbleFromTheSpeaker : public testing::TestWithParam<SpeakerCase> {};

const engine::SpritePtr& speakerOf(harness::Game& game, int which) {
  if (which == 0) return game.layer<KemoFindBagScene>()->standingCharacter();
  return game.layer<KemoFindFoodScene>()->standingCharacter();
}

TEST_P(BubbleFromTheSpeaker, StandsAboveItsHeadWithTheTailOverItsMiddle) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[GetParam().game]));
  auto bubble = game.child(said::kBubbleTag);
  ASSERT_TRUE(bubble);
  const engine::SpritePtr& speakerPicture = speakerOf(game, GetParam().game);
  ASSERT_TRUE(speakerPicture);
  // The animal's picture keeps room above its head for a jump: the words come from the head.
  const engine::Rect picture = speakerPicture->boundingBox();
  const engine::Rect speaker = said::seenBox(*speakerPicture);
  ASSERT_LT(speaker.maxY(), picture.maxY() - 20) << "this art leaves no room above the head";
  const engine::Rect box = bubble->boundingBox();
  EXPECT_GT(box.minY(), speaker.maxY()) << "the bubble covers the speaker";
  EXPECT_LT(box.minY() - speaker.maxY(), 40) << "the bubble floats away from the speaker";
  EXPECT_NEAR(box.midX(), speaker.midX(), 1) << "not centred over the speaker";
  int below = 0;
  for (const auto& part : bubble->children()) {
    if (part->position().y >= 0) continue;
    ++below;
    const float rowMiddle = box.minX() + part->position().x; // a box stands on its middle
    EXPECT_NEAR(rowMiddle, speaker.midX(), 1) << "a tail row off the speaker's middle";
  }
  EXPECT_GT(below, 0) << "no tail under the bubble";
}

INSTANTIATE_TEST_SUITE_P(Games, BubbleFromTheSpeaker,
                         testing::Values(SpeakerCase{"luggage", 0}, SpeakerCase{"food", 2}),
                         [](const auto& row) { return std::string(row.param.name); });

// A picture of 40 by 30 pixels, clear but for a block at columns 10 to 19 and rows 5 to 24
// from the top, shown twice its size with its middle at (100, 100).
engine::SpritePtr pictureWithABlock(bool alpha) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, 40, 30, 32, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
  const SDL_Rect block{10, 5, 10, 20};
  SDL_FillRect(surface, &block, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
  auto sprite = engine::Sprite::createWithTexture(engine::Texture::fromSurface(surface));
  sprite->setPosition({100, 100});
  sprite->setScale(2);
  return sprite;
}

TEST(SeenBox, IsThePartOfThePictureItsPixelsFillEvenMirrored) {
  auto sprite = pictureWithABlock(true);
  ASSERT_EQ(sprite->boundingBox(), engine::Rect(60, 70, 80, 60));
  // Rows 5 to 24 from the top are 5 to 24 from the bottom of 30 too: y 80 to 120.
  EXPECT_EQ(said::seenBox(*sprite), engine::Rect(80, 80, 20, 40));
  sprite->setFlippedX(true);
  EXPECT_EQ(said::seenBox(*sprite), engine::Rect(100, 80, 20, 40));
}

TEST(SeenBox, IsTheWholeBoxWhenThePictureHasNoSeeThroughPixels) {
  auto sprite = pictureWithABlock(false);
  EXPECT_EQ(said::seenBox(*sprite), sprite->boundingBox());
}

// Near an edge of the screen the bubble stays whole on it and the tail still points at the
// speaker; with no room above, it hangs below the speaker with its tail up.
TEST(BubblePlace, StaysOnTheScreenAndPointsAtTheSpeakerNearEveryEdge) {
  struct Case {
    const char* where;
    engine::Rect speaker;
    bool tailUp;
  };
  const engine::Size size{260, 110};
  for (const Case& row :
       {Case{"middle", {450, 200, 120, 200}, false}, Case{"left edge", {-40, 200, 120, 200}, false},
        Case{"right edge", {960, 200, 120, 200}, false}, Case{"top", {450, 560, 120, 200}, true}}) {
    SCOPED_TRACE(row.where);
    const said::BubblePlace place = said::placeBubble(row.speaker, size);
    EXPECT_GE(place.box.minX(), 0);
    EXPECT_LE(place.box.maxX(), 1024);
    EXPECT_GE(place.box.minY(), 0);
    EXPECT_LE(place.box.maxY(), 768);
    EXPECT_EQ(place.tailUp, row.tailUp);
    if (row.tailUp)
      EXPECT_LT(place.box.maxY(), row.speaker.minY());
    else
      EXPECT_GT(place.box.minY(), row.speaker.maxY());
    // The tip is inside the card and as near the speaker's middle as the card reaches.
    const float tip = place.box.minX() + place.tipX;
    EXPECT_GT(place.tipX, 0);
    EXPECT_LT(place.tipX, size.width);
    const float nearest =
        std::clamp(row.speaker.midX(), place.box.minX() + 28, place.box.maxX() - 28);
    EXPECT_NEAR(tip, nearest, 1);
  }
}

// A request in Chinese writes its word as the request picture does, pinyin with its tone marks.
TEST(ShowWhatIsSaid, TheFoodBubbleWritesPinyinAsTheRequestPictureDoes) {
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(
      settings::save({.foodLanguage = settings::FoodLanguage::Chinese, .showWhatIsSaid = true}));
  ASSERT_TRUE(startAtQuestion(game, fiveGames()[2]));
  auto food = game.layer<KemoFindFoodScene>();
  ASSERT_TRUE(food->askedInChinese());
  auto bubble = game.child(said::kBubbleTag);
  ASSERT_TRUE(bubble);
  const auto request = assets::findAsset("trainGame/find_food/find_food_ch_food" +
                                         std::to_string(food->currentFood()) + ".png");
  ASSERT_TRUE(request);
  const std::string written = wordsIn(*bubble);
  EXPECT_EQ(written, request->attribute("label"));
  EXPECT_TRUE(std::any_of(written.begin(), written.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80;
  })) << "tone marks";
}

TEST(ShowWhatIsSaid, TheHubsNarrationHasCaptionsThatFollowTheVoice) {
  // The setting is read when each line starts: a parent's change shows on the next line.
  harness::Game game(harness::withoutLaunch());
  ASSERT_TRUE(settings::save({.showWhatIsSaid = true}));
  game.start(KemoChooseScene::createScene(false));
  auto caption = game.child(said::kCaptionTag);
  ASSERT_TRUE(caption);
  EXPECT_EQ(said::sentenceOf("trainGame/music/002_01.mp3"), "All aboard! The train is leaving.");
  game.advance(3.6); // the second line has started and taken the first one's place
  auto second = game.child(said::kCaptionTag);
  ASSERT_TRUE(second);
  EXPECT_NE(second, caption);
  ASSERT_TRUE(settings::save({.showWhatIsSaid = false}));
  game.advance(2.0); // the third line comes without a caption
  EXPECT_FALSE(game.child(said::kCaptionTag));
}

} // namespace
