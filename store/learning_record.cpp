#include "store/learning_record.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/clock.hpp"
#include "engine/log.hpp"
#include "store/kv_store.hpp"
#include "store/sqlite_support.hpp"

namespace learning {

namespace {

using store_sql::columnText;
using store_sql::prepare;
using store_sql::run;
using store_sql::Value;

struct Table {
  const char* name;
  const char* create;
  // Reads every column of every row: a table that is not ours, or whose pages are
  // damaged, fails here.
  const char* check;
};

constexpr Table kTables[] = {
    {"learning_answer",
     "create table if not exists learning_answer(id integer primary key,game text not null,"
     "asked text not null,expected text not null,given text not null,detail text not null,"
     "correct integer not null,first_try integer not null,hint integer not null,"
     "seconds real not null,at integer not null,day text not null,"
     "finger integer not null default 0)",
     "select id,game,asked,expected,given,detail,correct,first_try,hint,seconds,at,day,finger "
     "from learning_answer"},
    {"learning_day",
     "create table if not exists learning_day(game text not null,day text not null,"
     "answers integer not null,correct integer not null,first_tries integer not null,"
     "first_try_correct integer not null,"
     "seconds real not null,hinted integer not null default 0,primary key(game,day))",
     "select game,day,answers,correct,first_tries,first_try_correct,seconds,hinted "
     "from learning_day"},
    {"play_day", "create table if not exists play_day(day text primary key,seconds real not null)",
     "select day,seconds from play_day"},
    {"learning_skip",
     "create table if not exists learning_skip(id integer primary key,game text not null,"
     "at integer not null,day text not null)",
     "select id,game,at,day from learning_skip"},
};

// Columns later versions of the game added to a table, with what older rows get.
struct AddedColumn {
  const char* table;
  const char* column;
  const char* declaration;
  // Run once, when the column is added to a table of an older game.
  const char* mendOlderRows;
};

constexpr AddedColumn kAddedColumns[] = {
    // Older games kept the first-play finger of the drag games as a hint: it was the game's,
    // not the child's asking, so it moves to its own column.
    {"learning_answer", "finger", "integer not null default 0",
     "update learning_answer set finger=hint,hint=0 where game in ('luggage','seat','food')"},
    {"learning_day", "hinted", "integer not null default 0", nullptr},
};

std::string databaseError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "the store is closed"; }

// Why the last reading of the record stopped before its end, for the report to say.
std::string lastReadError;

// Steps a query of the record: true with a row, false at the end or when the read fails,
// which is noted.
bool nextRow(sqlite3_stmt* query) {
  const int step = sqlite3_step(query);
  if (step == SQLITE_ROW) return true;
  if (step != SQLITE_DONE) lastReadError = databaseError(sqlite3_db_handle(query));
  return false;
}

// Empty when the table reads from end to end; otherwise why not.
std::string checkTable(sqlite3* db, const Table& table) {
  auto query = prepare(db, table.check);
  if (!query) return databaseError(db);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
  }
  if (step != SQLITE_DONE) return databaseError(db);
  return {};
}

bool hasColumn(sqlite3* db, const char* table, const char* column) {
  auto query = prepare(db, "select name from pragma_table_info(?)");
  if (!query) return false;
  store_sql::bind(query.get(), {std::string(table)});
  while (sqlite3_step(query.get()) == SQLITE_ROW)
    if (columnText(query.get(), 0) == column) return true;
  return false;
}

// A table kept by an older game gets the columns it lacks, its rows kept.
void addMissingColumns(sqlite3* db, const Table& table) {
  for (const AddedColumn& added : kAddedColumns) {
    if (std::string(added.table) != table.name || hasColumn(db, added.table, added.column))
      continue;
    std::string error;
    const std::string alter = std::string("alter table ") + added.table + " add column " +
                              added.column + " " + added.declaration;
    const bool ok = run(db, "begin immediate", {}, &error) && run(db, alter.c_str(), {}, &error) &&
                    (!added.mendOlderRows || run(db, added.mendOlderRows, {}, &error)) &&
                    run(db, "commit", {}, &error);
    if (ok) continue;
    store_sql::rollbackIfOpen(db);
    engine::log("the learning record's table %s cannot take its column %s: %s", added.table,
                added.column, error.c_str());
  }
}

void openTable(sqlite3* db, const Table& table) {
  std::string error;
  if (!run(db, table.create, {}, &error)) {
    engine::log("the learning record's table %s cannot be made: %s", table.name, error.c_str());
    return;
  }
  addMissingColumns(db, table);
  const std::string damage = checkTable(db, table);
  if (damage.empty()) return;
  // Only this table goes: the coins and everything else in the file stay as they are.
  engine::log("the learning record's table %s is damaged (%s): it starts again empty", table.name,
              damage.c_str());
  const std::string drop = std::string("drop table if exists ") + table.name;
  if (!run(db, drop.c_str(), {}, &error) || !run(db, table.create, {}, &error))
    engine::log("the learning record's table %s cannot be rebuilt: %s", table.name, error.c_str());
}

// The id of the newest answer beyond the kept ones, found by walking only the kept ones
// (the id's own index), so it costs the same however many wait; INT64_MIN when none waits.
bool newestUnkeptId(sqlite3* db, int64_t& id, std::string* error) {
  auto query = prepare(db, "select id from learning_answer order by id desc limit 1 offset ?");
  if (!query) {
    if (error) *error = databaseError(db);
    return false;
  }
  store_sql::bind(query.get(), {Value(static_cast<int64_t>(kKeptAnswers))});
  const int step = sqlite3_step(query.get());
  if (step != SQLITE_ROW && step != SQLITE_DONE) {
    lastReadError = databaseError(db);
    if (error) *error = lastReadError;
    return false;
  }
  id = step == SQLITE_ROW ? sqlite3_column_int64(query.get(), 0) : INT64_MIN;
  return true;
}

// Moves the oldest answers beyond the limit into their day's summary row, at most
// kFoldStep of them with each answer kept: a record that never folded (or a hostile one)
// shrinks over the next answers instead of holding up one answer for seconds.
bool foldOldAnswers(sqlite3* db, std::string* error) {
  int64_t cut = INT64_MIN;
  if (!newestUnkeptId(db, cut, error)) return false;
  if (cut == INT64_MIN) return true;
  const std::vector<Value> oldest = {Value(cut), Value(static_cast<int64_t>(kFoldStep))};
  // total() rather than sum(): an edited value must not stop the fold with an overflow.
  return run(db,
             "insert into learning_day(game,day,answers,correct,first_tries,first_try_correct,"
             "seconds,hinted) select game,day,count(*),total(correct),total(first_try),"
             "total(correct*first_try*(1-hint)),total(seconds),total(hint) from "
             "(select * from learning_answer where id<=?1 order by id limit ?2) where true "
             "group by game,day "
             "on conflict(game,day) do update set answers=answers+excluded.answers,"
             "correct=correct+excluded.correct,first_tries=first_tries+excluded.first_tries,"
             "first_try_correct=first_try_correct+excluded.first_try_correct,"
             "seconds=seconds+excluded.seconds,hinted=hinted+excluded.hinted",
             oldest, error) &&
         run(db,
             "delete from learning_answer where id in "
             "(select id from learning_answer where id<=?1 order by id limit ?2)",
             oldest, error);
}

bool insertAnswer(sqlite3* db, const Answer& answer, std::string* error) {
  const std::string day = answer.day.empty() ? localDay(answer.when) : answer.day;
  if (!run(db, "begin immediate", {}, error)) return false;
  const bool ok =
      run(db,
          "insert into learning_answer(game,asked,expected,given,detail,correct,first_try,hint,"
          "seconds,at,day,finger) values(?,?,?,?,?,?,?,?,?,?,?,?)",
          {answer.game, answer.asked, answer.expected, answer.given, answer.detail,
           Value(int64_t{answer.right}), Value(int64_t{answer.firstTry}),
           Value(int64_t{answer.hintUsed}), Value(answer.seconds), Value(answer.when), day,
           Value(int64_t{answer.fingerShown})},
          error) &&
      foldOldAnswers(db, error) && run(db, "commit", {}, error);
  if (!ok) store_sql::rollbackIfOpen(db);
  return ok;
}

std::string formatDay(const std::tm& day) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1,
                day.tm_mday);
  return text;
}

} // namespace

void Question::ask(const char* game, std::string asked, std::string expected, std::string detail) {
  asked_ = true;
  game_ = game;
  askedText_ = std::move(asked);
  expected_ = std::move(expected);
  detail_ = std::move(detail);
  askedAt_ = engine::gameTime();
  hintUsed_ = false;
  fingerShown_ = false;
  answers_ = 0;
}

void Question::answer(const std::string& given, bool right) {
  if (!asked_) return;
  Answer kept;
  kept.game = game_;
  kept.asked = askedText_;
  kept.expected = expected_;
  kept.given = given;
  kept.detail = detail_;
  kept.right = right;
  kept.firstTry = answers_ == 0;
  kept.hintUsed = hintUsed_;
  kept.fingerShown = fingerShown_;
  kept.seconds = engine::gameTime() - askedAt_;
  kept.when = engine::calendarSeconds();
  ++answers_;
  if (right) asked_ = false;
  recordAnswer(kept);
}

void openRecord() {
  sqlite3* db = dm_database();
  if (!db) return;
  for (const Table& table : kTables) openTable(db, table);
}

bool recordAnswer(const Answer& answer) {
  sqlite3* db = dm_database();
  if (!db) return false;
  std::string error;
  if (insertAnswer(db, answer, &error)) return true;
  // A table lost while the game ran is made again, and the answer tried once more.
  openRecord();
  if (insertAnswer(db, answer, &error)) return true;
  engine::log("err:%s when keeping the %s answer %s for %s", error.c_str(), answer.game.c_str(),
              answer.given.c_str(), answer.asked.c_str());
  return false;
}

std::vector<Answer> answersAfter(int64_t afterId, size_t most) {
  std::vector<Answer> answers;
  auto query = prepare(dm_database(), "select id,game,asked,expected,given,detail,correct,"
                                      "first_try,hint,seconds,at,day,finger from learning_answer "
                                      "where id>? order by id limit ?");
  if (!query) return answers;
  store_sql::bind(query.get(), {Value(afterId), Value(static_cast<int64_t>(most))});
  while (nextRow(query.get())) {
    sqlite3_stmt* row = query.get();
    Answer answer;
    answer.id = sqlite3_column_int64(row, 0);
    answer.game = columnText(row, 1);
    answer.asked = columnText(row, 2);
    answer.expected = columnText(row, 3);
    answer.given = columnText(row, 4);
    answer.detail = columnText(row, 5);
    answer.right = sqlite3_column_int64(row, 6) != 0;
    answer.firstTry = sqlite3_column_int64(row, 7) != 0;
    answer.hintUsed = sqlite3_column_int64(row, 8) != 0;
    answer.seconds = sqlite3_column_double(row, 9);
    answer.when = sqlite3_column_int64(row, 10);
    answer.day = columnText(row, 11);
    answer.fingerShown = sqlite3_column_int64(row, 12) != 0;
    answers.push_back(std::move(answer));
  }
  return answers;
}

std::vector<Answer> keptAnswers() {
  int64_t cut = INT64_MIN;
  if (!newestUnkeptId(dm_database(), cut, nullptr)) return {};
  return answersAfter(cut, kKeptAnswers);
}

namespace {

// A count of a hostile or very old record may pass what an int holds.
int clampedCount(sqlite3_stmt* row, int column) {
  return static_cast<int>(std::clamp<int64_t>(sqlite3_column_int64(row, column), INT_MIN, INT_MAX));
}

// Whether a row of the record belongs to the days asked for and to a game the report
// shows; ?2 is the first day.
constexpr const char* kShownRow =
    "(day>=?2 and game in ('energy','luggage','seat','food','puzzle'))";

} // namespace

std::vector<DaySummary> foldedDays(const std::string& since) {
  std::vector<DaySummary> days;
  sqlite3* db = dm_database();
  int64_t cut = INT64_MIN;
  if (!newestUnkeptId(db, cut, nullptr)) return days;
  // Answers beyond the kept ones that have not been folded yet count as if they had been.
  // Only the rows shown are grouped (a sort of every answer would take seconds on a long
  // record); the others are only counted, in one pass. total() rather than sum(): an edited
  // count must not stop the reading with an overflow.
  const std::string shown = since.empty() ? "1" : kShownRow;
  const std::string perDay =
      "select game,day,total(answers),total(correct),total(first_tries),"
      "total(first_try_correct),total(seconds),total(hinted) from ("
      "select game,day,answers,correct,first_tries,first_try_correct,seconds,hinted "
      "from learning_day where " +
      shown +
      " union all "
      "select game,day,count(*),total(correct),total(first_try),"
      "total(correct*first_try*(1-hint)),total(seconds),total(hint) from learning_answer "
      "where id<=?1 and " +
      shown + " group by game,day) group by game,day order by day,game";
  const std::vector<Value> values = {Value(cut), since};
  auto query = prepare(db, perDay.c_str());
  if (!query) return days;
  store_sql::bind(query.get(), values);
  while (nextRow(query.get())) {
    sqlite3_stmt* row = query.get();
    days.push_back({columnText(row, 0), columnText(row, 1), clampedCount(row, 2),
                    clampedCount(row, 3), clampedCount(row, 4), clampedCount(row, 5),
                    clampedCount(row, 7), sqlite3_column_double(row, 6)});
  }
  if (since.empty()) return days;
  // Before the days asked for, or of games the report does not show: one row of their number.
  const std::string others = std::string("select (select total(answers) from learning_day where "
                                         "not ") +
                             kShownRow +
                             ") + (select count(*) from learning_answer where id<=?1 "
                             "and not " +
                             kShownRow + ")";
  auto count = prepare(db, others.c_str());
  if (!count) return days;
  store_sql::bind(count.get(), values);
  if (nextRow(count.get()) && sqlite3_column_double(count.get(), 0) > 0) {
    DaySummary older;
    older.answers = clampedCount(count.get(), 0);
    days.insert(days.begin(), older);
  }
  return days;
}

void recordSkippedStop(const std::string& game) {
  sqlite3* db = dm_database();
  if (!db) return;
  const int64_t when = engine::calendarSeconds();
  std::string error;
  if (run(db, "insert into learning_skip(game,at,day) values(?,?,?)",
          {game, Value(when), localDay(when)}, &error))
    return;
  engine::log("err:%s when keeping the stop of %s that went by", error.c_str(), game.c_str());
}

std::vector<SkippedStop> skippedStops(const std::string& since) {
  std::vector<SkippedStop> stops;
  auto query =
      prepare(dm_database(), "select game,day from learning_skip where day>=? order by id");
  if (!query) return stops;
  store_sql::bind(query.get(), {since});
  while (nextRow(query.get()))
    stops.push_back({columnText(query.get(), 0), columnText(query.get(), 1)});
  return stops;
}

void addPlaySeconds(const std::string& day, double seconds) {
  sqlite3* db = dm_database();
  if (!db || seconds <= 0) return;
  std::string error;
  const bool ok =
      run(db, "begin immediate", {}, &error) &&
      run(db,
          "insert into play_day(day,seconds) values(?,?) on conflict(day) do update set "
          "seconds=seconds+excluded.seconds",
          {day, Value(seconds)}, &error) &&
      run(db, "delete from play_day where day<?", {dayBefore(day, kKeptPlayDays)}, &error) &&
      run(db, "commit", {}, &error);
  if (ok) return;
  store_sql::rollbackIfOpen(db);
  engine::log("err:%s when adding %.1f s of play to %s", error.c_str(), seconds, day.c_str());
}

double playSeconds(const std::string& day) {
  auto query = prepare(dm_database(), "select seconds from play_day where day=?");
  if (!query) return 0;
  store_sql::bind(query.get(), {day});
  if (sqlite3_step(query.get()) != SQLITE_ROW) return 0;
  return sqlite3_column_double(query.get(), 0);
}

std::vector<std::pair<std::string, double>> playDays(const std::string& since) {
  std::vector<std::pair<std::string, double>> days;
  // A time below zero (an edited file) is no play at all.
  auto query =
      prepare(dm_database(), "select day,max(seconds,0) from play_day where day>=? order by day");
  if (!query) return days;
  store_sql::bind(query.get(), {since});
  while (nextRow(query.get()))
    days.emplace_back(columnText(query.get(), 0), sqlite3_column_double(query.get(), 1));
  return days;
}

void eraseRecord(const std::string& keptPlayDay) {
  sqlite3* db = dm_database();
  if (!db) return;
  std::string error;
  const bool ok = run(db, "begin immediate", {}, &error) &&
                  run(db, "delete from learning_answer", {}, &error) &&
                  run(db, "delete from learning_day", {}, &error) &&
                  run(db, "delete from learning_skip", {}, &error) &&
                  run(db, "delete from play_day where day<>?", {keptPlayDay}, &error) &&
                  run(db, "commit", {}, &error);
  if (ok) return;
  store_sql::rollbackIfOpen(db);
  engine::log("err:%s when erasing the learning record", error.c_str());
}

std::string takeReadError() { return std::exchange(lastReadError, {}); }

namespace {
constexpr const char* kRangeWords = "sums ";
constexpr const char* kPartSeparator = "; ";
} // namespace

std::string sumDetail(const std::string& acrossTen, const std::string& range) {
  if (range.empty()) return acrossTen;
  const std::string rangePart = kRangeWords + range;
  return acrossTen.empty() ? rangePart : acrossTen + kPartSeparator + rangePart;
}

std::string acrossTenOf(const std::string& detail) {
  const std::string part = detail.substr(0, detail.find(kPartSeparator));
  return part == "carry" || part == "borrow" ? part : "";
}

std::string sumsRangeOf(const std::string& detail) {
  const size_t at = detail.find(kRangeWords);
  if (at == std::string::npos) return "as designed";
  return detail.substr(at + std::char_traits<char>::length(kRangeWords));
}

std::string localDay(int64_t calendarSeconds) {
  const auto seconds = static_cast<std::time_t>(calendarSeconds);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return "1970-01-01";
  return formatDay(local);
}

std::string dayBefore(const std::string& day, int days) {
  int year = 1970, month = 1, date = 1;
  if (std::sscanf(day.c_str(), "%d-%d-%d", &year, &month, &date) != 3) return day;
  std::tm noon{};
  noon.tm_year = year - 1900;
  noon.tm_mon = month - 1;
  noon.tm_mday = date - days; // timegm normalises days beyond the month
  noon.tm_hour = 12;
  const std::time_t moved = timegm(&noon);
  std::tm result{};
  if (!gmtime_r(&moved, &result)) return day;
  return formatDay(result);
}

} // namespace learning
