// Leaving the food game: the back key at any moment goes to the hub without a
// result, and the scene lets go of what it held; art that is missing must not
// stop a child from playing on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/audio.hpp"
#include "food_support.hpp"

namespace {

using namespace food_test;
using Kind = engine::AudioRequest::Kind;

// One point of a game at which the back key is tried. The scene is passed as const, so a moment is
// reached through time and touches alone, as in play.
struct Moment {
  const char* name;
  // Brings the game to the moment; returns the wrong drops made on the way.
  std::function<int(harness::Game&, const KemoFindFoodScene&)> reach;
};

const Moment kMoments[] = {
    {"while the table is laid",
     [](harness::Game& game, const KemoFindFoodScene&) {
       // No touches are waited for, since the table is still being laid.
       game.advance(1);
       return 0;
     }},
    {"while the character walks in",
     [](harness::Game& game, const KemoFindFoodScene&) {
       game.advance(3.2);
       return 0;
     }},
    {"holding a food",
     [](harness::Game& game, const KemoFindFoodScene& food) {
       waitForTouches(game, food);
       // The asked food is still on the table while it is being asked, so the node exists.
       const engine::Vec2 at = harness::Game::centreOf(*foodOnTable(game, food.currentFood()));
       game.touchBegan(at.x, at.y);
       // No touchEnded follows: the finger is still down, with the copy in mid-air, when the key
       // is pressed.
       game.touchMoved(300, 300);
       return 0;
     }},
    {"while the character is sad",
     [](harness::Game& game, const KemoFindFoodScene& food) {
       waitForTouches(game, food);
       dropFood(game, wrongFood(game, food), kStanding);
       // At 0.3 s both the food's flight home and the sad animation are still running, so the
       // scene is left with two things unfinished.
       game.advance(0.3);
       return 1;
     }},
    {"while the character cheers",
     [](harness::Game& game, const KemoFindFoodScene& food) {
       waitForTouches(game, food);
       dropFood(game, food.currentFood(), kStanding);
       game.advance(0.5);
       return 0;
     }},
    {"while the last character walks off",
     [](harness::Game& game, const KemoFindFoodScene& food) {
       for (int question = 0; question < 3; ++question) {
         if (question == 0)
           waitForTouches(game, food);
         else
           waitForNextRequest(game, food);
         // Only right foods are dropped, so the whole game is played through with no wrong drop to
         // report.
         dropFood(game, food.currentFood(), kStanding);
       }
       // The result scene is up by 2.7 s after the last food; 2.2 s stops just short of it.
       game.advance(2.2);
       return 0;
     }},
};

TEST(FoodLeave, BackKeyAtAnyMomentGoesToTheHubWithoutAResult) {
  for (const Moment& moment : kMoments) {
    SCOPED_TRACE(moment.name);
    harness::Game game(startingInScene());
    auto food = startFood(game);
    ASSERT_TRUE(food);
    const int wrong = moment.reach(game, *food);
    // The moment must still lie inside the game. Had the scene already changed, the key would be
    // tried on another one and the checks would prove nothing.
    ASSERT_EQ(runningClass(game), "KemoFindFoodScene");
    engine::AudioEngine::instance().clearHistory();

    game.key();
    // The change of scene shows after a frame, not within the key press itself.
    game.frame();
    EXPECT_EQ(runningClass(game), "KemoChooseScene");
    EXPECT_THAT(game.effectsPlayed(), testing::Contains("trainGame/music/button.mp3"));
    // startFood set it to 2: leaving early moves it on just as finishing does, while the success
    // count and the money stay at 0.
    EXPECT_EQ(platform, 3);
    EXPECT_EQ(gameSucCount, 0);
    // The wrong drops made so far are kept, not reset, on the way out.
    EXPECT_EQ(foodFallNum, wrong);
    EXPECT_EQ(moneySum, 0);
    EXPECT_EQ(game.log().count("游戏结束"), 0u);
    // Nothing of the game carries on behind the hub.
    game.advance(5);
    // Five seconds is longer than the 2.7 s from the last food to the result, so a step still
    // scheduled by the game would have changed the scene or platform by now.
    EXPECT_EQ(runningClass(game), "KemoChooseScene");
    EXPECT_EQ(platform, 3);
  }
}

// The test's own pointer keeps the layer alive after the hub has replaced it, which is what allows
// its emptied state to be read at the end.
TEST(FoodLeave, LeavingLetsGoOfTheVoicesTheMusicAndTheTable) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  // The game unloads clips while it plays too, for instance when the character is tapped, so only
  // requests from here on may count.
  engine::AudioEngine::instance().clearHistory();
  game.key();
  game.frame();

  std::vector<std::string> unloaded;
  bool stopped = false;
  for (const auto& request : game.audio()) {
    if (request.kind == Kind::PlayMusic) break; // the hub's own music
    // The button's sound is a play request and so does not enter this list.
    if (request.kind == Kind::UnloadEffect) unloaded.push_back(request.path);
    if (request.kind == Kind::StopMusic) stopped = true;
  }
  EXPECT_TRUE(stopped);
  std::vector<std::string> expected = {"trainGame/music/bmg2.mp3", "trainGame/music/010.mp3",
                                       "trainGame/music/star.mp3", "trainGame/music/wrong.mp3"};
  // Adds 026.mp3 to 038.mp3, thirteen clips, which makes seventeen with the four above.
  for (int clip = 26; clip <= 38; ++clip)
    expected.push_back("trainGame/music/0" + std::to_string(clip) + ".mp3");
  // Compares whole lists, so the order counts, and a clip unloaded twice or left out fails as
  // well.
  EXPECT_EQ(unloaded, expected);
  EXPECT_TRUE(food->children().empty());
  EXPECT_TRUE(food->tablePlaces().empty());
  EXPECT_TRUE(food->foodsToAsk().empty());
  EXPECT_TRUE(food->charactersToCome().empty());
  // The listener itself is still there after leaving; it is switched off rather than cleared.
  EXPECT_FALSE(food->touchListener()->isEnabled());
}

TEST(FoodLeave, EachGameShufflesTheTableAndTheFoodsAnew) {
  // Games started in different seconds; the request always names the asked food,
  // wherever it lies.
  std::set<std::vector<float>> arrangements;
  for (int64_t offset : {0, 1, 2, 3}) {
    SCOPED_TRACE(offset);
    // Starts 0, 97, 194 and 291 seconds after kBase. As 97 leaves 1 when divided by 4, the four
    // games also start at four different points of the language coin's cycle.
    harness::Game game(startingInScene(kBase + offset * 97));
    auto food = startFood(game);
    ASSERT_TRUE(waitForTouches(game, *food));
    std::vector<float> xs;
    // The six places of the table all differ in x, so x alone tells one order from another.
    for (const auto& place : food->tablePlaces()) xs.push_back(place.x);
    arrangements.insert(xs);
    EXPECT_TRUE(shows(game.child(KemoFindFoodScene::kRequestTag),
                      requestPicture(food->currentFood(), food->askedInChinese())));
    EXPECT_THAT(game.effectsPlayed(), testing::Contains(KemoFindFoodScene::voiceOf(
                                          food->currentFood(), food->askedInChinese())));
  }
  // Two shuffles may agree by chance, so it is enough that the four are not all alike.
  EXPECT_GT(arrangements.size(), 1u);
}

} // namespace

namespace {

using namespace food_test;

TEST(FoodMissingArt, WithoutTheHappyAnimationTheGameStillGoesOn) {
  harness::Game game(startingInScene());
  // The pictures have to be gone before startFood creates the scene. The list holds 15 frames for
  // each of three characters, 45 files.
  PackWithout pack(animationFrames("right"));
  auto food = startFood(game);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForTouches(game, *food) : waitForNextRequest(game, *food))
        << "question " << question;
    const int asked = food->currentFood();
    dropFood(game, asked, kStanding);
    EXPECT_FALSE(foodOnTable(game, asked));
    EXPECT_FALSE(game.child(KemoFindFoodScene::kRightTag));
    // Touches go off after a right food even though no cheering is there to wait for, so nothing
    // can be picked before the next request.
    EXPECT_FALSE(touchesOn(*food));
  }
  game.advance(2.7);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 3);
  EXPECT_TRUE(game.log().contains("image not found :trainGame/find_food/food_zuna/"));
}

TEST(FoodMissingArt, WithoutTheSadAnimationTheCharacterStaysInViewAndTouchesReturnWithTheFood) {
  harness::Game game(startingInScene());
  PackWithout pack(animationFrames("error"));
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  dropFood(game, wrongFood(game, *food), kStanding);
  EXPECT_EQ(foodFallNum, 1);
  EXPECT_FALSE(game.child(KemoFindFoodScene::kErrorTag));
  // With no sad node to take its place, hiding the character would leave the spot empty.
  EXPECT_TRUE(food->standingCharacter()->isVisible());
  EXPECT_FALSE(touchesOn(*food));
  // Only the flight home is left to wait for, so touches are back by 0.55 s instead of about 1.6
  // s.
  game.advance(0.55);
  EXPECT_TRUE(touchesOn(*food));
  dropFood(game, food->currentFood(), kStanding);
  // Only the "error" frames were taken out; the happy animation still plays.
  EXPECT_TRUE(game.child(KemoFindFoodScene::kRightTag));
}

TEST(FoodMissingArt, WithoutTheFingerPictureTheFirstPlayGoesOnAndIsNotMarked) {
  harness::Game game(startingInScene());
  PackWithout pack({"trainGame/find_chair/find_chair_shouzhi2.png"});
  auto food = startFood(game, /*firstPlay=*/true);
  ASSERT_TRUE(waitForRequestPicture(game));
  EXPECT_FALSE(food->hintFinger());
  // Touches are on as soon as the request is up. With the finger they would wait for both slides,
  // about two seconds.
  EXPECT_TRUE(touchesOn(*food));
  // Longer than the 2.1 s after which a finger that was shown has its key stored, so a late store
  // would be caught too.
  game.advance(2.5);
  EXPECT_FALSE(progress::firstPlay("foodFirst"));
  EXPECT_TRUE(game.log().contains("image not found :trainGame/find_chair/find_chair_shouzhi2.png"));
}

} // namespace

namespace {

using namespace food_test;

TEST(FoodMissingArt, WithoutTheStandingAnimationTheCharactersStillComeAndEat) {
  harness::Game game(startingInScene());
  std::vector<std::string> standing;
  // The standing animations differ in length: 9 + 9 + 10 = 28 files. The first pair is spelled out
  // to give the list its type, and the others convert to it.
  for (const auto& [name, frames] : {std::pair{"zuna", 9}, {"mirel", 9}, {"quennet", 10}})
    for (int frame = 1; frame <= frames; ++frame)
      standing.push_back(std::string("trainGame/find_food/food_") + name + "/food_" + name +
                         "_standby/food_" + name + "_standby" + std::to_string(frame) + ".png");
  PackWithout pack(standing);
  auto food = startFood(game);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForTouches(game, *food) : waitForNextRequest(game, *food))
        << "question " << question;
    // The character stands still in the first picture of its sad animation.
    ASSERT_TRUE(food->standingCharacter());
    EXPECT_EQ(food->standingCharacter()->position(), kStanding);
    // The characters come in this fixed order, one for each question. The reference keeps the
    // temporary string alive to the end of the loop body.
    const std::string& name = question == 0 ? "zuna" : question == 1 ? "mirel" : "quennet";
    EXPECT_TRUE(shows(food->standingCharacter(), "trainGame/find_food/food_" + name + "/food_" +
                                                     name + "_error/food_" + name + "_error1.png"));
    const int asked = food->currentFood();
    dropFood(game, asked, kStanding);
    EXPECT_FALSE(foodOnTable(game, asked)) << "question " << question;
    EXPECT_TRUE(game.child(KemoFindFoodScene::kRightTag));
  }
  // The game ends on the same timing as with all its art in place.
  game.advance(2.7);
  EXPECT_EQ(runningClass(game), "KemoWonderfulScene");
  EXPECT_EQ(platform, 3);
  EXPECT_TRUE(game.log().contains("image not found :trainGame/find_food/food_zuna/"));
}

} // namespace
