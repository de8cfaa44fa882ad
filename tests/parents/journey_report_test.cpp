// A whole journey played by the simulated child, one wrong answer before each
// right one, then `--report` and `--report-csv` on its data folder: the report
// gives the figures of that journey and the CSV holds every answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/program.hpp"
#include "engine/clock.hpp"
#include "engine/director.hpp"
#include "engine/log.hpp"
#include "store/game_state.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"

namespace {

using testing::HasSubstr;
namespace fs = std::filesystem;

constexpr int64_t kMorning = 1'800'000'000;

int run(const std::vector<std::string>& args, std::string& out, std::string& errors) {
  ProgramOptions options;
  std::ostringstream parseErrors, outText, errorText;
  if (!parseProgramOptions(args, options, parseErrors)) {
    errors = parseErrors.str();
    return 2;
  }
  const int status = runProgram(options, outText, errorText);
  out = outText.str();
  errors = errorText.str();
  return status;
}

std::vector<std::vector<std::string>> csvRows(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back(); // an empty last field
    rows.push_back(fields);
  }
  return rows;
}

class JourneyReport : public testing::Test {
protected:
  JourneyReport() {
    engine::setLogToStderr(false);
    std::string pattern = (fs::temp_directory_path() / "train-journey-report-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary directory";
    dir_ = pattern;
    // The calendar moves with the game's own clock, as on the harness.
    engine::setCalendarSecondsSource(
        [] { return kMorning + static_cast<int64_t>(engine::gameTime()); });
    fresh();
  }
  ~JourneyReport() override {
    fresh();
    engine::setCalendarSecondsSource({});
    engine::setLogToStderr(true);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Each run of the program starts as a new process would.
  static void fresh() {
    engine::Director::instance().reset();
    dm_close();
    resetGameState();
  }
  fs::path dir_;
};

TEST_F(JourneyReport, AJourneyWithAMistakeInEveryQuestionFillsTheReportAndTheCsv) {
  std::string out, errors;
  ASSERT_EQ(run({"--data", dir_.string(), "--headless", "900", "--autoplay=mistakes=1,seed=5"}, out,
                errors),
            0)
      << errors;
  fresh();
  const fs::path csv = dir_ / "answers.csv";
  ASSERT_EQ(run({"--data", dir_.string(), "--report", "--report-csv", csv.string()}, out, errors),
            0)
      << errors;

  // Four games of three questions, each answered wrong first, and one puzzle.
  for (const char* line :
       {"Energy sums: 0 of 3 right first time", "Bag colours: 0 of 3 right first time",
        "Seat sums: 0 of 3 right first time", "Food words: 0 of 3 right first time",
        "Puzzle: 1 of 1 right first time", "25 answers kept."})
    EXPECT_THAT(out, HasSubstr(line));
  EXPECT_THAT(out, testing::Not(HasSubstr("No mix-ups yet.")));
  EXPECT_THAT(out, testing::Not(HasSubstr("No puzzle finished yet.")));
  // The journey's minutes are on today's bar.
  const std::string today = learning::localDay(kMorning);
  const auto todayLine = out.find("  " + today + " ");
  ASSERT_NE(todayLine, std::string::npos) << out;
  EXPECT_NE(out.substr(todayLine, 25).find("min"), std::string::npos);
  EXPECT_NE(out.substr(todayLine + today.size() + 2, 6), "   0.0") << "no minutes counted";

  const auto rows = csvRows(csv);
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows[0][0], "id");
  std::map<std::string, int> wrongFirst, rightAfter;
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    ASSERT_GE(row.size(), 12u) << i;
    EXPECT_EQ(row[1], today);
    const std::string& game = row[3];
    const bool right = row[7] == "1", firstTry = row[8] == "1";
    if (game == "puzzle") {
      EXPECT_TRUE(right && firstTry);
      continue;
    }
    // Every question: the wrong answer is the first try, the right one comes after.
    EXPECT_NE(right, firstTry) << "row " << i;
    EXPECT_EQ(row[6] == row[5], right) << "row " << i;
    (right ? rightAfter : wrongFirst)[game] += 1;
  }
  for (const char* game : {"energy", "luggage", "seat", "food"}) {
    EXPECT_EQ(wrongFirst[game], 3) << game;
    EXPECT_EQ(rightAfter[game], 3) << game;
  }
}

} // namespace
