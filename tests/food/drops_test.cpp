// Foods dropped where a child drops them: a wrong food on the character, a
// food let go anywhere else, taps on the character, a second finger and a
// touch the system takes away.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "food_support.hpp"
#include "scenes/results/kemo_wonderful_scene.hpp"

namespace {

using namespace food_test;
using testing::Contains;
using testing::Not;

// A wrong drop starts two things at once: the food's flight home, done within 0.55 s, and the sad
// animation, which ends between 1.4 s and 1.6 s. Touches come back only with the later of the two,
// so the checks below step through both ends in turn.
TEST(FoodDrops, WrongFoodMakesTheCharacterSadAndFliesBackButTouchesWaitForTheEnd) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  const int asked = food->currentFood();
  const int wrong = wrongFood(game, *food);
  // wrongFood gives 0 when no other food lies on the table. The next line would then turn 0 - 1
  // into a huge index, so the test has to stop here.
  ASSERT_NE(wrong, 0);
  // Foods are numbered from 1 and places from 0: food 3 lies at index 2.
  const engine::Vec2 place = food->tablePlaces()[static_cast<size_t>(wrong - 1)];
  const auto character = food->standingCharacter();
  // Forgets the sounds of the request, so what is heard below comes from the drop alone.
  engine::AudioEngine::instance().clearHistory();

  dropFood(game, wrong, kStanding);
  EXPECT_EQ(foodFallNum, 1);
  EXPECT_THAT(game.effectsPlayed(), Contains(kWrongSound));
  EXPECT_THAT(game.effectsPlayed(), Not(Contains(kStarSound)));
  EXPECT_FALSE(touchesOn(*food));
  // The standing character is hidden, not removed. A second node under kErrorTag plays the sad
  // animation at the same point, and the first is shown again when that node goes.
  EXPECT_FALSE(character->isVisible());
  auto sad = game.child(KemoFindFoodScene::kErrorTag);
  ASSERT_TRUE(sad);
  EXPECT_EQ(sad->position(), kStanding);
  ASSERT_TRUE(food->heldFood());
  // The food on its way back is still the held copy. The table's own node stays in the scene,
  // hidden, until the copy has landed.
  EXPECT_EQ(food->heldFood()->tag(), KemoFindFoodScene::kCopyTag + wrong);
  EXPECT_FALSE(foodOnTable(game, wrong)->isVisible());

  game.advance(0.55); // back at its place, shown again
  EXPECT_FALSE(food->heldFood());
  EXPECT_FALSE(game.child(KemoFindFoodScene::kCopyTag + wrong));
  ASSERT_TRUE(foodOnTable(game, wrong));
  EXPECT_TRUE(foodOnTable(game, wrong)->isVisible());
  EXPECT_EQ(foodOnTable(game, wrong)->position(), place);
  // The food can be seen on the table again, yet it cannot be picked while the character is still
  // sad.
  EXPECT_FALSE(touchesOn(*food));

  game.advance(0.85); // 1.4 s: still sad
  EXPECT_FALSE(touchesOn(*food));
  EXPECT_TRUE(game.child(KemoFindFoodScene::kErrorTag));
  game.advance(0.2); // 1.6 s: the sad animation is over
  EXPECT_TRUE(touchesOn(*food));
  EXPECT_TRUE(character->isVisible());
  EXPECT_FALSE(game.child(KemoFindFoodScene::kErrorTag));
  // Still the same question, still asking.
  EXPECT_EQ(food->currentFood(), asked);
  EXPECT_TRUE(game.child(KemoFindFoodScene::kRequestTag));
  EXPECT_EQ(foodFallNum, 1);
}

// No sad animation plays here, so touches return together with the food, about a second sooner
// than after a wrong drop on the character.
TEST(FoodDrops, FoodLetGoAwayFromTheCharacterGoesHomeAndCountsNothing) {
  // The asked food too: only the character eats it.
  for (bool theAskedOne : {false, true}) {
    SCOPED_TRACE(theAskedOne ? "asked food" : "other food");
    harness::Game game(startingInScene());
    auto food = startFood(game);
    ASSERT_TRUE(waitForTouches(game, *food));
    const int picked = theAskedOne ? food->currentFood() : wrongFood(game, *food);
    const engine::Vec2 place = food->tablePlaces()[static_cast<size_t>(picked - 1)];
    engine::AudioEngine::instance().clearHistory();

    dropFood(game, picked, kNowhere);
    EXPECT_FALSE(touchesOn(*food));
    EXPECT_EQ(foodFallNum, 0);
    // With the history cleared just before the drag, this means that neither the pick, the drop
    // nor a verdict made a sound.
    EXPECT_TRUE(game.effectsPlayed().empty());
    EXPECT_FALSE(game.child(KemoFindFoodScene::kErrorTag));
    EXPECT_FALSE(game.child(KemoFindFoodScene::kRightTag));
    ASSERT_TRUE(food->heldFood());

    // The two steps close in on the landing: still flying at 0.4 s, home by 0.4 + 0.15 = 0.55 s.
    game.advance(0.4); // on its way back
    EXPECT_FALSE(touchesOn(*food));
    EXPECT_FALSE(foodOnTable(game, picked)->isVisible());
    game.advance(0.15); // home
    EXPECT_TRUE(touchesOn(*food));
    EXPECT_FALSE(food->heldFood());
    EXPECT_TRUE(foodOnTable(game, picked)->isVisible());
    EXPECT_EQ(foodOnTable(game, picked)->position(), place);
    EXPECT_TRUE(food->standingCharacter()->isVisible());
    // Of the three foods of a game one is being asked and two wait. Still two means that the asked
    // food, dropped elsewhere, did not move the game on.
    EXPECT_EQ(food->foodsToAsk().size(), 2u);
  }
}

TEST(FoodDrops, PickedFoodLeavesTheTableForACopyThatFollowsTheFinger) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  const int picked = wrongFood(game, *food);
  // Keeps the table's node itself, so the last check proves that the same node is shown again and
  // not a new one.
  auto onTable = foodOnTable(game, picked);
  const engine::Vec2 place = onTable->position();

  // Picked near its corner: the box, not only the middle, counts.
  game.touchBegan(place.x - 65, place.y + 55);
  // The finger is 65 to the left of the food's middle and 55 higher in y, and still picks it.
  EXPECT_FALSE(onTable->isVisible());
  auto copy = food->heldFood();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->tag(), KemoFindFoodScene::kCopyTag + picked);
  // The copy first appears exactly over the food, not under the finger.
  EXPECT_EQ(copy->position(), place);
  EXPECT_EQ(copy->localZOrder(), 10);
  EXPECT_TRUE(shows(copy, foodPicture(picked)));
  game.touchMoved(700, 200);
  // From the first move the copy's middle sits at the finger. Had the distance of the pick been
  // kept, it would be at (765, 145) instead.
  EXPECT_EQ(copy->position(), engine::Vec2(700, 200));
  EXPECT_EQ(onTable->position(), place);
  game.touchEnded(700, 200);
  // A wrong food flies home from the character as well as from elsewhere, within 0.55 s, so the
  // wait holds wherever it was let go.
  game.advance(0.6);
  EXPECT_TRUE(onTable->isVisible());
}

TEST(FoodDrops, TouchesThatPickNoFoodChangeNothing) {
  // The last point lies in the gap between four places: at least 72 away in x and 84 in y from the
  // middle of each.
  const engine::Vec2 empty[] = {kNowhere, {1000, 700}, {540, 400}};
  for (const engine::Vec2 at : empty) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    harness::Game game(startingInScene());
    auto food = startFood(game);
    ASSERT_TRUE(waitForTouches(game, *food));
    engine::AudioEngine::instance().clearHistory();
    // The drag ends where a wrong food would count, so only the missing pick keeps the count at 0.
    game.drag(at, kStanding, 6); // even dragged over the character
    EXPECT_TRUE(touchesOn(*food));
    EXPECT_FALSE(food->heldFood());
    EXPECT_EQ(foodFallNum, 0);
    EXPECT_THAT(game.effectsPlayed(), Not(Contains(kWrongSound)));
    for (int k = 1; k <= 6; ++k) EXPECT_TRUE(foodOnTable(game, k)->isVisible());
  }
}

// The cases make 1, 3 and 3 wrong drops, and all end with two stars and 50 in moneySum: the first
// mistake costs the star and further ones take no more.
TEST(FoodDrops, WrongDropsCountOnceEachAndCostAStar) {
  struct Case {
    std::vector<int> wrongPerQuestion;
  };
  const Case cases[] = {{{1, 0, 0}}, {{0, 2, 1}}, {{3, 0, 0}}};
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::PrintToString(each.wrongPerQuestion));
    harness::Game game(startingInScene());
    auto food = startFood(game);
    int expected = 0;
    for (int question = 0; question < 3; ++question) {
      // From the second question on, the old request picture has to go first, or it would be taken
      // for the new one.
      ASSERT_TRUE(question == 0 ? waitForTouches(game, *food) : waitForNextRequest(game, *food));
      for (int wrong = 0; wrong < each.wrongPerQuestion[static_cast<size_t>(question)]; ++wrong) {
        dropFood(game, wrongFood(game, *food), kStanding);
        EXPECT_EQ(foodFallNum, ++expected);
        // The next drag would pick nothing while touches are off. Two seconds leave room for the
        // sad animation, which is over by 1.6 s.
        ASSERT_TRUE(waitForTouches(game, *food, 2));
      }
      dropFood(game, food->currentFood(), kStanding);
    }
    // After the last right food the character walks off before the result comes; 2.7 s is enough
    // for that.
    game.advance(2.7);
    ASSERT_EQ(runningClass(game), "KemoWonderfulScene");
    EXPECT_EQ(foodFallNum, expected);
    EXPECT_EQ(game.layer<KemoWonderfulScene>()->starCount(), 2);
    EXPECT_EQ(moneySum, 50);
    // startFood set it to 2, so finishing the game moved it on by one.
    EXPECT_EQ(platform, 3);
  }
}

TEST(FoodDrops, TapOnTheCharacterAsksAgainInTheLanguageOfTheQuestion) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForTouches(game, *food) : waitForNextRequest(game, *food));
    const std::string voice =
        KemoFindFoodScene::voiceOf(food->currentFood(), food->askedInChinese());
    engine::AudioEngine::instance().clearHistory();
    game.tap(kStanding.x, kStanding.y + 100);
    // Exactly two requests are expected, and the test stops otherwise because both are read by
    // index below.
    ASSERT_EQ(game.audio().size(), 2u) << "question " << question;
    // The clip is unloaded before it is played again, and both requests must name the same file.
    EXPECT_EQ(game.audio()[0].kind, engine::AudioRequest::Kind::UnloadEffect);
    EXPECT_EQ(game.audio()[0].path, voice);
    EXPECT_EQ(game.audio()[1].kind, engine::AudioRequest::Kind::PlayEffect);
    EXPECT_EQ(game.audio()[1].path, voice);
    EXPECT_TRUE(touchesOn(*food));
    dropFood(game, food->currentFood(), kStanding);
  }
}

TEST(FoodDrops, LanguageIsDrawnAnewForEveryQuestion) {
  // A game whose first two questions come in different languages: the first
  // request comes in the 3rd second, and a child who takes a second over it
  // hears the second request in the 8th. (The coin follows the second modulo
  // 4, so seconds 3 and 7 would always agree.)
  int64_t base = kBase;
  while (languageDrawnAt(base + 3) == languageDrawnAt(base + 8) && base < kBase + 8) ++base;
  // kBase is a multiple of 4, and seconds that leave 0 or 1 draw 0 while those that leave 2 or 3
  // draw 1. So second 3 draws Chinese, second 8 draws the other language, and the loop above need
  // not move base.
  ASSERT_NE(languageDrawnAt(base + 3), languageDrawnAt(base + 8));
  harness::Game game(startingInScene(base));
  auto food = startFood(game);
  std::vector<bool> languages;
  for (int question = 0; question < 3; ++question) {
    ASSERT_TRUE(question == 0 ? waitForRequestPicture(game) : waitForNextRequest(game, *food));
    const double askedAt = game.now();
    // Clear of a turn of the calendar second, so the second is known.
    ASSERT_GT(askedAt - std::floor(askedAt), 0.05);
    // Near a whole second the draw and this reading could fall on different sides of it, and the
    // expected coin would be the wrong one.
    ASSERT_LT(askedAt - std::floor(askedAt), 0.95);
    // The cast drops the fraction: a request at 3.2 s is checked against the coin of base + 3.
    const bool chinese = languageDrawnAt(base + static_cast<int64_t>(askedAt)) == 1;
    EXPECT_EQ(food->askedInChinese(), chinese) << "question " << question;
    EXPECT_TRUE(shows(game.child(KemoFindFoodScene::kRequestTag),
                      requestPicture(food->currentFood(), chinese)));
    EXPECT_THAT(game.effectsPlayed(),
                Contains(KemoFindFoodScene::voiceOf(food->currentFood(), chinese)));
    languages.push_back(chinese);
    ASSERT_TRUE(waitForTouches(game, *food));
    // The child's pauses keep every request clear of a turn of the second.
    const double pause[] = {1.2, 0.4, 0};
    // A pause before the drop delays the next request, not the current one. The last is 0 because
    // no request follows.
    game.advance(pause[question]);
    dropFood(game, food->currentFood(), kStanding);
  }
  // Guards against a scene that draws once and keeps the language for the whole game.
  EXPECT_NE(languages[0], languages[1]);
}

TEST(FoodDrops, SecondFingerLeavesTheHeldFoodInTheFirstHand) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  const int asked = food->currentFood();
  const int other = wrongFood(game, *food);
  const engine::Vec2 askedAt = harness::Game::centreOf(*foodOnTable(game, asked));
  const engine::Vec2 otherAt = harness::Game::centreOf(*foodOnTable(game, other));
  // The runner takes a finger's id with each touch, which is needed to tell finger 0 from finger
  // 1.
  auto& runner = game.runner();

  runner.touchBegan(askedAt, 0);
  game.frame();
  const auto held = food->heldFood();
  ASSERT_TRUE(held);
  runner.touchBegan(otherAt, 1); // a palm on another food
  game.frame();
  runner.touchMoved({otherAt.x + 40, otherAt.y}, 1);
  game.frame();
  // It is the very same copy as before, so the second finger neither replaced it nor started one
  // of its own.
  EXPECT_EQ(food->heldFood(), held);
  EXPECT_TRUE(foodOnTable(game, other)->isVisible());
  EXPECT_EQ(game.child(KemoFindFoodScene::kCopyTag + other), nullptr);
  runner.touchEnded(kStanding, 1); // lifted over the character: not a drop
  game.frame();
  EXPECT_EQ(food->heldFood(), held);
  EXPECT_FALSE(game.child(KemoFindFoodScene::kErrorTag));

  runner.touchMoved(kStanding, 0);
  game.frame();
  // The first finger still leads the food after the second has come and gone.
  EXPECT_EQ(held->position(), kStanding);
  runner.touchEnded(kStanding, 0);
  game.frame();
  // An eaten food is removed from the table, unlike a food in flight, which is only hidden.
  EXPECT_FALSE(foodOnTable(game, asked));
  EXPECT_TRUE(game.child(KemoFindFoodScene::kRightTag));
  EXPECT_EQ(foodFallNum, 0);
}

// The asked food is held right over the character, so a cancelled touch handled like a release
// would feed it and show kRightTag.
TEST(FoodDrops, TouchTakenAwayMidDragSendsTheFoodHome) {
  harness::Game game(startingInScene());
  auto food = startFood(game);
  ASSERT_TRUE(waitForTouches(game, *food));
  const int picked = food->currentFood();
  const engine::Vec2 place = food->tablePlaces()[static_cast<size_t>(picked - 1)];
  game.touchBegan(place.x, place.y);
  game.touchMoved(kStanding.x, kStanding.y);
  engine::Touch taken;
  taken.id = 0;
  taken.location = kStanding;
  taken.previousLocation = kStanding;
  taken.startLocation = place;
  // The cancel goes straight to the dispatcher, with the touch filled in by hand.
  engine::Director::instance().eventDispatcher().dispatchTouchCancelled(taken);
  game.frame();
  EXPECT_FALSE(touchesOn(*food));
  EXPECT_EQ(foodFallNum, 0);
  EXPECT_FALSE(game.child(KemoFindFoodScene::kRightTag));
  // The way home takes no longer than after a missed drop, and touches return with it.
  game.advance(0.55);
  EXPECT_TRUE(touchesOn(*food));
  EXPECT_FALSE(food->heldFood());
  ASSERT_TRUE(foodOnTable(game, picked));
  EXPECT_TRUE(foodOnTable(game, picked)->isVisible());
  EXPECT_EQ(foodOnTable(game, picked)->position(), place);
}

} // namespace
