// `train-game --report` and `--report-csv` on stores and outputs a parent would not expect:
// the saved progress is never written over or changed, a failure is never reported as
// success, and what an answer holds cannot reach a terminal as control characters.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>

#include "app/program.hpp"
#include "harness/harness.hpp"
#include "parents/parents_support.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

int runWith(const std::vector<std::string>& args, std::ostream& out, std::string& errors) {
  ProgramOptions options;
  std::ostringstream parseErrors, errorText;
  if (!parseProgramOptions(args, options, parseErrors)) {
    errors = parseErrors.str();
    return 2;
  }
  const int status = runProgram(options, out, errorText);
  errors = errorText.str();
  return status;
}

int runWith(const std::vector<std::string>& args, std::string& out, std::string& errors) {
  std::ostringstream text;
  const int status = runWith(args, text, errors);
  out = text.str();
  return status;
}

void execOn(const fs::path& store, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "") << " in " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// Every name in the folder with what it is: the bytes of a regular file, the kind otherwise
// (a FIFO is never opened).
std::map<std::string, std::string> folderContents(const fs::path& dir) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const auto status = entry.symlink_status();
    contents[entry.path().filename().string()] =
        fs::is_regular_file(status) ? parents_test::readFile(entry.path())
                                    : "<kind " + std::to_string(int(status.type())) + ">";
  }
  return contents;
}

// A store with coins and two answers in the test's data folder, closed again.
void keepAnswers(const std::vector<learning::Answer>& answers) {
  dm_write("money", 1234);
  learning::openRecord();
  for (const auto& answer : answers) ASSERT_TRUE(learning::recordAnswer(answer));
  dm_close();
}

learning::Answer bag(const std::string& asked, const std::string& given) {
  learning::Answer answer;
  answer.game = learning::kLuggage;
  answer.asked = asked;
  answer.expected = asked;
  answer.given = given;
  answer.firstTry = true;
  answer.seconds = 2;
  answer.when = 1'800'000'000;
  return answer;
}

// However the store's file is named, a CSV is never written over it or over another saved game.
TEST(ReportMode, TheCsvIsNeverWrittenOverSavedProgress) {
  harness::Game game(harness::withoutLaunch());
  keepAnswers({bag("red", "blue")});
  const fs::path dir = game.dataDir();
  const fs::path store = dir / "dataset.dat";
  fs::create_symlink(store, dir / "link.csv");
  fs::create_hard_link(store, dir / "hard.csv");
  fs::copy_file(store, dir / "dataset.dat.unreadable-20261223T101500");
  struct Case {
    fs::path target;
    const char* why;
  };
  const Case cases[] = {
      {store, "it is the saved progress"},
      {dir / "." / "dataset.dat", "it is the saved progress"},
      {dir / ".." / dir.filename() / "dataset.dat", "it is the saved progress"},
      {dir / "link.csv", "it is the saved progress"},
      {dir / "hard.csv", "it is the saved progress"},
      {dir / "dataset.dat.unreadable-20261223T101500", "it holds a database"},
  };
  const auto before = folderContents(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    for (const bool withReport : {false, true}) {
      std::vector<std::string> args = {"--data", dir.string(), "--report-csv", c.target.string()};
      if (withReport) args.push_back("--report");
      std::string out, errors;
      EXPECT_EQ(runWith(args, out, errors), 2);
      EXPECT_THAT(errors, HasSubstr("--report-csv will not write over " + c.target.string()));
      EXPECT_THAT(errors, HasSubstr(c.why));
      EXPECT_EQ(folderContents(dir), before);
    }
  }
  dm_init();
  EXPECT_EQ(dm_readint("money"), 1234);
}

// A store the report cannot read is named with what is wrong, the exit says it failed, and
// the folder is exactly as it was: nothing moved aside, made or mended.
TEST(ReportMode, AStoreItCannotReadIsReportedAndLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& store)> make;
    const char* why;
  };
  const Case cases[] = {
      {"not a database",
       [](const fs::path& store) {
         std::ofstream(store, std::ios::binary) << std::string(4096, 'x');
       },
       "is not a saved game that can be read (file is not a database)"},
      {"varb made a view, the answers intact",
       [](const fs::path& store) {
         execOn(store, "drop table varb; create view varb as select 'money' as key, 9 as value");
       },
       "varb is a view, not a table"},
      {"an empty file", [](const fs::path& store) { std::ofstream(store, std::ios::trunc); },
       "no such table: varb"},
      {"a folder",
       [](const fs::path& store) {
         fs::remove(store);
         fs::create_directory(store);
       },
       "dataset.dat is a directory, not a file"},
      {"a FIFO",
       [](const fs::path& store) {
         fs::remove(store);
         ASSERT_EQ(mkfifo(store.c_str(), 0644), 0);
       },
       "dataset.dat is a named pipe (FIFO), not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game(harness::withoutLaunch());
    keepAnswers({bag("red", "blue"), bag("red", "red")});
    const fs::path dir = game.dataDir();
    c.make(dir / "dataset.dat");
    const auto before = folderContents(dir);
    for (const char* mode : {"--report", "--report-csv"}) {
      std::vector<std::string> args = {"--data", dir.string(), mode};
      if (std::string(mode) == "--report-csv") args.push_back((dir / "answers.csv").string());
      std::string out, errors;
      EXPECT_EQ(runWith(args, out, errors), 1) << mode;
      EXPECT_THAT(errors, HasSubstr(c.why)) << mode;
      EXPECT_THAT(out, Not(HasSubstr("answers kept"))) << mode;
      EXPECT_EQ(folderContents(dir), before) << mode;
    }
  }
}

// The saved game opens, but the answers stop being readable part of the way: the report and
// the CSV say so and fail, instead of reporting what was read as the whole record.
TEST(ReportMode, AnswersDamagedPartOfTheWayFailTheReport) {
  harness::Game game(harness::withoutLaunch());
  keepAnswers({});
  const fs::path store = game.dataDir() / "dataset.dat";
  execOn(store, "with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                "insert into learning_answer(game,asked,expected,given,detail,correct,first_try,"
                "hint,seconds,at,day) select 'seat',printf('%0100d',i),'5','5','',1,1,0,1.0,0,"
                "'2027-01-01' from n");
  // The last page, a page of answers: its header overwritten.
  const auto size = fs::file_size(store);
  {
    std::fstream file(store, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(size - 4096));
    file << std::string(64, '\x7f');
  }
  for (const char* mode : {"--report", "--report-csv"}) {
    std::vector<std::string> args = {"--data", game.dataDir().string(), mode};
    if (std::string(mode) == "--report-csv") args.push_back((game.dataDir() / "a.csv").string());
    std::string out, errors;
    EXPECT_EQ(runWith(args, out, errors), 1) << mode;
    EXPECT_THAT(errors, HasSubstr("could not read every answer (database disk image is malformed)"))
        << mode;
  }
}

// Standard output on a full disk: the report says it could not be written, and fails.
TEST(ReportMode, AReportThatCannotBeWrittenFails) {
  harness::Game game(harness::withoutLaunch());
  keepAnswers({bag("red", "blue")});
  std::ofstream full("/dev/full");
  ASSERT_TRUE(full.is_open());
  std::string errors;
  EXPECT_EQ(runWith({"--data", game.dataDir().string(), "--report"}, full, errors), 1);
  EXPECT_THAT(errors, HasSubstr("could not write the report"));
}

// An answer can hold anything an edited file puts there; none of it may reach the terminal
// as a control: escapes, bell, line ends, C1 controls and bytes that are not UTF-8.
TEST(ReportMode, ControlCharactersInAnswersArePrintedEscaped) {
  struct Case {
    std::string asked;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"two\nlines\r", "two\\x0alines\\x0d"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\u009b31m"},
      {"broken \xff\xc3", "broken \\xff\\xc3"},
      {"\x7f"
       "del",
       "\\x7fdel"},
      {"苹果 rouge", "苹果 rouge"},
  };
  harness::Game game(harness::withoutLaunch());
  std::vector<learning::Answer> answers;
  // Half of them food, as each list shows only its first few.
  for (const Case& c : cases) {
    answers.push_back(bag(c.asked, "blue"));
    if (answers.size() % 2 == 0) answers.back().game = learning::kFood;
  }
  keepAnswers(answers);
  std::string out, errors;
  ASSERT_EQ(runWith({"--data", game.dataDir().string(), "--report"}, out, errors), 0) << errors;
  for (const char control : {'\x1b', '\x07', '\r', '\x7f'})
    EXPECT_EQ(out.find(control), std::string::npos) << int(control);
  EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
  for (const Case& c : cases) EXPECT_THAT(out, HasSubstr("asked " + c.shown + ", gave blue"));
}

// Edited stores: play time below zero and counts at the largest int still give a report.
TEST(ReportMode, OddFiguresInTheStoreStillGiveAReport) {
  harness::Game game(harness::withoutLaunch());
  keepAnswers({bag("red", "blue")});
  const std::string today = learning::localDay(1'800'000'000);
  const std::string yesterday = learning::dayBefore(today, 1);
  execOn(game.dataDir() / "dataset.dat", "insert into play_day values('" + today + "',-600),('" +
                                             yesterday +
                                             "',-1e300);"
                                             "insert into "
                                             "learning_day(game,day,answers,correct,first_tries,"
                                             "first_try_correct,seconds) values('seat','" +
                                             today +
                                             "',2147483647,2147483647,"
                                             "2147483647,2147483647,1),('seat','" +
                                             yesterday +
                                             "',2147483647,2147483647,"
                                             "2147483647,2147483647,1)");
  std::string out, errors;
  ASSERT_EQ(runWith({"--data", game.dataDir().string(), "--report"}, out, errors), 0) << errors;
  EXPECT_THAT(out, HasSubstr(today + "   0.0 min \n"));
  EXPECT_THAT(out, HasSubstr("2147483647 of 2147483647"));
}

TEST(ReportMode, FiguresAddUpToTheLargestIntAtMost) {
  const std::vector<learning::DaySummary> folded = {
      {"seat", "2027-01-14", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1},
      {"seat", "2027-01-15", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1},
  };
  const parents::Report report = parents::buildReport({}, folded, {}, "2027-01-15");
  EXPECT_EQ(report.answersFolded, INT_MAX);
  EXPECT_EQ(report.games[2].game, learning::kSeat);
  EXPECT_EQ(report.games[2].thisWeek.questions, INT_MAX);
  EXPECT_EQ(report.games[2].thisWeek.firstTryRight, INT_MAX);
  EXPECT_NO_THROW(
      parents::reportText(parents::buildReport({}, {}, {{"2027-01-15", -60}}, "2027-01-15")));
}

// A record longer than the game keeps (it never folded, or it was edited): the report reads
// the kept answers one by one and the rest as summaries, and the CSV has every answer.
TEST(ReportMode, ALongRecordIsReportedAsKeptAndSummarisedAndWrittenWhole) {
  harness::Game game(harness::withoutLaunch());
  keepAnswers({});
  const int64_t waiting = 3000;
  const int64_t total = static_cast<int64_t>(learning::kKeptAnswers) + waiting;
  execOn(game.dataDir() / "dataset.dat",
         "with recursive n(i) as (select 1 union all select i+1 from n where i<" +
             std::to_string(total) +
             ") insert into learning_answer(game,asked,expected,given,detail,correct,first_try,"
             "hint,seconds,at,day) select 'seat',i||'+0',i,i,'',1,1,0,1.0,0,'2027-01-01' from n");
  dm_init();
  const parents::Report report = parents::buildReport();
  EXPECT_EQ(report.answersKept, static_cast<int>(learning::kKeptAnswers));
  EXPECT_EQ(report.answersFolded, waiting);
  dm_close();

  const fs::path csv = game.dataDir() / "answers.csv";
  std::string out, errors;
  ASSERT_EQ(runWith({"--data", game.dataDir().string(), "--report-csv", csv.string()}, out, errors),
            0)
      << errors;
  std::ifstream in(csv);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), static_cast<size_t>(total + 1));
  EXPECT_THAT(rows[0], testing::StartsWith("id,"));
  EXPECT_THAT(rows[1], testing::StartsWith("1,"));
  EXPECT_THAT(rows.back(), testing::StartsWith(std::to_string(total) + ","));
  EXPECT_EQ(std::count(rows.begin(), rows.end(), rows[0]), 1) << "one header";
}

} // namespace
