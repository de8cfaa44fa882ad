// Every answer a child gives, right or wrong, lands in the learning record
// with what was asked, what was given, the try, the hint and the time taken:
// each game played through real taps and drags.

#include <gtest/gtest.h>

#include "energy/energy_support.hpp"
#include "food/food_support.hpp"
#include "luggage/luggage_support.hpp"
#include "puzzle/puzzle_support.hpp"
#include "seat/seat_support.hpp"
#include "store/learning_record.hpp"
#include "store/settings.hpp"

namespace {

using learning::Answer;

// One sum is answered twice, wrong and then right, and must leave two records that share the
// question but differ in the try, the hint and the time. The expected texts are built from the sum
// read off the screen, so no fixed numbers are needed.
TEST(RecordedAnswers, EnergyKeepsTheSumTheTypedAnswersTheHintAndTheTime) {
  using namespace energy_test;
  // A first sum whose units pass ten.
  const int64_t base = calendarBaseWhere([](const Question& q) {
    // 27 + 15 would do: 7 + 5 = 12 carries, and the answer is 42. An answer below 99 leaves room
    // for the wrong one, a unit higher, to stay within two digits.
    return !q.difference && q.first % 10 + q.second % 10 >= 10 && q.answer() < 99;
  });
  harness::Game game(startingInScene(base));
  progress::setShouFirst("energyFirst");
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  const Question question = questionOnScreen(game);
  // These two seconds of thinking, on top of the wait for touches, make up the time expected in
  // the first record.
  game.advance(2);
  typeNumber(game, question.answer() + 1);
  press(game, kConfirm);
  game.advance(1);
  // A look at the answer, then the right one.
  game.touchBegan(kHintX, kHintY);
  game.touchEnded(kHintX, kHintY);
  typeNumber(game, question.answer());
  press(game, kConfirm);

  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 2u);
  const std::string sum = std::to_string(question.first) + "+" + std::to_string(question.second);
  // A wrong answer leaves the question standing, so both records hold the same sum, the same
  // expected answer and the day of the calendar base.
  for (const Answer& answer : kept) {
    EXPECT_EQ(answer.game, "energy");
    EXPECT_EQ(answer.asked, sum);
    EXPECT_EQ(answer.expected, std::to_string(question.answer()));
    EXPECT_EQ(answer.detail, "carry");
    EXPECT_EQ(answer.day, learning::localDay(base));
  }
  EXPECT_EQ(kept[0].given, std::to_string(question.answer() + 1));
  EXPECT_FALSE(kept[0].right);
  EXPECT_TRUE(kept[0].firstTry);
  EXPECT_FALSE(kept[0].hintUsed);
  // The taps on the pad take a few frames of their own.
  EXPECT_NEAR(kept[0].seconds, 2 + kTouchesOn, 0.2);
  EXPECT_EQ(kept[1].given, std::to_string(question.answer()));
  EXPECT_TRUE(kept[1].right);
  EXPECT_FALSE(kept[1].firstTry);
  // The hint was touched between the two answers, so it marks the second record and leaves the
  // first as it was.
  EXPECT_TRUE(kept[1].hintUsed);
  // The time runs from the question, not from the previous answer: counted afresh, the second
  // would be little more than the one second waited and so below the first.
  EXPECT_GT(kept[1].seconds, kept[0].seconds);
}

TEST(RecordedAnswers, AConfirmWithNothingTypedIsNoAnswer) {
  using namespace energy_test;
  harness::Game game(startingInScene());
  progress::setShouFirst("energyFirst");
  game.start(KemoEnergyScene::createScene());
  game.advance(kTouchesOn);
  // An empty confirm leaves no record, and neither does repeating it.
  press(game, kConfirm);
  press(game, kConfirm);
  EXPECT_TRUE(learning::keptAnswers().empty());
}

TEST(RecordedAnswers, LuggageKeepsTheColourAskedAndTheBagGiven) {
  using namespace luggage_test;
  harness::Game game(startingInScene(calendarBaseAsking(4))); // blue first
  auto bag = startLuggage(game);
  ASSERT_TRUE(waitForRequest(game, *bag));
  auto wrong = wrongBag(game);
  ASSERT_TRUE(wrong);
  dropOnCharacter(game, *wrong);
  // The same colour is asked again after a wrong bag, and the right bag is looked up once that
  // request is out.
  ASSERT_TRUE(waitForRequest(game, *bag));
  dropOnCharacter(game, *rightBag(game));

  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].game, "luggage");
  EXPECT_EQ(kept[0].asked, "blue");
  EXPECT_NE(kept[0].given, "blue");
  // Being different from blue is not enough, since an empty name would pass that check too.
  EXPECT_FALSE(kept[0].given.empty());
  EXPECT_FALSE(kept[0].right);
  EXPECT_TRUE(kept[0].firstTry);
  EXPECT_EQ(kept[1].asked, "blue");
  EXPECT_EQ(kept[1].given, "blue");
  EXPECT_TRUE(kept[1].right);
  EXPECT_FALSE(kept[1].firstTry);
  EXPECT_FALSE(kept[1].hintUsed);
}

// The finger of a first play is the game's own showing, not the child asking for help.
TEST(RecordedAnswers, TheFirstPlayFingerIsKeptApartFromTheChildsHint) {
  using namespace luggage_test;
  harness::Game game(startingInScene());
  // The single drop below gives one record, where the finger shown and the hint asked for are
  // separate flags.
  auto bag = startLuggage(game, /*firstPlay=*/true);
  ASSERT_TRUE(waitForRequest(game, *bag));
  game.advance(2.2); // the finger's two passes
  dropOnCharacter(game, *rightBag(game));
  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_FALSE(kept[0].hintUsed);
  EXPECT_TRUE(kept[0].fingerShown);
  EXPECT_TRUE(kept[0].right);
}

TEST(RecordedAnswers, SeatKeepsTheSumAndTheSeatTheChildChose) {
  using namespace seat_test;
  harness::Game game(startingOn(kAnyBase));
  progress::setShouFirst("chairFirst");
  auto scene = startAsked(game);
  ASSERT_TRUE(scene);
  // The sum is read before any passenger is carried, while the question to be recorded is still
  // the one on screen.
  const ShownSum sum = sumShown(game);
  const int wrong = wrongSeat(*scene);
  carryPassengerTo(game, seatOf(game, wrong));
  game.advance(0.6); // the passenger walks home
  answerRight(game);

  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].game, "seat");
  EXPECT_EQ(kept[0].asked, std::to_string(sum.first) + "+" + std::to_string(sum.second));
  EXPECT_EQ(kept[0].expected, std::to_string(sum.first + sum.second));
  EXPECT_EQ(kept[0].given, std::to_string(wrong));
  EXPECT_FALSE(kept[0].right);
  EXPECT_EQ(kept[1].given, std::to_string(sum.first + sum.second));
  EXPECT_TRUE(kept[1].right);
  EXPECT_FALSE(kept[1].firstTry);
}

// The language of the request follows the parent's choice and goes into the record.
TEST(RecordedAnswers, FoodKeepsTheFoodItsLanguageAndTheFoodGiven) {
  using namespace food_test;
  struct Case {
    settings::FoodLanguage language;
    // An empty text skips the fixed check below; the record is still compared with the language
    // the scene reports.
    const char* expected; // "" follows the game's own draw
  };
  const Case cases[] = {{settings::FoodLanguage::English, "en"},
                        {settings::FoodLanguage::Chinese, "zh"},
                        {settings::FoodLanguage::Both, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(settings::foodLanguageName(c.language));
    // A new game for each language keeps the count at two answers per case.
    harness::Game game(startingInScene());
    // The choice is saved before the food game starts, so its first request already follows it.
    ASSERT_TRUE(settings::save({.foodLanguage = c.language}));
    auto food = startFood(game);
    ASSERT_TRUE(waitForTouches(game, *food));
    const int asked = food->currentFood();
    const int wrong = wrongFood(game, *food);
    dropFood(game, wrong, kStanding);
    // The wrong food does not change the request, so the food noted earlier is now the right one
    // to drop.
    ASSERT_TRUE(waitForTouches(game, *food));
    dropFood(game, asked, kStanding);

    const auto kept = learning::keptAnswers();
    ASSERT_EQ(kept.size(), 2u);
    const std::string language = food->askedInChinese() ? "zh" : "en";
    if (*c.expected) {
      EXPECT_EQ(language, c.expected);
    }
    const char* const names[] = {"apple", "banana", "bread", "carrot", "cake", "milk"};
    EXPECT_EQ(kept[0].game, "food");
    // Foods are numbered from 1 and the names from 0: food 3 is names[2], bread.
    EXPECT_EQ(kept[0].asked, names[asked - 1]);
    EXPECT_EQ(kept[0].given, names[wrong - 1]);
    EXPECT_EQ(kept[0].detail, language);
    EXPECT_FALSE(kept[0].right);
    EXPECT_EQ(kept[1].given, names[asked - 1]);
    EXPECT_TRUE(kept[1].right);
  }
}

TEST(RecordedAnswers, APuzzleKeepsItsPictureSwapsTimeAndTheLookAtThePicture) {
  using namespace puzzle_test;
  Round round;
  round.pressStart();
  round.game.advance(3);
  // A look at the whole picture, then back to the board.
  round.game.tap(kHint.x, kHint.y);
  round.pressStart();
  // The number of drops comes from the solving itself, so the record can be checked for any
  // starting board: 7 drops must read "7 swaps".
  const int drops = round.solve();
  ASSERT_GT(drops, 0);

  const auto kept = learning::keptAnswers();
  // The whole puzzle is one answer, however many swaps it took.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].game, "puzzle");
  EXPECT_EQ(kept[0].asked, round.scene->chosenPictureName());
  EXPECT_TRUE(kept[0].right);
  EXPECT_TRUE(kept[0].hintUsed);
  EXPECT_EQ(kept[0].detail, std::to_string(drops) + " swaps");
  // The three seconds before the look already count, and solving the board adds to them.
  EXPECT_GT(kept[0].seconds, 3);
}

} // namespace
