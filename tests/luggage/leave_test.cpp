// Leaving the luggage game: the back key at any moment of a question, what
// the game lets go of when it leaves, and missing art that must not stop a
// child from finishing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "luggage_support.hpp"

namespace {

using namespace luggage_test;
using Kind = engine::AudioRequest::Kind;

// One row of the back-key table: how the game is started and how it is brought to the moment at
// which the key is pressed.
struct MomentCase {
  const char* name;
  bool firstPlay;
  // Runs after the game has started and must stop while the luggage scene is still running, since
  // the key press that follows is meant for that scene.
  std::function<void(harness::Game&, KemoFindBagScene&)> reach;
};

// How the row reads in the test's name.
void PrintTo(const MomentCase& row, std::ostream* out) { *out << row.name; }

// Default arguments are not part of a function's type, so waitForRequest with its third parameter
// would not fit `reach`; this two-argument form does.
void untilAsked(harness::Game& game, KemoFindBagScene& bag) { waitForRequest(game, bag); }

// The fixed times count from the start of the game; rows that need a bag to drag wait for the
// request first, because touches are off until then.
const MomentCase kMoments[] = {
    {"before_the_bags", false, [](harness::Game& game, KemoFindBagScene&) { game.advance(0.5); }},
    {"bags_sliding", false, [](harness::Game& game, KemoFindBagScene&) { game.advance(1.5); }},
    {"character_walking", false, [](harness::Game& game, KemoFindBagScene&) { game.advance(3.5); }},
    {"asking", false, untilAsked},
    {"finger_showing", true, untilAsked},
    {"holding_a_bag", false,
     [](harness::Game& game, KemoFindBagScene& bag) {
       untilAsked(game, bag);
       const auto at = harness::Game::centreOf(*wrongBag(game));
       game.touchBegan(at.x, at.y);
       // No touchEnded follows, so the bag is still under the finger when the back key comes.
       game.touchMoved(500, 300);
     }},
    {"shaking", false,
     [](harness::Game& game, KemoFindBagScene& bag) {
       untilAsked(game, bag);
       // Nothing is advanced after the drop, so the key arrives while the answer to the wrong bag
       // is still playing.
       dropOnCharacter(game, *wrongBag(game));
     }},
    {"cheering", false,
     [](harness::Game& game, KemoFindBagScene& bag) {
       untilAsked(game, bag);
       dropOnCharacter(game, *rightBag(game));
       game.advance(1.0);
     }},
    {"third_character_walking_off", false,
     [](harness::Game& game, KemoFindBagScene& bag) {
       // Just after a right bag the touches can still be on from the old question. From the second
       // round on, the wait is therefore for off and then on; a plain wait could return at once.
       for (int question = 0; question < 3; ++question) {
         if (question == 0)
           waitForRequest(game, bag);
         else
           waitForNextRequest(game, bag);
         dropOnCharacter(game, *rightBag(game));
       }
       // The finished game hands over between 3.2 and 3.4 seconds after the third right bag, so
       // 2.5 seconds is still inside the luggage scene.
       game.advance(2.5);
     }},
};

class BackKey : public testing::TestWithParam<MomentCase> {};

TEST_P(BackKey, ReturnsToTheHubWithTheStopUsedAndTheCountKept) {
  const MomentCase& c = GetParam();
  harness::Game game(startingInScene());
  auto bag = startLuggage(game, c.firstPlay);
  ASSERT_TRUE(bag);
  c.reach(game, *bag);
  // Read after `reach`, because a wrong bag dropped on the way there raises the count; leaving
  // must keep whatever it was by then.
  const int fallen = bagFallNum;
  moneySum = 70;
  // Drops the sounds of the way there, so the button sound found below can only come from the key.
  engine::AudioEngine::instance().clearHistory();

  game.key();
  game.frame();

  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  // startLuggage sets platform to 1, so 2 means exactly one stop was used. It is checked again
  // after five more seconds, when a leftover action of the old game would have moved it on.
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(bagFallNum, fallen);
  EXPECT_EQ(moneySum, 70);
  // A game played to its end logs this line once; leaving early must not log it.
  EXPECT_EQ(game.log().count("游戏结束"), 0u);
  EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/button.mp3"));
  if (c.firstPlay) {
    EXPECT_FALSE(progress::firstPlay("bagFirst")); // the finger did not finish
  }
  // Whatever was still running stays with the old game.
  game.advance(5);
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(bagFallNum, fallen);
}

// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Moments, BackKey, testing::ValuesIn(kMoments),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Leaving, LetsGoOfItsListsPicturesAndSounds) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  ASSERT_TRUE(waitForRequest(game, *bag));
  dropOnCharacter(game, *wrongBag(game));
  // A copy of the list, taken before the key, because the scene empties its own; the pictures can
  // then still be checked after they are let go.
  const auto rackBags = bag->bagPictures();
  // The right bag and three wrong ones, tags 100 and 2 to 4.
  ASSERT_EQ(rackBags.size(), 4u);
  engine::AudioEngine::instance().clearHistory();

  game.key();
  game.frame();

  // The test's own pointer keeps the scene alive after the hub has replaced it, so its emptied
  // lists can be read.
  EXPECT_TRUE(bag->askedColours().empty());
  EXPECT_TRUE(bag->bagsOfQuestion().empty());
  EXPECT_TRUE(bag->rackStartPoints().empty());
  EXPECT_TRUE(bag->placeOrder().empty());
  EXPECT_TRUE(bag->characters().empty());
  EXPECT_TRUE(bag->charactersToCome().empty());
  EXPECT_TRUE(bag->bagPictures().empty());
  EXPECT_TRUE(bag->children().empty());
  for (const auto& each : rackBags) {
    EXPECT_EQ(each->parent(), nullptr);
    EXPECT_EQ(each->numberOfRunningActions(), 0u); // the one flying home stopped too
  }
  EXPECT_FALSE(bag->touchListener()->isEnabled());
  const auto& history = game.audio();
  EXPECT_TRUE(std::any_of(history.begin(), history.end(),
                          [](const auto& r) { return r.kind == Kind::StopMusic; }));
  std::vector<std::string> unloaded;
  for (const auto& r : history)
    if (r.kind == Kind::UnloadEffect) unloaded.push_back(r.path);
  std::vector<std::string> expected = {"trainGame/music/008.mp3", "trainGame/music/star.mp3",
                                       kWrongSound};
  // Clips 014 to 024 are the spoken requests of colours 0 to 10. With the three sounds above that
  // makes 14 paths, and the comparison also holds their order and allows no extra unload.
  for (int clip = 14; clip <= 24; ++clip)
    expected.push_back("trainGame/music/0" + std::to_string(clip) + ".mp3");
  EXPECT_EQ(unloaded, expected);
}

TEST(Leaving, FinishedGameHandsOverOnceAndNothingRunsOn) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequest(game, *bag) : waitForNextRequest(game, *bag));
    dropOnCharacter(game, *rightBag(game));
  }
  // Brackets the hand-over: still in the luggage scene at 3.2 seconds, gone by 3.4.
  game.advance(3.2);
  EXPECT_EQ(runningClass(game), "KemoFindBagScene");
  game.advance(0.2);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  // Time for a second hand-over to show itself; it would push platform past 2 or log the end
  // twice.
  game.advance(3);
  EXPECT_EQ(platform, 2);
  EXPECT_EQ(game.log().count("游戏结束"), 1u);
  EXPECT_TRUE(bag->children().empty());
}

// --- art that is not there ------------------------------------------------------

std::vector<std::string> animationFrames(const char* animation) {
  // Gives 45 paths, 15 frames for each of three characters, such as
  // trainGame/find_bag/find_bag_dobo/dobo_right/dobo_right15.png.
  std::vector<std::string> files;
  for (const char* name : {"lumiro", "quennet", "dobo"})
    for (int frame = 1; frame <= 15; ++frame)
      files.push_back(std::string("trainGame/find_bag/find_bag_") + name + "/" + name + "_" +
                      animation + "/" + name + "_" + animation + std::to_string(frame) + ".png");
  return files;
}

TEST(MissingArt, WithoutTheHappyAnimationTheGameStillGoesOn) {
  harness::Game game(startingInScene());
  PackWithout pack(animationFrames("right"));
  auto bag = startLuggage(game);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequest(game, *bag) : waitForNextRequest(game, *bag))
        << "question " << question;
    dropOnCharacter(game, *rightBag(game));
    // With no frames there is no animation node, yet the loop's next wait must still see a new
    // request.
    EXPECT_FALSE(bag->happyAnimation());
  }
  game.advance(3.4);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_TRUE(game.log().contains("image not found :trainGame/find_bag/"));
}

TEST(MissingArt, WithoutTheShakeTheCharacterStaysInView) {
  harness::Game game(startingInScene());
  auto bag = startLuggage(game);
  ASSERT_TRUE(waitForRequest(game, *bag)); // standing picture is the shake's first frame
  // The pack is changed only after the request, since the character could not have come to ask
  // without this art.
  PackWithout pack(animationFrames("error"));
  // Textures loaded earlier would be served from the cache and hide that the files are gone.
  engine::Director::instance().textureCache().removeAllTextures();
  dropOnCharacter(game, *wrongBag(game));
  EXPECT_FALSE(bag->sadAnimation());
  EXPECT_TRUE(bag->standingCharacter()->isVisible());
  EXPECT_EQ(bagFallNum, 1);
  EXPECT_THAT(game.effectsPlayed(), testing::Contains(kWrongSound));
  // The shake cannot play, so touches must be back within one second instead of the usual limit of
  // six.
  ASSERT_TRUE(waitForRequest(game, *bag, 1));
  dropOnCharacter(game, *rightBag(game));
  // The happy animation is all there, so the question ends as usual.
  ASSERT_TRUE(bag->happyAnimation());
  // The happy animation takes the standing character's place as a child of the scene.
  EXPECT_EQ(bag->happyAnimation()->parent(), bag.get());
  EXPECT_FALSE(bag->standingCharacter());
  game.advance(3.4);
  EXPECT_EQ(bag->askedColours().size(), 2u); // the next question's bags come
  // The next character's standing picture is the missing shake's first frame, so
  // nobody comes to ask; the back key still takes the child to the hub.
  game.key();
  game.frame();
  EXPECT_EQ(runningClass(game), "KemoChooseScene");
}

TEST(MissingArt, WithoutTheFingerPictureTheFirstPlayGoesOnAndIsNotMarked) {
  harness::Game game(startingInScene());
  PackWithout pack({"trainGame/find_chair/find_chair_shouzhi2.png"});
  auto bag = startLuggage(game, /*firstPlay=*/true);
  ASSERT_TRUE(waitForRequest(game, *bag));
  // The request came although there is no finger to show, so asking does not depend on the
  // picture.
  EXPECT_FALSE(bag->hintFinger());
  game.advance(2.5);
  // False means the first play is not marked as done; startLuggage left the flag unset because
  // firstPlay was passed as true.
  EXPECT_FALSE(progress::firstPlay("bagFirst"));
  dropOnCharacter(game, *rightBag(game));
  ASSERT_TRUE(waitForNextRequest(game, *bag));
  EXPECT_TRUE(game.log().contains("image not found :trainGame/find_chair/find_chair_shouzhi2.png"));
}

} // namespace
