#pragma once
// Small helpers for the parents' tables (the learning record and the settings)
// over the store's handle: statements that finalize themselves, parameters
// always bound, never formatted into the statement text.

#include <cstdint>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace store_sql {

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

using Value = std::variant<int64_t, double, std::string>;

inline Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (!db || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

inline void bind(sqlite3_stmt* statement, const std::vector<Value>& values) {
  int index = 1;
  for (const Value& value : values) {
    if (const auto* number = std::get_if<int64_t>(&value))
      sqlite3_bind_int64(statement, index, *number);
    else if (const auto* real = std::get_if<double>(&value))
      sqlite3_bind_double(statement, index, *real);
    else {
      const auto& text = std::get<std::string>(value);
      sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    }
    ++index;
  }
}

// Runs a statement that returns no rows; the database's error text when it fails.
inline bool run(sqlite3* db, const char* sql, const std::vector<Value>& values,
                std::string* error) {
  Statement statement = prepare(db, sql);
  if (statement) {
    bind(statement.get(), values);
    if (sqlite3_step(statement.get()) == SQLITE_DONE) return true;
  }
  if (error) *error = db ? sqlite3_errmsg(db) : "the store is not open";
  return false;
}

inline std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Some failures (a full disk, a trigger's rollback) have already ended the transaction.
inline void rollbackIfOpen(sqlite3* db) {
  if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
}

} // namespace store_sql
