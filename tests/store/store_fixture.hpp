/*
 * Gives each test its own directory and a way into the store file past the store's own calls. The
 * constructor leaves the store closed, so a test can plant a file before it calls dm_init.
 * execOnFile and queryFile open and close a connection on each call, and so see only what the
 * store has committed.
 */
#pragma once
// A store in a fresh temporary data directory, with the log captured and a
// second connection to look inside the file the way a parent's backup would.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "store/kv_store.hpp"

inline std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class StoreTest : public ::testing::Test {
public:
  StoreTest() {
    engine::setLogToStderr(false);
    // The store is shared by the whole process; one left open by an earlier test would still point
    // at that test's file.
    dm_close();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "train-store-test-XXXXXX").string();
    // mkdtemp writes the real name over the XXXXXX in place, so pattern is read only after the
    // call.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary directory";
    dataDir_ = pattern;
    useDataDir(dataDir_);
  }

  ~StoreTest() override {
    // Closed before its directory is deleted below.
    dm_close();
    // An empty source ends the fixed clock of fixSeconds, which would otherwise reach later tests.
    engine::setCalendarSecondsSource({});
    engine::setLogToStderr(true);
    // With an error code remove_all reports a failed deletion instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  void useDataDir(const std::filesystem::path& dir) {
    engine::FileUtils::instance().setWritablePath(dir.string());
  }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::filesystem::path storePath() const { return dataDir_ / "dataset.dat"; }

  void reopen() {
    dm_close();
    dm_init();
  }

  void fixSeconds(int64_t seconds) {
    engine::setCalendarSecondsSource([seconds] { return seconds; });
  }

  // Runs SQL on the file through a connection of its own.
  void execOnFile(const std::string& sql) const {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(storePath().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Every row of a query on the file, each column as text ("<null>" for NULL).
  std::vector<std::vector<std::string>> queryFile(const std::string& sql) const {
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    // Read-only, so a missing file is a failure here and is not created empty by looking.
    if (sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << storePath();
      sqlite3_close(db);
      return rows;
    }
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK)
      ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    // After a failed prepare query is null and no rows are returned.
    while (query && sqlite3_step(query) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int column = 0; column < sqlite3_column_count(query); ++column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, column));
        // The length is asked for after the text, so it counts the bytes of the converted value,
        // and zero bytes inside it are kept.
        row.push_back(
            text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(query, column)))
                 : std::string("<null>"));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
  }

  engine::LogCapture logged;

private:
  std::filesystem::path dataDir_;
};
