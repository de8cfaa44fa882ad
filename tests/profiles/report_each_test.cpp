// A report per child: `--report` and `--report-csv` read each child's own record, under a
// heading per child when there are several, or only one child's with `--profile N`; the CSV
// carries the child's number in its last column.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/program.hpp"
#include "engine/clock.hpp"
#include "harness/harness.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/profiles.hpp"
#include "words/words.hpp"

namespace {

using testing::HasSubstr;
using testing::Not;

// Runs the program inside the test and hands back its status and both texts. Options that do not
// parse give 2 with the parser's message, and the program is not run; out then keeps whatever the
// caller had in it.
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

// Stores an answer for the child playing at that moment, so the caller picks the child with
// profiles::play first.
void keep(const char* game, const char* asked, const char* expected, const char* given,
          int64_t when) {
  learning::Answer answer;
  answer.game = game;
  answer.asked = asked;
  answer.expected = expected;
  answer.given = given;
  // One side is made a std::string so the texts are compared; two char pointers would compare
  // addresses.
  answer.right = std::string(expected) == given;
  answer.firstTry = true;
  answer.seconds = 3;
  answer.when = when;
  ASSERT_TRUE(learning::recordAnswer(answer));
}

// Lena (the first child) got a sum wrong; her brother mixed up two colours. A third child
// was added but has not played.
class ReportEach : public testing::Test {
public:
  // Runs anew for each test. Answers go to whoever is playing, so Lena's sum is kept before the
  // switch and the colours after play(2). The third child is never played as, which is why no
  // store exists for it. The store is closed at the end so that the program opens the saved files
  // itself.
  ReportEach() : game_(harness::withoutLaunch()) {
    const int64_t now = engine::calendarSeconds();
    learning::openRecord();
    profiles::rename(1, "Lena");
    keep(learning::kEnergy, "7+5", "12", "11", now);
    profiles::add();
    profiles::add();
    profiles::play(2);
    keep(learning::kLuggage, "red", "red", "blue", now);
    profiles::play(1);
    dm_close();
    dir_ = game_.dataDir().string();
  }

protected:
  harness::Game game_;
  std::string dir_;
};

TEST_F(ReportEach, EveryChildHasAHeadingAndOnlyItsOwnAnswers) {
  std::string out, errors;
  ASSERT_EQ(runWith({"--data", dir_, "--report"}, out, errors), 0) << errors;
  // A named child's heading has the animal in brackets after the name; a child without a name is
  // called by the animal alone.
  const size_t first = out.find("== Child 1: Lena (Vesk) ==");
  const size_t second = out.find("== Child 2: Quennet ==");
  const size_t third = out.find("== Child 3: Zuna ==");
  // The headings must be found before the text is cut, because substr throws when it starts at
  // npos.
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  ASSERT_NE(third, std::string::npos) << out;
  // Each part runs from one heading to the next, so an answer printed under the wrong child fails
  // even though it is somewhere in the report.
  const std::string lena = out.substr(first, second - first);
  const std::string brother = out.substr(second, third - second);
  EXPECT_THAT(lena, HasSubstr("7+5"));
  EXPECT_THAT(lena, Not(HasSubstr("asked red")));
  EXPECT_THAT(brother, HasSubstr("asked red, gave blue"));
  EXPECT_THAT(brother, Not(HasSubstr("7+5")));
  EXPECT_THAT(out.substr(third), HasSubstr("Nothing played yet."));
  // Reading made no store for the child who has not played.
  EXPECT_FALSE(std::filesystem::exists(game_.dataDir() / "dataset-3.dat"));
}

TEST_F(ReportEach, InChineseTheHeadingsNameTheAnimalsInChinese) {
  words::setDeviceLanguage("zh");
  std::string out, errors;
  const int status = runWith({"--data", dir_, "--report"}, out, errors);
  // Set back before the ASSERT, which leaves the test on failure and would otherwise keep later
  // tests in Chinese.
  words::setDeviceLanguage("en");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_THAT(out, HasSubstr("== 孩子 1：Lena (维斯克) =="));
  EXPECT_THAT(out, HasSubstr("== 孩子 2：昆内特 =="));
  EXPECT_THAT(out, Not(HasSubstr("Quennet")));
}

TEST_F(ReportEach, OneChildsReportAndTheCsvWithTheChildsNumber) {
  std::string out, errors;
  const std::string csvPath = dir_ + "/answers.csv";
  ASSERT_EQ(runWith({"--data", dir_, "--report", "--profile", "2"}, out, errors), 0) << errors;
  EXPECT_THAT(out, HasSubstr("== Child 2: Quennet =="));
  EXPECT_THAT(out, Not(HasSubstr("Lena")));
  EXPECT_THAT(out, Not(HasSubstr("7+5")));

  ASSERT_EQ(runWith({"--data", dir_, "--report-csv", csvPath, "--profile", "all"}, out, errors), 0)
      << errors;
  std::ifstream csv(csvPath);
  std::vector<std::string> rows;
  for (std::string row; std::getline(csv, row);) rows.push_back(row);
  // A header and one row for each of the two answers, Lena's first; the child who has not played
  // adds no row.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_THAT(rows[0], testing::EndsWith(",finger,profile"));
  EXPECT_THAT(rows[1], HasSubstr(",energy,7+5,"));
  EXPECT_THAT(rows[1], testing::EndsWith(",1"));
  EXPECT_THAT(rows[2], HasSubstr(",luggage,red,"));
  EXPECT_THAT(rows[2], testing::EndsWith(",2"));
}

// Child 4 is a number the option accepts, but only three children exist, so the run itself fails
// with 1. With 5, "two" or no report asked for, the status is 2, as runWith gives for options that
// do not parse.
TEST_F(ReportEach, AChildThatIsNotThereOrAProfileWithoutAReportIsRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--report", "--profile", "4"}, 1, "there is no child 4"},
      {{"--report", "--profile", "5"}, 2, "--profile wants a child's number"},
      {{"--report", "--profile", "two"}, 2, "--profile wants a child's number"},
      {{"--profile", "1"}, 2, "--profile goes with --report or --report-csv"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--data", dir_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out, errors;
    EXPECT_EQ(runWith(args, out, errors), c.status) << c.says;
    EXPECT_THAT(errors, HasSubstr(c.says));
  }
}

// One unreadable store turns the status to 1 but does not stop the run: the children before and
// after it are still reported.
TEST_F(ReportEach, ASistersDamagedStoreIsSaidAndLeftAsItIs) {
  const auto sisters = game_.dataDir() / "dataset-2.dat";
  {
    // The inner block closes the file, so the text is on disk before the program reads it.
    std::ofstream damaged(sisters, std::ios::binary | std::ios::trunc);
    damaged << "no database";
  }
  std::string out, errors;
  EXPECT_EQ(runWith({"--data", dir_, "--report"}, out, errors), 1);
  EXPECT_THAT(errors, HasSubstr("dataset-2.dat is not a saved game that can be read"));
  EXPECT_THAT(out, HasSubstr("7+5"));
  EXPECT_THAT(out, HasSubstr("== Child 3: Zuna =="));
  // Read back whole to show that the report neither mended, replaced nor emptied the damaged file.
  std::ifstream kept(sisters, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "no database");
}

} // namespace
