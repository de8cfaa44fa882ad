#include "store/kv_store.hpp"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/clock.hpp"
#include "engine/file_utils.hpp"
#include "engine/log.hpp"
#include "engine/picture_limits.hpp"
#include "store/stored_keys.hpp"

std::string dm_documentdir;

namespace {

// The store every dm_ call reads and writes: the child playing now.
sqlite3* _db_main = nullptr;
// varb answered at the open: the file is a store of ours that may take new tables.
bool _db_readable = false;
// "dataset.dat", kept open for the device's own tables while another child's store is in use
// (the same handle as _db_main while the first child plays).
sqlite3* _db_device = nullptr;
bool _device_readable = false;
std::string _store_file = "dataset.dat";

constexpr const char* kCreateTable =
    "create table if not exists varb(key text primary key,value text)";

// Writes another program's lock kept out (a second game, a report being read, a backup being
// copied), by store file and key: they stay in memory, read back as written, and go out with
// the next write, when the store changes hands, and when the game asks again.
std::map<std::string, std::map<std::string, std::string>> _unsaved;

// Another program holds the file's lock: a statement waits for it this many times 10 ms
// before it gives up, unless the store only tries (a retry from the frame loop never stalls).
constexpr int kBusyTries = 100;
bool _waitWhenBusy = true;
std::function<void()> _busyObserver;

int waitWhileBusy(void* /*unused*/, int tries) {
  if (_busyObserver) _busyObserver();
  if (!_waitWhenBusy || tries >= kBusyTries) return 0;
  sqlite3_sleep(10);
  return 1;
}

// The data folder's lock file while this game plays on the folder.
int _folderLock = -1;
#ifndef __EMSCRIPTEN__
std::string _lockedFolder;
pid_t _lockOwner = 0;
#endif

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The result of one statement, with the database's error text taken before
// anything else can overwrite it.
struct Outcome {
  bool ok;
  std::string error;
  int code = SQLITE_OK;
};

bool lockedOut(int code) {
  code &= 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

void bindTexts(sqlite3_stmt* statement, std::initializer_list<const std::string*> texts) {
  int index = 1;
  for (const std::string* text : texts)
    sqlite3_bind_text(statement, index++, text->data(), static_cast<int>(text->size()),
                      SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows, with the texts bound to its parameters.
// The database's error text, with the cause SQLite only hints at when the folder is locked.
std::string errorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  if (sqlite3_extended_errcode(db) == SQLITE_READONLY_DIRECTORY)
    text += " (the data directory cannot be written, so the journal cannot be created)";
  return text;
}

Outcome failure(sqlite3* db) { return {false, errorText(db), sqlite3_extended_errcode(db)}; }

Outcome runBound(sqlite3* db, const char* sql, std::initializer_list<const std::string*> texts) {
  Statement statement = prepare(db, sql);
  if (!statement) return failure(db);
  bindTexts(statement.get(), texts);
  if (sqlite3_step(statement.get()) != SQLITE_DONE) return failure(db);
  return {true, {}};
}

Outcome run(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return failure(db);
  return {true, {}};
}

void rollbackIfOpen(sqlite3* db) {
  // Some failures (a full disk, a trigger's rollback) have already ended the transaction.
  if (!sqlite3_get_autocommit(db)) run(db, "rollback");
}

void logWriteError(const std::string& error, const std::string& key, const std::string& value) {
  engine::log("err:%s when dm_write(%s,%s)", error.c_str(), key.c_str(), value.c_str());
}

// A missing data directory is made; one that cannot be made or written is
// reported here, and the open that follows decides whether the game can go on.
void prepareDataDirectory(const std::string& dir) {
  std::error_code error;
  if (!std::filesystem::exists(dir, error)) {
    std::filesystem::create_directories(dir, error);
    if (error) {
      engine::log("cannot create the data directory %s: %s", dir.c_str(), error.message().c_str());
      return;
    }
  }
  if (!std::filesystem::is_directory(dir, error)) {
    engine::log("the data directory %s is not a directory", dir.c_str());
    return;
  }
  if (access(dir.c_str(), W_OK) != 0)
    engine::log("the data directory %s cannot be written: progress will not be saved", dir.c_str());
}

// A first run: an empty database with its one table. Errors are left to the open that follows.
void createFreshStore(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_busy_handler(db, waitWhileBusy, nullptr);
    run(db, kCreateTable);
  }
  sqlite3_close(db);
}

// What an existing file holds, as far as the store is concerned.
enum class StoreShape {
  usable,       // the table is there and answers: opened exactly as it is
  withoutTable, // an empty file (a first run cut short) or a database without varb
  unreadable,   // not a database, malformed, or a varb the store cannot use
  unknown,      // busy, locked or an I/O failure: nothing is changed on a guess
};

struct Inspection {
  StoreShape shape;
  std::string reason;
};

// The file is not the store only when SQLite says so; other failures may pass.
Inspection failedWith(sqlite3* db) {
  const int code = sqlite3_errcode(db);
  const bool notTheStore = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
  return {notTheStore ? StoreShape::unreadable : StoreShape::unknown, sqlite3_errmsg(db)};
}

Inspection inspectStore(sqlite3* db) {
  Statement schema = prepare(db, "select type from sqlite_master where lower(name)='varb'");
  if (!schema) return failedWith(db);
  const int step = sqlite3_step(schema.get());
  if (step == SQLITE_DONE) return {StoreShape::withoutTable, "no such table: varb"};
  if (step != SQLITE_ROW) return failedWith(db);
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 0));
  if (!type || std::string(type) != "table")
    return {StoreShape::unreadable,
            std::string("varb is a ") + (type ? type : "") + ", not a table"};
  schema.reset();

  // Every statement the store runs must be possible on this table.
  for (const char* sql : {"select value from varb where key=?", "delete from varb where key=?",
                          "insert into varb(key,value) values(?,?)"}) {
    if (!prepare(db, sql)) return failedWith(db);
  }
  // The table's pages and its key index must be sound, or reads fail one by one later.
  Statement check = prepare(db, "pragma quick_check(varb)");
  if (!check) return failedWith(db);
  const int checked = sqlite3_step(check.get());
  if (checked != SQLITE_ROW) return failedWith(db);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (!verdict || std::string(verdict) != "ok")
    return {StoreShape::unreadable,
            std::string("database disk image is malformed: ") + (verdict ? verdict : "")};
  return {StoreShape::usable, {}};
}

// A varb that reads well can still refuse every write (a column the game does not fill, a
// check or a trigger), and then no coin of a journey is ever saved. One write of the money
// as it is, rolled back, finds out. A folder or disk that cannot take the write says nothing
// about the file: those writes fail with their own log line later, and the file stays.
Inspection probeWrite(sqlite3* db) {
  const std::string key = stored::kMoney.name;
  std::string value = "0";
  if (Statement read = prepare(db, "select value from varb where key=?")) {
    bindTexts(read.get(), {&key});
    if (sqlite3_step(read.get()) == SQLITE_ROW && sqlite3_column_text(read.get(), 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
  }
  if (!run(db, "begin").ok) return {StoreShape::usable, {}};
  Outcome outcome = runBound(db, "delete from varb where key=?", {&key});
  if (outcome.ok) outcome = runBound(db, "insert into varb(key,value) values(?,?)", {&key, &value});
  const int code = sqlite3_errcode(db) & 0xff;
  bool keptAsWritten = false;
  if (outcome.ok) {
    Statement read = prepare(db, "select value from varb where key=?");
    if (read) {
      bindTexts(read.get(), {&key});
      keptAsWritten = sqlite3_step(read.get()) == SQLITE_ROW &&
                      sqlite3_column_text(read.get(), 0) &&
                      value == reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
    }
  }
  rollbackIfOpen(db);
  if (outcome.ok && keptAsWritten) return {StoreShape::usable, {}};
  if (outcome.ok) return {StoreShape::unreadable, "a test write to varb is not kept"};
  const bool refusedByTheFile =
      code == SQLITE_CONSTRAINT || code == SQLITE_ERROR || code == SQLITE_MISMATCH;
  if (!refusedByTheFile) return {StoreShape::usable, {}};
  return {StoreShape::unreadable, "a test write to varb fails: " + outcome.error};
}

// The UTC time of day in the name of a file moved aside, e.g. "20261223T101500".
std::string fileStamp(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  return text;
}

// Moves the file (and any journal SQLite left beside it, which belongs to it and would
// otherwise be played back into the fresh store) to a name no file has yet. Returns the new
// name, or "" with the reason when the file cannot be moved.
std::string moveAside(const std::string& path, std::string& reason,
                      const char* why = "unreadable") {
  namespace fs = std::filesystem;
  const std::string stem = path + "." + why + "-" + fileStamp(engine::calendarSeconds());
  std::string aside = stem;
  std::error_code error;
  auto taken = [&error](const std::string& name) {
    return fs::symlink_status(name, error).type() != fs::file_type::not_found;
  };
  for (int copy = 2; taken(aside) || taken(aside + "-journal"); ++copy)
    aside = stem + "-" + std::to_string(copy);
  fs::rename(path, aside, error);
  if (error) {
    reason = error.message();
    return {};
  }
  for (const char* companion : {"-journal", "-wal", "-shm"}) {
    if (fs::exists(path + companion, error)) fs::rename(path + companion, aside + companion, error);
  }
  return aside;
}

[[noreturn]] void cannotOpen(const std::string& path, const std::string& why) {
  // Why, for whoever looks after the device (SQLite also refuses paths over 512 bytes).
  engine::log("cannot open the saved progress %s: %s", path.c_str(), why.c_str());
  engine::log("error on db.. impossible!!!");
  // A failure status, so whatever started the game sees that it could not run.
  std::exit(EXIT_FAILURE);
}

sqlite3* openStore(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_busy_handler(db, waitWhileBusy, nullptr);
    return db;
  }
  const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_close(db);
  cannotOpen(path, why);
}

// Mends what a crash or an edit left behind, so the game goes on saving: the missing table is
// made, and a file that cannot be the store is kept under another name, never deleted, with a
// fresh store in its place. Anything else is opened as it is.
sqlite3* healStore(sqlite3* db, const std::string& path) {
  Inspection found = inspectStore(db);
  if (found.shape == StoreShape::withoutTable) {
    if (run(db, kCreateTable).ok) {
      engine::log("the saved progress in %s had no table varb (a first start cut short, or an "
                  "empty file): the table is made and the game saves from now on",
                  path.c_str());
      return db;
    }
    found = failedWith(db);
    if (found.shape != StoreShape::unreadable) {
      engine::log("the saved progress in %s has no table varb and it cannot be made (%s): "
                  "nothing will be saved",
                  path.c_str(), found.reason.c_str());
      return db;
    }
  }
  if (found.shape == StoreShape::usable) found = probeWrite(db);
  if (found.shape == StoreShape::usable) return db;
  if (found.shape == StoreShape::unknown) {
    engine::log("the saved progress in %s cannot be read (%s): the game starts afresh and "
                "nothing will be saved",
                path.c_str(), found.reason.c_str());
    return db;
  }
  sqlite3_close(db);
  std::string whyNotMoved;
  const std::string aside = moveAside(path, whyNotMoved);
  if (aside.empty()) {
    engine::log("the saved progress in %s cannot be read (%s) nor moved aside (%s): the game "
                "starts afresh and nothing will be saved",
                path.c_str(), found.reason.c_str(), whyNotMoved.c_str());
    return openStore(path);
  }
  engine::log("the saved progress in %s cannot be read (%s): it is kept as %s and a fresh "
              "store takes its place",
              path.c_str(), found.reason.c_str(), aside.c_str());
  createFreshStore(path);
  return openStore(path);
}

// Opens (and mends) the store file at the path, with each commit waiting for the disk.
sqlite3* openHealed(const std::string& path, bool& readable) {
  // A folder, a FIFO or a broken link in the store's place: the line says which, since
  // SQLite would only say it cannot open the file (or wait on the FIFO for ever).
  if (const std::string problem = dm_pathProblem(path); !problem.empty()) cannotOpen(path, problem);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) createFreshStore(path);
  sqlite3* db = healStore(openStore(path), path);
  readable = prepare(db, "select key,value from varb limit 1") != nullptr;
  // Each commit waits for the disk, so a write survives a crash right after it.
  run(db, "pragma synchronous=full");
  return db;
}

// Writes the kept writes of the store in use with the given key and value (if any), in one
// transaction; the kept ones are forgotten once they are on disk.
Outcome writeRows(sqlite3* db, std::map<std::string, std::string>& rows) {
  if (Outcome begun = run(db, "begin"); !begun.ok) return begun;
  Outcome outcome{true, {}};
  // The delete is the first statement that needs the journal: when it fails, its reason is
  // the real one (an insert after it would only complain that the key is still there).
  for (const auto& [key, value] : rows) {
    outcome = runBound(db, "delete from varb where key=?", {&key});
    if (outcome.ok)
      outcome = runBound(db, "insert into varb(key,value) values(?,?)", {&key, &value});
    if (!outcome.ok) break;
  }
  if (outcome.ok) outcome = run(db, "commit");
  if (!outcome.ok) rollbackIfOpen(db);
  return outcome;
}

// The writes kept for the store in use, tried once more without waiting (or waiting, when
// the store is about to be closed).
void writeUnsaved(bool wait) {
  const auto kept = _unsaved.find(_store_file);
  if (kept == _unsaved.end() || !_db_main) return;
  _waitWhenBusy = wait;
  const Outcome outcome = writeRows(_db_main, kept->second);
  _waitWhenBusy = true;
  if (!outcome.ok) return;
  engine::log("the %zu write(s) kept while %s was busy are saved now", kept->second.size(),
              _store_file.c_str());
  _unsaved.erase(kept);
  engine::FileUtils::instance().savedFilesChanged();
}

// Why a child's store is not a file of its own, or "": a link (to a sister's store, or
// anywhere), a folder, or another name of the first child's or a sister's store would play
// one child on another's coins.
std::string notItsOwn(const std::string& dir, const std::string& fileName) {
  namespace fs = std::filesystem;
  const std::string path = dir + "/" + fileName;
  struct stat own {};
  if (lstat(path.c_str(), &own) != 0) return {};
  if (S_ISLNK(own.st_mode)) return "is a symbolic link, not a file of its own";
  if (!S_ISREG(own.st_mode)) return dm_pathProblem(path).substr(fileName.size() + 1);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string other = entry.path().filename().string();
    if (other == fileName || other.rfind("dataset", 0) != 0 || other.size() < 4 ||
        other.compare(other.size() - 4, 4, ".dat") != 0)
      continue;
    struct stat found {};
    if (stat(entry.path().c_str(), &found) == 0 && found.st_dev == own.st_dev &&
        found.st_ino == own.st_ino)
      return "is the same file as " + other;
  }
  return {};
}

void closeChildStore() {
  writeUnsaved(true);
  if (_db_main && _db_main != _db_device) sqlite3_close(_db_main);
  _db_main = _db_device;
  _db_readable = _device_readable;
  _store_file = "dataset.dat";
}

// Opens a saved game read-only and checks it as start-up does, without mending anything; none,
// and the reason in `why`, when it cannot be read.
sqlite3* openStoreToRead(const std::string& path, std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    why = path + " cannot be opened: " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_handler(db, waitWhileBusy, nullptr);
  const Inspection found = inspectStore(db);
  if (found.shape != StoreShape::usable) {
    why = path + " is not a saved game that can be read (" +
          (found.reason.empty() ? std::string("no table varb") : found.reason) +
          "); nothing in the folder was changed";
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

} // namespace

std::string dm_pathProblem(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return {};
  const std::string kind = engine::notARegularFile(path);
  if (kind.empty()) return {};
  return std::filesystem::path(path).filename().string() + " " + kind;
}

void dm_init() {
  dm_exit();
  // A write past the file-size limit a parent or a service set fails with an error the
  // store logs, instead of ending the game without a word.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  dm_documentdir = engine::FileUtils::instance().writablePath();
  prepareDataDirectory(dm_documentdir);
  _db_device = openHealed(dm_documentdir + "/dataset.dat", _device_readable);
  closeChildStore();
}

void dm_useStoreFile(const std::string& fileName) {
  if (!_db_device || fileName == _store_file) return;
  closeChildStore();
  if (fileName == "dataset.dat") return;
  if (const std::string problem = notItsOwn(dm_documentdir, fileName); !problem.empty()) {
    const std::string path = dm_documentdir + "/" + fileName;
    std::string whyNotMoved;
    const std::string aside = moveAside(path, whyNotMoved, "not-its-own");
    if (aside.empty())
      engine::log("the saved progress in %s %s and cannot be moved aside (%s)", path.c_str(),
                  problem.c_str(), whyNotMoved.c_str());
    else
      engine::log("the saved progress in %s %s: it is kept as %s and a fresh store takes its "
                  "place",
                  path.c_str(), problem.c_str(), aside.c_str());
  }
  bool readable = false;
  _db_main = openHealed(dm_documentdir + "/" + fileName, readable);
  _db_readable = readable;
  _store_file = fileName;
}

const std::string& dm_storeFileName() { return _store_file; }

void dm_write(const std::string& key, const std::string& value) {
  const std::string storedKey = dm_encrypt(key);
  const std::string storedValue = dm_encrypt(value);
  if (!_db_main) {
    logWriteError("the store is not open", key, value);
    return;
  }
  // Delete and insert commit together: if the insert fails, the old value stays. Writes kept
  // while another program held the file go out with it.
  std::map<std::string, std::string>& rows = _unsaved[_store_file];
  const size_t keptBefore = rows.size();
  const auto before = rows.find(storedKey);
  const std::optional<std::string> keptValue =
      before == rows.end() ? std::nullopt : std::optional<std::string>(before->second);
  rows[storedKey] = storedValue;
  const Outcome outcome = writeRows(_db_main, rows);
  if (outcome.ok) {
    if (keptBefore > 0)
      engine::log("the %zu write(s) kept while %s was busy are saved now", keptBefore,
                  _store_file.c_str());
    _unsaved.erase(_store_file);
    engine::FileUtils::instance().savedFilesChanged();
    return;
  }
  logWriteError(outcome.error, key, value);
  if (lockedOut(outcome.code)) {
    engine::log("%s is held by another program: the write of %s is kept and written again",
                _store_file.c_str(), key.c_str());
    return;
  }
  // Refused by the file itself: trying again would never help, and the old value stays.
  if (keptValue)
    rows[storedKey] = *keptValue;
  else
    rows.erase(storedKey);
  if (rows.empty()) _unsaved.erase(_store_file);
}

void dm_write(const std::string& key, int value) { dm_write(key, std::to_string(value)); }

std::string dm_read(const std::string& key) {
  if (!_db_main) return {};
  const std::string storedKey = dm_encrypt(key);
  if (const auto kept = _unsaved.find(_store_file); kept != _unsaved.end()) {
    if (const auto row = kept->second.find(storedKey); row != kept->second.end()) {
      std::string value;
      dm_decrypt(row->second, value);
      return value;
    }
  }
  Statement query = prepare(_db_main, "select value from varb where key=?");
  if (!query) return {};
  bindTexts(query.get(), {&storedKey});
  if (sqlite3_step(query.get()) != SQLITE_ROW) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
  const std::string stored =
      text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(query.get(), 0)))
           : std::string();
  query.reset();
  std::string value;
  dm_decrypt(stored, value);
  return value;
}

int dm_readint(const std::string& key) {
  const std::string text = dm_read(key);
  size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Held in 64 bits and clamped, so a huge stored number cannot wrap around.
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) break;
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT_MAX) return INT_MAX;
  if (signedValue < INT_MIN) return INT_MIN;
  return static_cast<int>(signedValue);
}

std::string dm_encrypt(const std::string& text) { return text; }

void dm_decrypt(const std::string& source, std::string& destination) { destination = source; }

bool dm_openForReading(std::string& why) {
  dm_exit();
  dm_documentdir = engine::FileUtils::instance().writablePath();
  const std::string path = dm_documentdir + "/dataset.dat";
  std::error_code error;
  if (std::filesystem::symlink_status(path, error).type() ==
      std::filesystem::file_type::not_found) {
    why = "there is no saved progress in " + dm_documentdir + " (no dataset.dat)";
    return false;
  }
  if (const std::string problem = dm_pathProblem(path); !problem.empty()) {
    why = "the saved progress in " + dm_documentdir + " cannot be read: " + problem;
    return false;
  }
  sqlite3* db = openStoreToRead(path, why);
  if (!db) return false;
  // The same file is the device's and the first child's, as after dm_init.
  _db_device = _db_main = db;
  _device_readable = _db_readable = true;
  return true;
}

bool dm_readStoreFile(const std::string& fileName, std::string& why) {
  if (!_db_device) {
    why = "the store is not open";
    return false;
  }
  closeChildStore();
  if (fileName == "dataset.dat") return true;
  const std::string path = dm_documentdir + "/" + fileName;
  if (const std::string problem = dm_pathProblem(path); !problem.empty()) {
    why = path + " cannot be read: " + problem;
    return false;
  }
  sqlite3* db = openStoreToRead(path, why);
  if (!db) return false;
  _db_main = db;
  _db_readable = true;
  _store_file = fileName;
  return true;
}

sqlite3* dm_database() { return _db_readable ? _db_main : nullptr; }

sqlite3* dm_deviceDatabase() { return _device_readable ? _db_device : nullptr; }

std::string dm_checkStoreFile(const std::string& path) {
  if (const std::string problem = dm_pathProblem(path); !problem.empty()) return problem;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const std::string why =
        std::string("cannot be opened (") + (db ? sqlite3_errmsg(db) : "out of memory") + ")";
    sqlite3_close(db);
    return why;
  }
  std::string why;
  // Every page of the file, not only the saved progress: the record and the list live there.
  if (Statement check = prepare(db, "pragma integrity_check")) {
    const int step = sqlite3_step(check.get());
    const auto* verdict = step == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))
                              : nullptr;
    if (step != SQLITE_ROW)
      why = std::string("is not a saved game (") + sqlite3_errmsg(db) + ")";
    else if (!verdict || std::string(verdict) != "ok")
      why = std::string("is damaged (") + (verdict ? verdict : "") + ")";
  } else {
    why = std::string("is not a saved game (") + sqlite3_errmsg(db) + ")";
  }
  if (why.empty()) {
    Inspection found = inspectStore(db);
    if (found.shape == StoreShape::usable) found = probeWrite(db);
    if (found.shape == StoreShape::withoutTable)
      why = "holds no saved game (no table varb)";
    else if (found.shape != StoreShape::usable)
      why = "is not a saved game this game can use (" + found.reason + ")";
  }
  sqlite3_close(db);
  return why;
}

std::string dm_moveStoreAside(const std::string& fileName, const char* why) {
  std::string whyNotMoved;
  const std::string path = dm_documentdir + "/" + fileName;
  const std::string aside = moveAside(path, whyNotMoved, why);
  if (aside.empty()) engine::log("cannot move %s aside: %s", path.c_str(), whyNotMoved.c_str());
  return aside;
}

void dm_retryUnsavedWrites() { writeUnsaved(false); }

bool dm_hasUnsavedWrites() { return !_unsaved.empty(); }

void dm_setBusyObserver(std::function<void()> observer) { _busyObserver = std::move(observer); }

bool dm_claimDataFolder(std::string& why) {
#ifdef __EMSCRIPTEN__
  // The page keeps to one window with the browser's own lock.
  (void)why;
  return true;
#else
  const std::string dir = engine::FileUtils::instance().writablePath();
  // A copy of this process (a fork) holds no lock of ours: the lock is the process's own.
  if (_folderLock >= 0 && _lockOwner != getpid()) {
    close(_folderLock);
    _folderLock = -1;
  }
  if (_folderLock >= 0 && dir == _lockedFolder) return true;
  dm_releaseDataFolder();
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const std::string path = dir + "/" + kFolderLockName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // A folder that cannot be written keeps nothing anyway, and a lock file of another kind is
  // no sign of another game: the game plays, as it always has.
  if (fd < 0) return true;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) == 0) {
    _folderLock = fd;
    _lockedFolder = dir;
    _lockOwner = getpid();
    return true;
  }
  const bool held = errno == EACCES || errno == EAGAIN;
  struct flock holder {};
  holder.l_type = F_WRLCK;
  holder.l_whence = SEEK_SET;
  const bool known = held && fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
  close(fd);
  if (!held) return true; // a file system without locks (some network folders)
  why = "another game is already playing on the saved progress in " + dir;
  if (known) why += " (process " + std::to_string(holder.l_pid) + ")";
  return false;
#endif
}

void dm_releaseDataFolder() {
  if (_folderLock < 0) return;
#ifndef __EMSCRIPTEN__
  close(_folderLock);
  _folderLock = -1;
  _lockedFolder.clear();
#endif
}

void dm_exit() {
  closeChildStore();
  for (const auto& [file, rows] : _unsaved)
    for (const auto& [key, value] : rows)
      engine::log("err:%s was still held by another program when the game closed it: "
                  "dm_write(%s,%s) is lost",
                  file.c_str(), key.c_str(), value.c_str());
  _unsaved.clear();
  _db_readable = false;
  _device_readable = false;
  _db_main = nullptr;
  if (!_db_device) return;
  sqlite3_close(_db_device);
  _db_device = nullptr;
}

void dm_close() {
  dm_exit();
  dm_releaseDataFolder();
}
