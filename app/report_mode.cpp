#include "app/report_mode.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sqlite3.h>

#include "engine/file_utils.hpp"
#include "scenes/parents/parents_report.hpp"
#include "store/kv_store.hpp"
#include "store/learning_record.hpp"
#include "store/profiles.hpp"

namespace {

bool isReadableStore(const std::string& path) {
  sqlite3* db = nullptr;
  bool readable = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    readable = sqlite3_prepare_v2(db, "select key,value from varb limit 1", -1, &query, nullptr) ==
               SQLITE_OK;
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return readable;
}

} // namespace

int runReportMode(bool printReport, const std::string& csvPath, int profile, std::ostream& out,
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
  // Looked at without writing first: the game's own open would move a damaged file aside.
  if (!isReadableStore(store.string())) {
    errors << "train-game: " << store.string() << " is not a saved game that can be read\n";
    return 1;
  }
  dm_init();
  std::vector<profiles::Profile> children = profiles::children();
  if (profile != 0) {
    const auto asked = profiles::find(profile);
    if (!asked) {
      errors << "train-game: there is no child " << profile << " in " << dir << " (children:";
      for (const auto& child : children) errors << " " << child.slot;
      errors << ")\n";
      dm_close();
      return 1;
    }
    children = {*asked};
  }
  const bool headings = profiles::children().size() > 1;

  int status = 0;
  std::ofstream csv;
  if (!csvPath.empty()) {
    csv.open(csvPath, std::ios::binary | std::ios::trunc);
    if (csv) parents::writeAnswersCsvHeader(csv);
  }
  for (const profiles::Profile& child : children) {
    const std::filesystem::path file =
        std::filesystem::path(dir) / profiles::storeFileName(child.slot);
    // A child added but never played has no store yet; one that cannot be read is left as it is.
    const bool exists = std::filesystem::is_regular_file(file, error);
    if (exists && !isReadableStore(file.string())) {
      errors << "train-game: " << file.string() << " is not a saved game that can be read\n";
      status = 1;
      continue;
    }
    if (printReport && headings)
      out << "== Child " << child.slot << ": " << profiles::shownName(child)
          << (child.name.empty() ? ""
                                 : std::string(" (") + profiles::pictureName(child.picture) + ")")
          << " ==\n";
    if (!exists) {
      if (printReport) out << "Nothing played yet.\n\n";
      continue;
    }
    profiles::readAs(child.slot, [&] {
      if (printReport) out << parents::reportText(parents::buildReport()) << (headings ? "\n" : "");
      if (csv) parents::writeAnswersCsvRows(csv, learning::keptAnswers(), child.slot);
    });
  }
  if (!csvPath.empty()) {
    csv.close();
    if (!csv) {
      errors << "train-game: could not write the answers to " << csvPath << "\n";
      status = 1;
    }
  }
  dm_close();
  return status;
}
