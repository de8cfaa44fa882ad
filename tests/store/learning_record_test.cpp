/*
 * Checks a learning record kept in the same SQLite file as a game's coins: answers, per-day
 * summaries, play time and skipped stops. Most tests open the store, call openRecord() so the
 * tables are there, then write through the learning functions and read back through them. Where a
 * state can't be reached that way, such as a full, old or damaged record, SQL goes straight into
 * the file, and queryFile() shows the raw rows beneath what the functions report. Many of the
 * tests also read the money back, because nothing that happens to the record may cost the child
 * coins. The last test needs no store and checks day arithmetic on plain strings.
 */
#include <climits>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "store/learning_record.hpp"
#include "store_fixture.hpp"

namespace {

using LearningRecordTest = StoreTest;
using Rows = std::vector<std::vector<std::string>>;

// 2027-01-15 12:00 UTC (the tests run with the machine's time zone; noon keeps the day).
constexpr int64_t kNoon = 1'800'014'400;

// Builds an energy answer on its first try. The expected text stays "28" whatever is asked, and
// right is taken from the caller, not worked out by comparing given with expected. So
// answer("1+1", "2", true) counts as right although its expected text doesn't match.
learning::Answer answer(const std::string& asked, const std::string& given, bool right,
                        int64_t when = kNoon) {
  learning::Answer a;
  a.game = learning::kEnergy;
  a.asked = asked;
  a.expected = "28";
  a.given = given;
  a.right = right;
  a.firstTry = true;
  a.seconds = 4.5;
  a.when = when;
  return a;
}

// Starts a test with an open store, a known coin count and the record's tables in place. The money
// is written before openRecord(), so a later check of it also covers what opening the record does
// to the file.
void openWithMoney(LearningRecordTest& test, int money) {
  test.reopen();
  dm_write("money", money);
  learning::openRecord();
}

TEST_F(LearningRecordTest, AStoreFromBeforeTheCornerGetsEmptyTablesAndKeepsItsCoins) {
  // An older build's file: varb alone.
  execOnFile("create table varb(key text primary key,value text);"
             "insert into varb values('money','4321'),('trainBuyed2','1');");
  dm_init();
  learning::openRecord();
  EXPECT_TRUE(learning::keptAnswers().empty());
  EXPECT_TRUE(learning::playDays().empty());
  EXPECT_EQ(dm_readint("money"), 4321);
  // SQLite keeps a table's creating statement as text, with its opening words written in capitals.
  // Finding the old text otherwise unchanged shows that varb was neither rebuilt nor altered,
  // beyond its coins having survived.
  EXPECT_EQ(queryFile("select sql from sqlite_master where name='varb'"),
            (std::vector<std::vector<std::string>>{
                {"CREATE TABLE varb(key text primary key,value text)"}}));
  EXPECT_FALSE(logged.contains("damaged"));
}

TEST_F(LearningRecordTest, AnswersComeBackInTheOrderGivenWithEveryField) {
  openWithMoney(*this, 10);
  // This answer differs from the helper's defaults in game, expected text, detail, hint, first try
  // and seconds, so a column that is dropped or swapped on the way through the file shows up
  // below.
  learning::Answer food = answer("apple", "cake", false);
  food.game = learning::kFood;
  food.expected = "apple";
  food.detail = "zh";
  food.hintUsed = true;
  food.firstTry = false;
  food.seconds = 12.25;
  ASSERT_TRUE(learning::recordAnswer(answer("23+5", "28", true)));
  ASSERT_TRUE(learning::recordAnswer(food));

  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].asked, "23+5");
  EXPECT_TRUE(kept[0].right);
  EXPECT_LT(kept[0].id, kept[1].id);
  EXPECT_EQ(kept[1].game, "food");
  EXPECT_EQ(kept[1].asked, "apple");
  EXPECT_EQ(kept[1].given, "cake");
  EXPECT_EQ(kept[1].detail, "zh");
  EXPECT_FALSE(kept[1].right);
  EXPECT_FALSE(kept[1].firstTry);
  EXPECT_TRUE(kept[1].hintUsed);
  EXPECT_DOUBLE_EQ(kept[1].seconds, 12.25);
  EXPECT_EQ(kept[1].when, kNoon);
  // Compared with localDay() and not with a fixed date, so the check follows the machine's time
  // zone.
  EXPECT_EQ(kept[1].day, learning::localDay(kNoon));
  // Still there after the store is closed and opened again, and the coins too.
  reopen();
  EXPECT_EQ(learning::keptAnswers().size(), 2u);
  EXPECT_EQ(dm_readint("money"), 10);
}

TEST_F(LearningRecordTest, BeyondTheLimitTheOldestAnswersFoldIntoTheirDaysSummary) {
  openWithMoney(*this, 1);
  // A full record written straight into the file: two old days, then today.
  const std::string kept = std::to_string(learning::kKeptAnswers);
  // Row i asks "i", is right when i is odd, and took 2 seconds; row 1 alone had a hint. Exactly
  // kKeptAnswers rows go in, so the record is full but not yet over its limit.
  execOnFile("with recursive n(i) as (select 1 union all select i+1 from n where i<" + kept +
             ") insert into learning_answer(game,asked,expected,given,detail,correct,first_try,"
             "hint,seconds,at,day) select 'seat',i,'5','5','',i%2,1,i=1,2.0,0,"
             "case when i<=2 then '2027-01-01' when i<=3 then '2027-01-02' else '2027-01-15' "
             "end from n");
  ASSERT_TRUE(learning::recordAnswer(answer("1+1", "2", true)));
  ASSERT_TRUE(learning::recordAnswer(answer("2+2", "4", true)));
  ASSERT_TRUE(learning::recordAnswer(answer("3+3", "5", false)));

  const auto answers = learning::keptAnswers();
  EXPECT_EQ(answers.size(), learning::kKeptAnswers);
  // Three new answers push out the three oldest, rows 1 to 3, so the oldest one left is the row
  // that asked "4".
  EXPECT_EQ(answers.front().asked, "4");
  EXPECT_EQ(answers.back().asked, "3+3");
  const auto days = learning::foldedDays();
  ASSERT_EQ(days.size(), 2u);
  // Answers 1 (right after a hint) and 2 (wrong), and answer 3 (right).
  EXPECT_EQ(days[0].game, "seat");
  EXPECT_EQ(days[0].day, "2027-01-01");
  EXPECT_EQ(days[0].answers, 2);
  EXPECT_EQ(days[0].right, 1);
  EXPECT_EQ(days[0].firstTries, 2);
  // Both answers of this day were first tries, yet neither counts here: answer 1 was right but
  // hinted, answer 2 was wrong.
  EXPECT_EQ(days[0].firstTryRight, 0); // a hint is help
  EXPECT_EQ(days[0].hinted, 1);
  EXPECT_DOUBLE_EQ(days[0].seconds, 4.0);
  EXPECT_EQ(days[1].day, "2027-01-02");
  EXPECT_EQ(days[1].answers, 1);
  EXPECT_EQ(days[1].firstTryRight, 1);
  EXPECT_EQ(dm_readint("money"), 1);
}

// A record far beyond the limit (one that never folded, or an edited file) shrinks a step
// with each answer: no answer waits for the whole fold, and the summaries count the answers
// still waiting as if they had been folded.
TEST_F(LearningRecordTest, ALongRecordFoldsABoundedStepWithEachAnswer) {
  openWithMoney(*this, 1);
  // Two full steps and 500 more, so two answers fold a whole step each and the third finishes the
  // rest. By then 503 rows are over the limit, the 500 and the three new answers, so kFoldStep has
  // to be at least 503 for the table below to hold.
  const int64_t waiting = 2 * static_cast<int64_t>(learning::kFoldStep) + 500;
  const int64_t total = static_cast<int64_t>(learning::kKeptAnswers) + waiting;
  execOnFile("with recursive n(i) as (select 1 union all select i+1 from n where i<" +
             std::to_string(total) +
             ") insert into learning_answer(game,asked,expected,given,detail,correct,first_try,"
             "hint,seconds,at,day) select 'seat',i,'5','5','',1,1,0,1.0,0,'2027-01-01' from n");
  const auto foldedAnswers = [] {
    int64_t sum = 0;
    for (const auto& day : learning::foldedDays()) sum += day.answers;
    return sum;
  };
  // The file holds more rows than the limit here, but keptAnswers() still returns just the limit's
  // worth. The surplus shows up in the summaries instead, so an answer is not counted in both
  // places.
  EXPECT_EQ(learning::keptAnswers().size(), learning::kKeptAnswers);
  EXPECT_EQ(foldedAnswers(), waiting);

  struct Step {
    int64_t rowsLeft;   // in learning_answer after the answer
    int64_t rowsFolded; // in learning_day's summaries
  };
  const int64_t step = static_cast<int64_t>(learning::kFoldStep);
  const Step steps[] = {
      {total + 1 - step, step},
      {total + 2 - 2 * step, 2 * step},
      {static_cast<int64_t>(learning::kKeptAnswers), waiting + 3},
  };
  for (const Step& expected : steps) {
    ASSERT_TRUE(learning::recordAnswer(answer("1+1", "2", true)));
    // Read from the file itself, because foldedDays() also counts rows still waiting and would
    // hide how far the folding has really gone.
    EXPECT_EQ(queryFile("select count(*) from learning_answer"),
              (Rows{{std::to_string(expected.rowsLeft)}}));
    EXPECT_EQ(queryFile("select sum(answers) from learning_day"),
              (Rows{{std::to_string(expected.rowsFolded)}}));
    EXPECT_EQ(learning::keptAnswers().size(), learning::kKeptAnswers);
    EXPECT_EQ(learning::keptAnswers().back().asked, "1+1");
  }
  // The sum matches the last step's raw count, since nothing is left waiting.
  EXPECT_EQ(foldedAnswers(), waiting + 3);
}

// Counts an edited record holds beyond what an int takes read as the largest int.
TEST_F(LearningRecordTest, HugeSummaryCountsReadAsTheLargestInt) {
  openWithMoney(*this, 1);
  execOnFile(
      "insert into learning_day(game,day,answers,correct,first_tries,first_try_correct,seconds) "
      "values('seat','2027-01-01',9999999999,2147483647,"
      "-9999999999,5,1.0)");
  const auto days = learning::foldedDays();
  ASSERT_EQ(days.size(), 1u);
  // Of the four counts, 9999999999 is cut to INT_MAX, 2147483647 is INT_MAX already and passes as
  // it is, -9999999999 is cut to INT_MIN, and 5 is untouched. A plain narrowing cast would give
  // unrelated numbers for the first and third.
  EXPECT_EQ(days[0].answers, INT_MAX);
  EXPECT_EQ(days[0].right, INT_MAX);
  EXPECT_EQ(days[0].firstTries, INT_MIN);
  EXPECT_EQ(days[0].firstTryRight, 5);
}

// From a day on, the days before it and games the record does not know come as one row.
TEST_F(LearningRecordTest, SummariesFromADayPutEverythingOlderInOneRow) {
  openWithMoney(*this, 1);
  execOnFile(
      "insert into learning_day(game,day,answers,correct,first_tries,first_try_correct,seconds) "
      "values('seat','2027-01-01',3,1,3,1,1.0),"
      "('seat','2027-01-10',4,2,4,2,1.0),('chess','2027-01-10',5,5,5,5,1.0),"
      "('food','2027-01-02',6,6,6,6,1.0)");
  const auto days = learning::foldedDays("2027-01-05");
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].game, "");
  EXPECT_EQ(days[0].day, "");
  // 14 in all: the seat day before 2027-01-05, the chess day although it is recent, because that
  // game is unknown, and the old food day. The row has an empty game and day and comes first.
  EXPECT_EQ(days[0].answers, 3 + 5 + 6);
  EXPECT_EQ(days[1].game, "seat");
  EXPECT_EQ(days[1].day, "2027-01-10");
  EXPECT_EQ(days[1].answers, 4);
}

// Each table of the record, damaged in its own way: the others and the coins survive.
TEST_F(LearningRecordTest, ADamagedTableIsRebuiltEmptyAndLoggedWithoutTakingTheCoins) {
  struct Case {
    const char* table;
    const char* damage;
  };
  // Each replacement keeps the table's name but not its shape: a single foreign column, a summary
  // without its counts, and a play day without its seconds.
  const Case cases[] = {
      {"learning_answer", "create table learning_answer(x)"},
      {"learning_day", "create table learning_day(game text, day text)"},
      {"play_day", "create table play_day(day integer)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Every case starts from a new file, so damage from the one before can't carry over.
    dm_close();
    std::filesystem::remove(storePath());
    openWithMoney(*this, 777);
    ASSERT_TRUE(learning::recordAnswer(answer("1+2", "3", true)));
    learning::addPlaySeconds("2027-01-15", 60);
    dm_close();
    execOnFile(std::string("drop table ") + c.table + ";" + c.damage);
    // Cleared so that the message looked for below has to come from this opening.
    logged.clear();

    dm_init();
    learning::openRecord();
    EXPECT_TRUE(
        logged.contains(std::string("the learning record's table ") + c.table + " is damaged"));
    EXPECT_EQ(dm_readint("money"), 777);
    ASSERT_TRUE(learning::recordAnswer(answer("2+2", "4", true)));
    learning::addPlaySeconds("2027-01-15", 30);
    const std::string table = c.table;
    // One answer was recorded before the damage and one after. Both are there unless the answer
    // table itself was rebuilt; play time works the same way, 60 + 30 = 90 or just the later 30.
    EXPECT_EQ(learning::keptAnswers().size(), table == "learning_answer" ? 1u : 2u);
    EXPECT_DOUBLE_EQ(learning::playSeconds("2027-01-15"), table == "play_day" ? 30 : 90);
  }
}

TEST_F(LearningRecordTest, AnAnswerThatCannotBeWrittenIsLostAloneAndLogged) {
  openWithMoney(*this, 50);
  ASSERT_TRUE(learning::recordAnswer(answer("1+2", "3", true)));
  // The trigger makes SQLite refuse one particular insert, so the answers before and after it go
  // through the same code and succeed.
  execOnFile("create trigger refuse before insert on learning_answer when new.asked='9+9' "
             "begin select raise(abort,'disk gone'); end");
  EXPECT_FALSE(learning::recordAnswer(answer("9+9", "18", true)));
  // The log line names the game, what was given and what was asked, so the lost answer can still
  // be read there.
  EXPECT_TRUE(logged.contains("err:disk gone when keeping the energy answer 18 for 9+9"));
  ASSERT_TRUE(learning::recordAnswer(answer("4+4", "8", true)));
  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].asked, "1+2");
  EXPECT_EQ(kept[1].asked, "4+4");
  EXPECT_EQ(dm_readint("money"), 50);
}

TEST_F(LearningRecordTest, AKilledGameKeepsEveryAnswerItHadRecorded) {
  openWithMoney(*this, 5);
  // Closed before the fork, because an SQLite connection must not be carried into a child process.
  // Parent and child each open their own.
  dm_close();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dm_init();
    for (int i = 0; i < 3; ++i) learning::recordAnswer(answer(std::to_string(i), "0", false));
    // Killed with the store still open, as a tablet ends an app.
    raise(SIGKILL);
    // Reached only if the signal failed. _exit() keeps the child from going on to run the rest of
    // the tests, and the parent's WIFSIGNALED check then fails.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  dm_init();
  learning::openRecord();
  // SIGKILL can't be caught, so no closing code ran in the child. The three answers are there only
  // if each was written to the file as it was recorded.
  EXPECT_EQ(learning::keptAnswers().size(), 3u);
  EXPECT_EQ(dm_readint("money"), 5);
}

TEST_F(LearningRecordTest, PlayTimeAddsUpByDayAndOldDaysAreLetGo) {
  openWithMoney(*this, 0);
  learning::addPlaySeconds("2027-01-14", 100);
  learning::addPlaySeconds("2027-01-15", 30);
  learning::addPlaySeconds("2027-01-15", 12.5);
  learning::addPlaySeconds("2027-01-15", -4); // nothing
  EXPECT_DOUBLE_EQ(learning::playSeconds("2027-01-15"), 42.5);
  EXPECT_DOUBLE_EQ(learning::playSeconds("2027-01-13"), 0);
  // Sixty days on, the first day is forgotten.
  learning::addPlaySeconds("2027-03-16", 1);
  // From 2027-03-16, 2027-01-15 is 60 days back and stays, while 2027-01-14 is 61 days back and
  // goes. The pair marks the exact edge.
  const auto days = learning::playDays();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].first, "2027-01-15");
  EXPECT_EQ(days[1].first, "2027-03-16");
}

TEST_F(LearningRecordTest, ErasingForgetsTheRecordButNotTheCoinsNorTheDayKept) {
  openWithMoney(*this, 99);
  learning::recordAnswer(answer("1+2", "3", true));
  learning::recordSkippedStop(learning::kSeat);
  learning::addPlaySeconds("2027-01-14", 50);
  learning::addPlaySeconds("2027-01-15", 30);
  // The day given protects play time alone. The answer was given at noon on that same day and is
  // erased all the same.
  learning::eraseRecord("2027-01-15");
  EXPECT_TRUE(learning::keptAnswers().empty());
  EXPECT_TRUE(learning::skippedStops().empty());
  EXPECT_EQ(learning::playDays(),
            (std::vector<std::pair<std::string, double>>{{"2027-01-15", 30}}));
  learning::eraseRecord();
  EXPECT_TRUE(learning::playDays().empty());
  EXPECT_EQ(dm_readint("money"), 99);
}

// A file from a game that kept the drag games' first-play finger as the hint: the finger moves
// to its own column, the child's own hints stay, and nothing is lost.
TEST_F(LearningRecordTest, AnOlderRecordKeepsItsAnswersAndItsFingersMoveOutOfTheHint) {
  // The old answer table has no column for the finger and the old summary none for hints. Unlike
  // the cut-down tables in the damage test, these have to be upgraded with their rows kept.
  execOnFile("create table varb(key text primary key,value text);"
             "create table learning_answer(id integer primary key,game text not null,"
             "asked text not null,expected text not null,given text not null,detail text not null,"
             "correct integer not null,first_try integer not null,hint integer not null,"
             "seconds real not null,at integer not null,day text not null);"
             "insert into learning_answer values(1,'luggage','red','red','red','',1,1,1,2,0,"
             "'2027-01-15'),(2,'energy','2+3','5','5','',1,1,1,3,0,'2027-01-15'),"
             "(3,'seat','1+1','2','2','',1,1,0,3,0,'2027-01-15');"
             "create table learning_day(game text not null,day text not null,"
             "answers integer not null,correct integer not null,first_tries integer not null,"
             "first_try_correct integer not null,seconds real not null,primary key(game,day));"
             "insert into learning_day values('food','2026-01-01',3,2,2,1,9);");
  dm_init();
  learning::openRecord();
  const auto kept = learning::keptAnswers();
  ASSERT_EQ(kept.size(), 3u);
  struct Expected {
    bool hint, finger;
  };
  // In id order: luggage is a drag game, so its hint becomes a finger; energy's hint was the
  // child's own and stays; seat had neither.
  const Expected expected[] = {{false, true}, {true, false}, {false, false}};
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].hintUsed, expected[i].hint) << kept[i].game;
    EXPECT_EQ(kept[i].fingerShown, expected[i].finger) << kept[i].game;
  }
  const auto folded = learning::foldedDays();
  ASSERT_EQ(folded.size(), 1u);
  EXPECT_EQ(folded[0].firstTryRight, 1);
  EXPECT_EQ(folded[0].hinted, 0);
  EXPECT_FALSE(logged.contains("damaged"));
  // Opening again changes nothing more.
  learning::openRecord();
  EXPECT_EQ(learning::keptAnswers()[1].hintUsed, true);
}

// Neither reopen() nor dm_init() is called here. Each call has to cope with that: writing an
// answer returns false, and reading gives empty lists or zero.
TEST_F(LearningRecordTest, WithTheStoreClosedNothingIsKeptAndNothingBreaks) {
  learning::openRecord();
  EXPECT_FALSE(learning::recordAnswer(answer("1+2", "3", true)));
  learning::addPlaySeconds("2027-01-15", 30);
  learning::eraseRecord();
  EXPECT_TRUE(learning::keptAnswers().empty());
  EXPECT_TRUE(learning::foldedDays().empty());
  EXPECT_DOUBLE_EQ(learning::playSeconds("2027-01-15"), 0);
}

TEST(LearningDays, DaysBeforeCrossMonthsYearsAndLeapDays) {
  struct Case {
    const char* day;
    int before;
    const char* expected;
  };
  // The count is taken away from the day, so a negative one moves forward: -1 from 2027-01-31
  // gives 2027-02-01. 2028 is a leap year and 2027 is not, which gives the two answers for the day
  // before 1 March. Text that isn't a day comes back unchanged.
  const Case cases[] = {
      {"2027-01-15", 0, "2027-01-15"}, {"2027-01-15", 14, "2027-01-01"},
      {"2027-01-01", 1, "2026-12-31"}, {"2028-03-01", 1, "2028-02-29"},
      {"2027-03-01", 1, "2027-02-28"}, {"2027-01-31", -1, "2027-02-01"},
      {"not a day", 3, "not a day"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.day) + " - " + std::to_string(c.before));
    EXPECT_EQ(learning::dayBefore(c.day, c.before), c.expected);
  }
}

} // namespace
