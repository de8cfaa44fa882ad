// The parents' report: the figures worked out from kept answers, the plain
// text of `train-game --report` and the CSV of `--report-csv`, read back after
// real play through the harness.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/program.hpp"
#include "energy/energy_support.hpp"
#include "luggage/luggage_support.hpp"
#include "scenes/hub/kemo_choose_scene.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"

namespace {

using learning::Answer;
using testing::HasSubstr;

// Builds an answer without a store. `expected` is a copy of `asked`, even for sums, and `right` is
// taken as passed rather than worked out, so a case has to state both consistently. The id, the
// time, the hint and the finger keep their defaults; tests that need them set them afterwards.
Answer given(const char* game, const char* day, const char* asked, const char* answer, bool right,
             bool firstTry, double seconds, const char* detail = "") {
  Answer a;
  a.game = game;
  a.day = day;
  a.asked = asked;
  a.expected = asked;
  a.given = answer;
  a.right = right;
  a.firstTry = firstTry;
  a.seconds = seconds;
  a.detail = detail;
  return a;
}

// A fixed day handed to `buildReport`, so the weeks do not move with the real calendar. Seen from
// it, the cases below count 2027-01-13 to 2027-01-15 as this week and 2027-01-02 to 2027-01-06 as
// last week.
const std::string kToday = "2027-01-15";

TEST(ReportFigures, AnEmptyRecordSaysThereIsTooLittleToSay) {
  const parents::Report report = parents::buildReport({}, {}, {}, kToday);
  // The fourteen days include today, so the first is thirteen days back: the 15th less 13 is the
  // 2nd. Days without play are listed too.
  ASSERT_EQ(report.minutesByDay.size(), 14u);
  EXPECT_EQ(report.minutesByDay.front().first, "2027-01-02");
  EXPECT_EQ(report.minutesByDay.back().first, kToday);
  // A game that was not played still has its entry, which is what lets the tests reach a game by a
  // fixed index.
  ASSERT_EQ(report.games.size(), 5u);
  const std::string text = parents::reportText(report);
  EXPECT_THAT(text, HasSubstr("No play in these days yet."));
  EXPECT_THAT(text, HasSubstr("Energy sums: not played (last week not played)"));
  EXPECT_THAT(text, HasSubstr("Too few sums answered yet to say."));
  EXPECT_THAT(text, HasSubstr("No mix-ups yet."));
  EXPECT_THAT(text, HasSubstr("No puzzle finished yet."));
}

TEST(ReportFigures, WeeksFirstTriesMediansMixUpsAndPuzzles) {
  // Only first tries are questions. For energy this week they are 8+5 (wrong, 9 s), 2+2 (right, 3
  // s) and 9+9 (right, 5 s): 3 questions, 2 right, median 5. The second try at 8+5 is not a
  // question, and its 14 s stay out of the median, which would otherwise be 7.
  const std::vector<Answer> answers = {
      // Last week: one sum, right at once.
      given("energy", "2027-01-05", "3+4", "7", true, true, 6),
      // This week: three questions, one of them wrong first.
      given("energy", "2027-01-14", "8+5", "12", false, true, 9, "carry"),
      given("energy", "2027-01-14", "8+5", "13", true, false, 14, "carry"),
      given("energy", "2027-01-15", "2+2", "4", true, true, 3),
      given("energy", "2027-01-15", "9+9", "18", true, true, 5, "carry"),
      given("luggage", "2027-01-15", "blue", "green", false, true, 2),
      given("luggage", "2027-01-15", "blue", "green", false, false, 2),
      given("luggage", "2027-01-15", "blue", "blue", true, false, 2),
      given("luggage", "2027-01-15", "red", "pink", false, true, 2),
      given("food", "2027-01-15", "apple", "cake", false, true, 4, "zh"),
      given("puzzle", "2027-01-13", "sea", "whole", true, true, 80, "12 swaps"),
      given("puzzle", "2027-01-15", "rain", "whole", true, true, 61.5, "9 swaps"),
      // Too old for the weeks, still a sum of the record.
      given("seat", "2026-12-01", "1+1", "3", false, true, 30),
  };
  // The summary's 4 first tries with 2 right join the kept 3+4, giving last week 5 questions and 3
  // right. A summary has a total of seconds but no single times, so last week's median rests on
  // the kept answer alone: 6 s.
  const std::vector<learning::DaySummary> folded = {
      {"energy", "2027-01-06", 4, 3, 4, 2, 0, 20}, // last week: 4 questions, 2 right at once
  };
  // Play time comes in seconds and is reported in minutes: 1800 gives 30 and 450 gives 7.5. The
  // last two of the fourteen days are at indexes 12 and 13; the day in December lies before the
  // first and must not be added to it.
  const std::vector<std::pair<std::string, double>> played = {
      {"2026-12-01", 600}, {"2027-01-14", 1800}, {"2027-01-15", 450}};
  const parents::Report report = parents::buildReport(answers, folded, played, kToday);

  EXPECT_DOUBLE_EQ(report.minutesByDay[12].second, 30);
  EXPECT_DOUBLE_EQ(report.minutesByDay[13].second, 7.5);
  EXPECT_DOUBLE_EQ(report.minutesByDay[0].second, 0);

  const parents::GameFigures& energy = report.games[0];
  EXPECT_EQ(energy.game, "energy");
  EXPECT_EQ(energy.thisWeek.questions, 3);
  EXPECT_EQ(energy.thisWeek.firstTryRight, 2);
  EXPECT_DOUBLE_EQ(*energy.thisWeek.medianSeconds, 5);
  EXPECT_EQ(energy.lastWeek.questions, 5);
  EXPECT_EQ(energy.lastWeek.firstTryRight, 3);
  EXPECT_DOUBLE_EQ(*energy.lastWeek.medianSeconds, 6);
  const parents::GameFigures& luggage = report.games[1];
  // Blue was tried three times but is one question, and red is the other. Both first tries were
  // wrong, hence 0 of 2.
  EXPECT_EQ(luggage.thisWeek.questions, 2);
  EXPECT_EQ(luggage.thisWeek.firstTryRight, 0);
  EXPECT_DOUBLE_EQ(*luggage.thisWeek.medianSeconds, 2);
  // The one seat answer is from December, so this week has no time to take a median from and the
  // optional stays empty.
  EXPECT_FALSE(report.games[2].thisWeek.medianSeconds);

  // Wrong most first, then the slowest.
  ASSERT_GE(report.hardestSums.size(), 3u);
  // The hardest sums come from the whole record, not just the two weeks. 1+1 and 8+5 were each
  // wrong once, so the longest time decides: 30 s before 14 s. Of the sums that were not wrong,
  // 3+4 with 6 s comes before 9+9 with 5 s.
  EXPECT_EQ(report.hardestSums[0].sum, "1+1");
  EXPECT_EQ(report.hardestSums[0].longestSeconds, 30);
  EXPECT_EQ(report.hardestSums[1].sum, "8+5");
  EXPECT_EQ(report.hardestSums[1].wrong, 1);
  EXPECT_EQ(report.hardestSums[1].answers, 2);
  EXPECT_EQ(report.hardestSums[1].detail, "carry");
  EXPECT_EQ(report.hardestSums[2].sum, "3+4");

  // Every wrong answer counts here, not just first tries: blue taken for green happened on the
  // first and the second try, so it has 2. Red taken for pink has 1 and comes after it.
  ASSERT_EQ(report.colourMixUps.size(), 2u);
  EXPECT_EQ(report.colourMixUps[0].asked, "blue");
  EXPECT_EQ(report.colourMixUps[0].given, "green");
  EXPECT_EQ(report.colourMixUps[0].times, 2);
  ASSERT_EQ(report.foodMixUps.size(), 1u);
  EXPECT_EQ(report.foodMixUps[0].given, "cake");

  // The newest puzzle comes first, although the answers were passed in oldest first.
  ASSERT_EQ(report.puzzles.size(), 2u);
  EXPECT_EQ(report.puzzles[0].picture, "rain");
  EXPECT_DOUBLE_EQ(report.puzzles[0].seconds, 61.5);

  const std::string text = parents::reportText(report);
  EXPECT_THAT(text, HasSubstr("2027-01-15   7.5 min ####"));
  EXPECT_THAT(text, HasSubstr("Energy sums: 2 of 3 right first time, median 5.0 s (last week 3 "
                              "of 5 right first time, median 6.0 s)"));
  EXPECT_THAT(text, HasSubstr("8+5 (Energy sums, carry): 1 wrong of 2, longest 14.0 s"));
  EXPECT_THAT(text, HasSubstr("asked blue, gave green: 2 times"));
  EXPECT_THAT(text, HasSubstr("asked apple, gave cake: 1 time"));
  EXPECT_THAT(text, HasSubstr("2027-01-15 rain: 61.5 s, 9 swaps"));
  // The 13 counts each kept answer, second tries and the old seat sum included. The 4 is the
  // number of answers inside the summary, not the number of summaries.
  EXPECT_THAT(text, HasSubstr("13 answers kept, 4 older ones summarised."));
}

TEST(ReportCsv, FieldsAreQuotedAndFormulasDisarmed) {
  // The asked text has a comma and quotes, so its field must be quoted and each inner quote
  // doubled. The given text starts with an equals sign, which a spreadsheet would run as a
  // formula; the apostrophe put before it makes it plain text. The expected column repeats the
  // asked one because `given` copies it.
  Answer odd = given("food", "2027-01-15", "a, \"b\"", "=1+2", false, true, 1.5, "zh");
  odd.id = 7;
  odd.when = 1800000000;
  std::ostringstream out;
  parents::writeAnswersCsv(out, {odd});
  EXPECT_EQ(out.str(), "id,day,unix_time,game,asked,expected,given,right,first_try,hint,seconds,"
                       "detail,finger\n"
                       "7,2027-01-15,1800000000,food,\"a, \"\"b\"\"\",\"a, \"\"b\"\"\",'=1+2,0,1,0,"
                       "1.50,zh,0\n");
}

// The child's own asking for help and the finger the game shows by itself each have a
// column: a parent filtering on `hint` finds only the answers the child needed help with.
TEST(ReportCsv, TheHintColumnIsTheChildsAskingAndTheFingerHasItsOwn) {
  struct Case {
    bool hint, finger;
    const char* ending;
  };
  // Each ending spells out the last four columns: hint, seconds with two decimals, an empty
  // detail, finger. A flag written to the other's column would change the first or the last of
  // them.
  const Case cases[] = {
      {false, false, ",0,4.00,,0\n"},
      {true, false, ",1,4.00,,0\n"},
      {false, true, ",0,4.00,,1\n"},
  };
  for (const Case& c : cases) {
    Answer answer = given("seat", kToday.c_str(), "2+3", "5", true, true, 4);
    answer.hintUsed = c.hint;
    answer.fingerShown = c.finger;
    std::ostringstream out;
    parents::writeAnswersCsv(out, {answer});
    EXPECT_THAT(out.str(), testing::EndsWith(c.ending)) << c.hint << c.finger;
  }
}

// A hint is help: the answer after it is not "right first time", and the report counts the
// answers given with one. A stop that went by unplayed says so instead of "no answers".
TEST(ReportFigures, AHintIsHelpAndAStopThatWentByIsNotPlayed) {
  // Takes the answer by value and returns the changed copy, so it can wrap `given` inside the
  // table below.
  auto hinted = [](Answer answer) {
    answer.hintUsed = true;
    return answer;
  };
  using Stops = std::vector<learning::SkippedStop>;
  // Most expected lines run on to "(last", so anything extra put between this week's figures and
  // last week's would fail the case.
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    Stops skipped;
    std::vector<learning::DaySummary> folded;
    const char* line;
  };
  // In the second-try case, 2+3 (wrong, 4 s) and 1+3 (right, 2 s) are the questions: 1 of 2, with
  // the middle of two times at (4 + 2) / 2 = 3 s. The hinted second try adds no question but is
  // counted as an answer with a hint. The folded food row has 3 first tries, 1 right and 2 hints,
  // and no median as it has no single times. Of three missed seat stops, the December one is too
  // old, which leaves 2.
  const Case cases[] = {
      {"right at once",
       {given("energy", "2027-01-15", "2+3", "5", true, true, 4)},
       {},
       {},
       "Energy sums: 1 of 1 right first time, median 4.0 s (last"},
      {"right after holding the hint",
       {hinted(given("energy", "2027-01-15", "2+3", "5", true, true, 4))},
       {},
       {},
       "Energy sums: 0 of 1 right first time, 1 answer with a hint, median 4.0 s (last"},
      {"a hint for the second try",
       {given("energy", "2027-01-15", "2+3", "6", false, true, 4),
        hinted(given("energy", "2027-01-15", "2+3", "5", true, false, 6)),
        given("energy", "2027-01-15", "1+3", "4", true, true, 2)},
       {},
       {},
       "Energy sums: 1 of 2 right first time, 1 answer with a hint, median 3.0 s (last"},
      {"the puzzle's picture looked at",
       {hinted(given("puzzle", "2027-01-15", "sea", "whole", true, true, 50))},
       {},
       {},
       "Puzzle: 0 of 1 right first time, 1 answer with a hint, median 50.0 s (last"},
      {"older answers folded with their hints",
       {},
       {},
       {{"food", "2027-01-14", 4, 3, 3, 1, 2, 20}},
       "Food words: 1 of 3 right first time, 2 answers with a hint (last"},
      {"nothing this week",
       {given("seat", "2027-01-02", "2+3", "5", true, true, 4)},
       {},
       {},
       "Seat sums: not played (last week 1 of 1 right first time"},
      {"the stop went by twice",
       {},
       Stops{{"seat", "2027-01-15"}, {"seat", "2027-01-14"}, {"seat", "2026-12-01"}},
       {},
       "Seat sums: not played, 2 stops went by without it (last week not played)"},
      {"played once, missed once",
       {given("food", "2027-01-15", "milk", "milk", true, true, 3)},
       Stops{{"food", "2027-01-13"}},
       {},
       "Food words: 1 of 1 right first time, median 3.0 s, 1 stop went by without it (last"},
  };
  for (const Case& c : cases) {
    const parents::Report report = parents::buildReport(c.answers, c.folded, {}, kToday, c.skipped);
    EXPECT_THAT(parents::reportText(report), HasSubstr(c.line)) << c.name;
  }
}

// Words a parent knows: the dotted bag's colour, and what the figures mean.
TEST(ReportFigures, SaysColoursAsAParentWouldAndExplainsItsFigures) {
  // The dotted colour stands once as the asked one and once as the given one, since both sides of
  // a mix-up have to be reworded.
  const std::vector<Answer> answers = {
      given("luggage", "2027-01-15", "orange dots", "orange", false, true, 3),
      given("luggage", "2027-01-15", "red", "orange dots", false, true, 3),
  };
  const std::string text = parents::reportText(parents::buildReport(answers, {}, {}, kToday));
  EXPECT_THAT(text, HasSubstr("asked orange (with dots), gave orange: 1 time"));
  EXPECT_THAT(text, HasSubstr("asked red, gave orange (with dots): 1 time"));
  // Looks through the whole text, so the stored name may not slip through in any other section
  // either.
  EXPECT_THAT(text, testing::Not(HasSubstr("orange dots")));
  EXPECT_THAT(text, HasSubstr("Median: the middle time; half the first answers came quicker"));
  EXPECT_THAT(text, HasSubstr("Right first time: the first answer was right, with no hint."));
}

// Splits at line ends; a final line end adds no empty row, so the number of rows can be compared
// exactly.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Runs the command line inside the test process. Arguments that do not parse give 2 and leave
// `out` as it was; otherwise the status is the one `runProgram` returns, with both streams
// captured.
int runWith(const std::vector<std::string>& args, std::string& out, std::string& errors) {
  ProgramOptions options;
  std::ostringstream parseErrors;
  if (!parseProgramOptions(args, options, parseErrors)) {
    errors = parseErrors.str();
    return 2;
  }
  std::ostringstream outText, errorText;
  const int status = runProgram(options, outText, errorText);
  out = outText.str();
  errors = errorText.str();
  return status;
}

// An energy question answered wrong then right, and a bag of the wrong colour before the
// right one: the report and the CSV say so.
TEST(ReportOfPlay, TheReportAndTheCsvTellWhatTheChildAnswered) {
  // The question must suit the checks below. It is a sum, so it can be written with a plus; its
  // answer is below 90, so the wrong one, ten higher, stays below 100; and its units do not carry,
  // so the report's label has no "carry" in it. 12+5 would do, with 2+5 below 10, while 8+5 would
  // not.
  const int64_t base = energy_test::calendarBaseWhere([](const energy_test::Question& q) {
    return !q.difference && q.answer() < 90 && q.first % 10 + q.second % 10 < 10;
  });
  harness::Game game(energy_test::startingInScene(base));
  progress::setShouFirst("energyFirst");
  progress::setShouFirst("bagFirst");
  dm_write("money", 1234);
  game.start(KemoEnergyScene::createScene());
  game.advance(energy_test::kTouchesOn);
  const energy_test::Question question = energy_test::questionOnScreen(game);
  energy_test::typeNumber(game, question.answer() + 10);
  energy_test::press(game, energy_test::kConfirm);
  game.advance(1);
  energy_test::typeNumber(game, question.answer());
  energy_test::press(game, energy_test::kConfirm);

  auto bag = luggage_test::startLuggage(game);
  ASSERT_TRUE(luggage_test::waitForRequest(game, *bag));
  luggage_test::dropOnCharacter(game, *luggage_test::wrongBag(game));
  ASSERT_TRUE(luggage_test::waitForRequest(game, *bag));
  luggage_test::dropOnCharacter(game, *luggage_test::rightBag(game));
  const auto kept = learning::keptAnswers();
  // The order is wrong sum, right sum, wrong bag, right bag, so index 2 holds the colour mix-up.
  // The CSV rows follow the same order, one further down because of the header.
  ASSERT_EQ(kept.size(), 4u);
  const std::string asked = kept[2].asked, mixedWith = kept[2].given;

  const std::string dir = game.dataDir().string();
  const std::string csvPath = (game.dataDir() / "answers.csv").string();
  std::string out, errors;
  // Both options in one run: the report goes to `out` and the answers to the file.
  ASSERT_EQ(runWith({"--data", dir, "--report", "--report-csv", csvPath}, out, errors), 0)
      << errors;
  const std::string sum = std::to_string(question.first) + "+" + std::to_string(question.second);
  EXPECT_THAT(out, HasSubstr("Energy sums: 0 of 1 right first time"));
  EXPECT_THAT(out, HasSubstr("Bag colours: 0 of 1 right first time"));
  EXPECT_THAT(out, HasSubstr(sum + " (Energy sums): 1 wrong of 2"));
  EXPECT_THAT(out, HasSubstr("asked " + asked + ", gave " + mixedWith + ": 1 time"));
  EXPECT_THAT(out, HasSubstr("4 answers kept."));

  std::ifstream csvFile(csvPath);
  std::stringstream csv;
  csv << csvFile.rdbuf();
  const auto rows = lines(csv.str());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "id,day,unix_time,game,asked,expected,given,right,first_try,hint,seconds,"
                     "detail,finger");
  const std::string day = learning::localDay(base);
  EXPECT_THAT(rows[1], testing::StartsWith("1," + day + ","));
  // In real play the expected column is the number, not the sum's text. For 12+5 the row would
  // read 12+5, 17, 27, then 0 for right, 1 for first try and 0 for hint; the next row has 17
  // given, with 1, 0, 0.
  EXPECT_THAT(rows[1], HasSubstr(",energy," + sum + "," + std::to_string(question.answer()) + "," +
                                 std::to_string(question.answer() + 10) + ",0,1,0,"));
  EXPECT_THAT(rows[2], HasSubstr(",energy," + sum + "," + std::to_string(question.answer()) + "," +
                                 std::to_string(question.answer()) + ",1,0,0,"));
  EXPECT_THAT(rows[3], HasSubstr(",luggage," + asked + "," + asked + "," + mixedWith + ",0,1,"));
  EXPECT_THAT(rows[4], HasSubstr(",luggage," + asked + "," + asked + "," + asked + ",1,0,"));
}

// The child looked elsewhere while the leg's minute ran out: the food game waiting at that
// stop was not played, and the report says so.
TEST(ReportOfPlay, AStopThatWentByUnplayedIsNotPlayed) {
  harness::Game game;
  platform = 1;
  basicNumArr = {3, 0, 4};
  game.start(KemoChooseScene::createScene(false));
  // One second more than the leg's minute, so the train has moved on to the next stop with nothing
  // touched.
  game.advance(61);
  ASSERT_EQ(platform, 2);
  const auto stops = learning::skippedStops();
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].game, learning::kFood);
  // Without arguments the report is built from the saved record, so this also covers the reading
  // back of skipped stops.
  const std::string text = parents::reportText(parents::buildReport());
  EXPECT_THAT(text, HasSubstr("Food words: not played, 1 stop went by without it"));
  // The luggage game was not waiting at that stop, so its line must not mention one.
  EXPECT_THAT(text, HasSubstr("Bag colours: not played (last week not played)"));
}

TEST(ReportOfPlay, WithoutAStoreBothSayWhyAndFail) {
  const auto empty = std::filesystem::temp_directory_path() / "train-report-none";
  // The folder has a fixed name, so whatever an earlier run left there is cleared first; a store
  // in it would change the outcome.
  std::filesystem::remove_all(empty);
  std::filesystem::create_directories(empty);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--data", empty.string(), "--report"},
        std::vector<std::string>{"--data", empty.string(), "--report-csv",
                                 (empty / "a.csv").string()}}) {
    SCOPED_TRACE(args.back());
    std::string out, errors;
    // The status is 1 and not 2: the arguments are fine, it is the run that fails.
    EXPECT_EQ(runWith(args, out, errors), 1);
    EXPECT_THAT(errors, HasSubstr("there is no saved progress in " + empty.string()));
    EXPECT_TRUE(out.empty());
    // Asking for a report made no store.
    EXPECT_FALSE(std::filesystem::exists(empty / "dataset.dat"));
    EXPECT_FALSE(std::filesystem::exists(empty / "a.csv"));
  }
  {
    // The inner block closes the file, so its bytes are on disk before the report opens it.
    std::ofstream junk(empty / "dataset.dat");
    junk << "junk";
  }
  std::string out, errors;
  EXPECT_EQ(runWith({"--data", empty.string(), "--report"}, out, errors), 1);
  EXPECT_THAT(errors, HasSubstr("is not a saved game that can be read"));
  std::ifstream left(empty / "dataset.dat");
  std::string kept((std::istreambuf_iterator<char>(left)), std::istreambuf_iterator<char>());
  // A file that is there but is no database gets a different message, and its bytes must stay as
  // they were.
  EXPECT_EQ(kept, "junk");
  std::filesystem::remove_all(empty);
}

TEST(ReportOfPlay, ACsvThatCannotBeWrittenFails) {
  harness::Game game(harness::withoutLaunch());
  // Puts something into the store, so that the run fails over the CSV's path and not for want of
  // saved progress. The folders in that path do not exist.
  dm_write("money", 1);
  std::string out, errors;
  EXPECT_EQ(runWith({"--data", game.dataDir().string(), "--report-csv",
                     (game.dataDir() / "no" / "such" / "dir.csv").string()},
                    out, errors),
            1);
  EXPECT_THAT(errors, HasSubstr("could not write the answers to"));
}

} // namespace
