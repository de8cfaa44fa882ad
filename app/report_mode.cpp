#include "app/report_mode.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"

int runReportMode(bool printReport, const std::string& csvPath, std::ostream& out,
                  std::ostream& errors) {
  const std::string dir = engine::FileUtils::instance().writablePath();
  const std::filesystem::path store = std::filesystem::path(dir) / "dataset.dat";
  std::error_code error;
  // Opening the store would make an empty one: a report of nothing says so instead.
  if (!std::filesystem::is_regular_file(store, error)) {
    errors << "train-game: there is no saved progress in " << dir
           << " (no dataset.dat); choose the folder with --data DIR\n";
    return 1;
  }
  engine::setLogToStderr(false);
  dm_init();
  engine::setLogToStderr(true);
  if (!dm_database()) {
    errors << "train-game: " << store.string() << " is not a saved game that can be read\n";
    dm_close();
    return 1;
  }
  int status = 0;
  if (printReport) out << parents::reportText(parents::buildReport());
  if (!csvPath.empty()) {
    std::ofstream csv(csvPath, std::ios::binary | std::ios::trunc);
    if (csv) parents::writeAnswersCsv(csv, learning::keptAnswers());
    csv.close();
    if (!csv) {
      errors << "train-game: could not write the answers to " << csvPath << "\n";
      status = 1;
    }
  }
  dm_close();
  return status;
}
