// "Follow my child" on records made up for the purpose, in calendar seconds: which sum
// comes back and when, how the range follows the child, and the reasons given for both.

#include "store/practice.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>

#include "store_fixture.hpp"

namespace {

using learning::Answer;
using practice::Sum;
using testing::HasSubstr;

constexpr int64_t kDay = 24 * 3600;
// The tests count from fixed seconds instead of the clock, so the gaps between answers, and
// wording such as "last yesterday", come out the same on each run.
constexpr int64_t kMonday = 1'800'000'000;

// One answer to an energy question; `firstTry` false for a second go at the same question.
Answer sumAnswer(const std::string& asked, int given, int64_t when, bool firstTry = true,
                 double seconds = 4) {
  // The expected answer and `right` are worked out from the text itself. A text that parseSum
  // refuses gives an expected "0" and counts as wrong, whatever was given.
  const auto sum = practice::parseSum(asked);
  Answer answer;
  answer.game = "energy";
  answer.asked = asked;
  answer.expected = std::to_string(sum ? sum->answer() : 0);
  answer.given = std::to_string(given);
  answer.right = sum && given == sum->answer();
  answer.firstTry = firstTry;
  answer.seconds = seconds;
  answer.when = when;
  return answer;
}

// Ten questions answered at once, `right` of them right, answers up to `upTo`.
std::vector<Answer> recentQuestions(int right, int upTo, int64_t when) {
  std::vector<Answer> record;
  // With upTo 20 this writes 19+1, 18+1 and so on down to 10+1, one second apart, the right
  // answers first and the wrong ones one too high. upTo must be at least 10, or the last answers
  // would fall below 1.
  for (int i = 0; i < 10; ++i) {
    const int answer = upTo - i;
    const std::string asked = std::to_string(answer - 1) + "+1";
    record.push_back(sumAnswer(asked, i < right ? answer : answer + 1, when + i));
  }
  return record;
}

TEST(Practice, SumsAreReadAsTheRecordWritesThem) {
  struct Case {
    const char* text;
    std::optional<Sum> sum;
  };
  // The middle field of Sum is true for a minus. What cannot be read gives nullopt, not a sum of
  // zeros: half a sum, another operator, a four-digit number, or a colour from another game.
  const Case cases[] = {
      {"7+5", Sum{7, false, 5}}, {"12-4", Sum{12, true, 4}}, {"0+9", Sum{0, false, 9}},
      {"", std::nullopt},        {"7+", std::nullopt},       {"+5", std::nullopt},
      {"a+b", std::nullopt},     {"7*5", std::nullopt},      {"1000+1", std::nullopt},
      {"red", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(practice::parseSum(c.text), c.sum) << c.text;
  EXPECT_EQ((Sum{12, true, 4}).text(), "12-4");
}

TEST(Practice, ASumWrongInAnEarlierJourneyComesBackAsOneOfThree) {
  // 7+5 goes wrong at first try on two days and is put right five seconds later each time. Those
  // second goes must not count as right answers since: one right answer brings a one-day wait, and
  // `now` is five seconds short of a day after the last of them.
  const std::vector<Answer> record = {
      sumAnswer("7+5", 11, kMonday), sumAnswer("7+5", 12, kMonday + 5, false),
      sumAnswer("3+4", 7, kMonday + 20), sumAnswer("7+5", 13, kMonday + 2 * kDay),
      sumAnswer("7+5", 12, kMonday + 2 * kDay + 5, false)};
  const int64_t now = kMonday + 3 * kDay;
  const practice::EnergyPlan plan = practice::planEnergy(record, now - 600, now, 7);
  ASSERT_EQ(plan.questions.size(), 3u);
  int cameBack = 0;
  std::vector<int> answers;
  for (const practice::Choice& choice : plan.questions) {
    answers.push_back(choice.sum.answer());
    // The first number is checked as well as the answer, because in a minus it is the larger one:
    // 25-6 gives 19 but would still show a number beyond 20.
    if (!choice.cameBack) {
      EXPECT_GE(choice.sum.answer(), 1);
      EXPECT_LE(choice.sum.answer(), plan.upTo);
      EXPECT_LE(choice.sum.first, plan.upTo);
      EXPECT_EQ(choice.why, plan.rangeWhy);
      continue;
    }
    ++cameBack;
    EXPECT_EQ(choice.sum, (Sum{7, false, 5}));
    EXPECT_EQ(choice.why, "7 + 5 came back: wrong twice, last yesterday");
  }
  EXPECT_EQ(cameBack, 1);
  // adjacent_find compares neighbours only, so the answers are sorted first to bring equal ones
  // together.
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(std::adjacent_find(answers.begin(), answers.end()), answers.end()) << "answers repeat";
  // 3 + 4 was right at once: it has nothing to come back for.
  EXPECT_EQ(practice::troubles(record, now).size(), 1u);
}

TEST(Practice, NothingComesBackInTheJourneyItWentWrongIn) {
  // The wrong answer falls 60 seconds after the journey's start and 120 before `now`, so it is in
  // the past but still belongs to the journey being played.
  const std::vector<Answer> record = {sumAnswer("7+5", 11, kMonday)};
  // The journey began before the wrong answer: it waits for the next one.
  for (const practice::Choice& choice :
       practice::planEnergy(record, kMonday - 60, kMonday + 120, 3).questions)
    EXPECT_FALSE(choice.cameBack);
  // The next journey, even the same day.
  EXPECT_EQ(practice::troubles(record, kMonday + 300).size(), 1u);
}

// Each right answer since it went wrong puts a sum further off; four and it is learnt.
TEST(Practice, EachRightAnswerSinceSpacesItOut) {
  struct Case {
    int rightsSince;
    std::optional<int64_t> wait; // after its last answer; none: learnt
  };
  // The wait grows from none to one, three and seven days. After the fourth right answer there is
  // no wait to measure, as the sum does not return.
  const Case cases[] = {{0, 0}, {1, kDay}, {2, 3 * kDay}, {3, 7 * kDay}, {4, std::nullopt}};
  for (const Case& c : cases) {
    std::vector<Answer> record = {sumAnswer("9+8", 16, kMonday)};
    int64_t last = kMonday;
    // Right answers lie ten days apart, longer than the longest wait in the table, so each comes
    // when the sum was already due. `last` ends on the newest answer, from which the wait is
    // measured.
    for (int i = 1; i <= c.rightsSince; ++i) {
      last = kMonday + i * 10 * kDay;
      record.push_back(sumAnswer("9+8", 17, last));
    }
    auto comesBack = [&](int64_t now) {
      // `now` is also passed as the journey's start, so the whole record lies before this journey
      // and only the spacing decides.
      for (const practice::Choice& choice : practice::planEnergy(record, now, now, 1).questions)
        if (choice.cameBack) return true;
      return false;
    };
    // For a learnt sum a moment a full year later stands in for "not again".
    if (!c.wait) {
      EXPECT_FALSE(comesBack(last + 365 * kDay)) << c.rightsSince;
      continue;
    }
    // Both sides of the limit are tried: for one day, 86399 seconds is too early and 86401 is due.
    // With no wait there is no early side, since a second before would precede the wrong answer
    // itself.
    if (*c.wait > 0) {
      EXPECT_FALSE(comesBack(last + *c.wait - 1)) << c.rightsSince;
    }
    EXPECT_TRUE(comesBack(last + *c.wait + 1)) << c.rightsSince;
  }
}

TEST(Practice, ASlowRightAnswerComesBackToo) {
  // The answer is right at first try, so only its 19.5 seconds can bring it back. The reason shows
  // 19: the fraction is cut off, not rounded.
  const std::vector<Answer> record = {sumAnswer("14-6", 8, kMonday, true, 19.5)};
  const auto plan = practice::planEnergy(record, kMonday + 9 * kDay, kMonday + 9 * kDay, 5);
  const auto back = std::find_if(plan.questions.begin(), plan.questions.end(),
                                 [](const practice::Choice& choice) { return choice.cameBack; });
  // This has to stop the test when nothing came back, because the next line reads through the
  // iterator.
  ASSERT_NE(back, plan.questions.end());
  EXPECT_EQ(back->why, "14 - 6 came back: slow (19 s) last week");
}

TEST(Practice, TheRangeFollowsHowOftenTheChildIsRightAtOnce) {
  struct Case {
    int right, upTo, expected;
    const char* why;
  };
  // Nine or ten right move the range up a step, seven or eight hold it, and six or fewer move it
  // down, as from 20 to 50 or to 10. At the ends, 10 and 99, it stays put. rangeFor is not told
  // the present range: it has only the record to take it from.
  const Case cases[] = {
      {10, 20, 50, "10 of the last 10 right at once: sums up to 50"},
      {9, 20, 50, "9 of the last 10 right at once: sums up to 50"},
      {8, 20, 20, "8 of the last 10 right at once: sums stay at 20"},
      {7, 20, 20, "7 of the last 10 right at once: sums stay at 20"},
      {6, 20, 10, "6 of the last 10 right at once: sums down to 10"},
      {2, 10, 10, "2 of the last 10 right at once: sums stay at 10"},
      {10, 99, 99, "10 of the last 10 right at once: sums stay at 99"},
      {3, 99, 50, "3 of the last 10 right at once: sums down to 50"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(practice::rangeFor(recentQuestions(c.right, c.upTo, kMonday), &why), c.expected)
        << c.why;
    EXPECT_EQ(why, c.why);
  }
  std::string why;
  EXPECT_EQ(practice::rangeFor({}, &why), 20);
  EXPECT_EQ(why, "sums up to 20 to begin with");
  // Only first answers count: the second go at a question says nothing of the range.
  std::vector<Answer> record = recentQuestions(10, 20, kMonday);
  // These ten are newer and all wrong. Were they counted, the last ten would read 0 right and the
  // range would not rise to 50.
  for (int i = 0; i < 10; ++i) record.push_back(sumAnswer("5+5", 11, kMonday + 100 + i, false));
  EXPECT_EQ(practice::rangeFor(record, nullptr), 50);
}

TEST(Practice, TheParentsRangeHoldsEverySumShown) {
  std::vector<Answer> record = recentQuestions(10, 20, kMonday);
  record.push_back(sumAnswer("15+18", 30, kMonday + 100));
  record.push_back(sumAnswer("4+3", 6, kMonday + 200));
  const int64_t now = kMonday + kDay;
  // The last argument is the parents' range. It caps both the new sums and those that come back,
  // whatever the record would allow.
  const practice::EnergyPlan plan = practice::planEnergy(record, now, now, 4, 10);
  EXPECT_EQ(plan.upTo, 10);
  EXPECT_THAT(plan.rangeWhy, HasSubstr("held at 10 by the parents' range"));
  int cameBack = 0;
  for (const practice::Choice& choice : plan.questions) {
    // The larger of the two is the biggest number shown: the answer in a plus, the first number in
    // a minus. 14-6 gives 8 but would not fit a range of 10.
    EXPECT_LE(std::max(choice.sum.first, choice.sum.answer()), 10) << choice.sum.text();
    if (choice.cameBack) {
      ++cameBack;
      // 15 + 18 waits: the range does not reach it. 4 + 3 fits.
      EXPECT_EQ(choice.sum, (Sum{4, false, 3}));
    }
  }
  // Without this count the loop would also pass if no sum came back at all.
  EXPECT_EQ(cameBack, 1);
}

// Records the game never writes (an edited file, another build): nothing of them may reach
// the pad as a sum the child cannot answer, and no reason may show a time nobody took.
TEST(Practice, AHostileRecordNeverGivesASumThePadCannotAnswer) {
  struct Case {
    const char* what;
    Answer answer;
  };
  const int64_t now = kMonday + 9 * kDay;
  // Each answer is a wrong first try, so each would be a candidate to come back. The two extreme
  // times test the reckoning of age: a plain `now - when` overflows for INT64_MIN.
  const Case cases[] = {
      {"an answer of 0", sumAnswer("0+0", 1, kMonday)},
      {"a difference to 0", sumAnswer("3-3", 1, kMonday)},
      {"numbers beyond the pad", sumAnswer("999+999", 1, kMonday)},
      {"an answer beyond the pad", sumAnswer("60+60", 1, kMonday)},
      {"a difference below 0", sumAnswer("2-9", 1, kMonday)},
      {"the earliest second there is", sumAnswer("7+5", 11, INT64_MIN)},
      {"the last second there is", sumAnswer("7+5", 11, INT64_MAX)},
  };
  for (const Case& c : cases) {
    const practice::EnergyPlan plan = practice::planEnergy({c.answer}, now, now, 3);
    // A refused sum must not leave a gap: the plan still holds three questions.
    ASSERT_EQ(plan.questions.size(), 3u) << c.what;
    for (const practice::Choice& choice : plan.questions) {
      const Sum& sum = choice.sum;
      EXPECT_GE(sum.answer(), 1) << c.what << ": " << sum.text();
      EXPECT_LE(sum.answer(), 99) << c.what << ": " << sum.text();
      EXPECT_LE(sum.first, 99) << c.what << ": " << sum.text();
      EXPECT_LE(sum.second, 99) << c.what << ": " << sum.text();
    }
  }
  // A sum that fits is still asked again when only its time is odd.
  const auto plan = practice::planEnergy({sumAnswer("7+5", 11, INT64_MIN)}, now, now, 3);
  // 7+5 has an answer of 12, which the pad can take, so an odd time alone does not drop it.
  EXPECT_TRUE(std::any_of(plan.questions.begin(), plan.questions.end(),
                          [](const practice::Choice& choice) { return choice.cameBack; }));
}

TEST(Practice, ImpossibleSecondsAreNotKnownAndNeverShown) {
  struct Case {
    double seconds;
    bool comesBack;
  };
  // Each answer is right at first try, so only slowness could bring it back. NaN compares false
  // with everything, and turning NaN, infinity or 1e300 into a whole number is undefined in C++,
  // so such values must be dropped before they are compared or shown.
  const Case cases[] = {{1e300, false},
                        {-5, false},
                        {std::numeric_limits<double>::quiet_NaN(), false},
                        {std::numeric_limits<double>::infinity(), false},
                        {20, true}};
  const int64_t now = kMonday + 9 * kDay;
  for (const Case& c : cases) {
    const auto plan =
        practice::planEnergy({sumAnswer("14-6", 8, kMonday, true, c.seconds)}, now, now, 5);
    const auto back = std::find_if(plan.questions.begin(), plan.questions.end(),
                                   [](const practice::Choice& choice) { return choice.cameBack; });
    EXPECT_EQ(back != plan.questions.end(), c.comesBack) << c.seconds;
    if (back != plan.questions.end()) {
      EXPECT_EQ(back->why, "14 - 6 came back: slow (20 s) last week");
    }
  }
}

TEST(Practice, TheRangeIsJudgedOnlyOnSumsThePadCanAnswer) {
  // Ten right answers to sums of the pad, and a newer flood of sums it cannot ask.
  std::vector<Answer> record = recentQuestions(10, 20, kMonday);
  // The flood is newer than the ten good answers, so the range must look past it to find its last
  // ten. The expected text of twenty nines is too large for a 64-bit integer, so reading it as a
  // number must not fail the call.
  for (int i = 0; i < 10; ++i) {
    Answer odd = sumAnswer("999+999", 1998, kMonday + 100 + i);
    odd.expected = "99999999999999999999";
    record.push_back(odd);
  }
  std::string why;
  EXPECT_EQ(practice::rangeFor(record, &why), 50);
  EXPECT_EQ(why, "10 of the last 10 right at once: sums up to 50");
}

// For games where the thing asked is itself the right answer, so `expected` repeats `asked`. Every
// answer made here is a first try.
Answer mixUp(const char* game, const char* asked, const char* given, int64_t when) {
  Answer answer;
  answer.game = game;
  answer.asked = asked;
  answer.expected = asked;
  answer.given = given;
  // One side must be a std::string: comparing two `const char*` would compare addresses, not
  // letters.
  answer.right = std::string(asked) == given;
  answer.firstTry = true;
  answer.when = when;
  return answer;
}

TEST(Practice, TheColourMixedUpMostBeforeIsAskedAgain) {
  const std::vector<std::string> colours = {"red", "green", "blue", "yellow"};
  // The journey below starts at `now - 60`, exactly a day after kMonday. Answers at kMonday and
  // the seconds after it are therefore earlier ones, while `now - 10` falls inside the journey.
  const int64_t now = kMonday + kDay + 60;
  struct Case {
    const char* name;
    std::vector<Answer> record;
    std::optional<std::string> why;
  };
  const Case cases[] = {
      {"nothing mixed up", {mixUp("luggage", "red", "red", kMonday)}, std::nullopt},
      {"the most often, and with what",
       {mixUp("luggage", "green", "yellow", kMonday), mixUp("luggage", "red", "blue", kMonday + 1),
        mixUp("luggage", "red", "green", kMonday + 2),
        mixUp("luggage", "red", "blue", kMonday + 3)},
       "red asked again: mixed up 3 times, with blue and green, last yesterday"},
      {"this journey's mix-ups wait", {mixUp("luggage", "red", "blue", now - 10)}, std::nullopt},
      {"another game's", {mixUp("food", "red", "blue", kMonday)}, std::nullopt},
      {"a colour the game cannot ask", {mixUp("luggage", "gold", "red", kMonday)}, std::nullopt},
      {"no answer given", {mixUp("luggage", "red", "", kMonday)}, std::nullopt},
  };
  for (const Case& c : cases) {
    // The reason is compared as an optional, so a case expecting nothing also fails when some
    // colour is returned.
    const auto again = practice::askAgain(c.record, "luggage", now - 60, now, colours);
    EXPECT_EQ(again ? std::optional<std::string>(again->why) : std::nullopt, c.why) << c.name;
  }

  const std::vector<int> all = {0, 1, 2, 3};
  auto nameOf = [&colours](int index) { return colours[static_cast<size_t>(index)]; };
  // Red is index 0. If it is missing it takes the first place, so {3, 1, 2} becomes {0, 1, 2}. If
  // it is already there the order stays, and a name not among the choices changes nothing.
  EXPECT_EQ(practice::withAskedAgain({3, 1, 2}, "red", all, nameOf), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(practice::withAskedAgain({3, 0, 2}, "red", all, nameOf), (std::vector<int>{3, 0, 2}));
  EXPECT_EQ(practice::withAskedAgain({3, 1, 2}, "gold", all, nameOf), (std::vector<int>{3, 1, 2}));
}

using PracticeStoreTest = StoreTest;

TEST_F(PracticeStoreTest, TheChoicesAreKeptForTheReportNewestLast) {
  dm_init();
  const std::vector<Answer> record = {sumAnswer("7+5", 11, kMonday)};
  // The first plan has a wrong 7+5 from the day before; the second, a day later, has an empty
  // record. At three questions each, six choices are kept.
  practice::keepChoices(practice::planEnergy(record, kMonday + kDay, kMonday + kDay, 2),
                        kMonday + kDay);
  practice::keepChoices(practice::planEnergy({}, kMonday + 2 * kDay, kMonday + 2 * kDay, 2),
                        kMonday + 2 * kDay);
  const auto kept = practice::keptChoices(100);
  ASSERT_EQ(kept.size(), 6u);
  EXPECT_EQ(kept.back().when, kMonday + 2 * kDay);
  // The first three kept are the older plan's. Their reasons are joined because 7+5 may stand at
  // any of the three places.
  EXPECT_THAT(kept.front().why + kept[1].why + kept[2].why, HasSubstr("7 + 5 came back"));
  // The argument is an upper limit: 100 returned the six there were, and 2 returns just two.
  EXPECT_EQ(practice::keptChoices(2).size(), 2u);
  // The coins' table is untouched.
  EXPECT_TRUE(queryFile("select key from varb").empty());
}

} // namespace
