#pragma once
// The store's own helpers: prepared statements that finalize themselves, and the failure that
// carries SQLite's message to the operation that reports it. Only the store's files include it.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>

#include "shadows/store/shadow_store.h"

struct ShadowStoreFailure {
  std::string reason;
};

[[noreturn]] inline void failWith(sqlite3* db) { throw ShadowStoreFailure{sqlite3_errmsg(db)}; }

// One prepared statement; values are bound by number only.
class ShadowStatement {
public:
  ShadowStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) failWith(db);
  }
  ~ShadowStatement() { sqlite3_finalize(stmt_); }
  ShadowStatement(const ShadowStatement&) = delete;
  ShadowStatement& operator=(const ShadowStatement&) = delete;

  ShadowStatement& bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failWith(db_);
    return *this;
  }
  ShadowStatement& bind(int index, std::uint64_t value) { return bind(index, static_cast<std::int64_t>(value)); }
  ShadowStatement& bind(int index, std::int32_t value) { return bind(index, static_cast<std::int64_t>(value)); }
  ShadowStatement& bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) failWith(db_);
    return *this;
  }
  // True for a row, false when done; any other result is a failure.
  bool row() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failWith(db_);
  }
  // A statement that must finish.
  void finish() {
    if (sqlite3_step(stmt_) != SQLITE_DONE) failWith(db_);
  }
  // Ready for the next values.
  void again() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  double real(int column) const { return sqlite3_column_double(stmt_, column); }
  bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::string text(int column) const {
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  }

private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A script of several statements.
inline void runScript(sqlite3* db, const char* script) {
  char* message = nullptr;
  if (sqlite3_exec(db, script, nullptr, nullptr, &message) == SQLITE_OK) return;
  std::string reason = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  throw ShadowStoreFailure{std::move(reason)};
}

// Holds the connection for one operation (its mutex is recursive in serialized mode).
class ShadowConnectionHold {
public:
  explicit ShadowConnectionHold(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
  ~ShadowConnectionHold() { sqlite3_mutex_leave(mutex_); }
  ShadowConnectionHold(const ShadowConnectionHold&) = delete;
  ShadowConnectionHold& operator=(const ShadowConnectionHold&) = delete;

private:
  sqlite3_mutex* mutex_;
};

template <class R, class Work>
R VhShadowStore::guarded(const char* operation, R failure, Work&& work) {
  if (!db_) return failure;
  ShadowConnectionHold hold(db_);
  try {
    return std::forward<Work>(work)(db_);
  } catch (const ShadowStoreFailure& f) {
    report(operation, f.reason);
    return failure;
  } catch (const std::bad_alloc&) {
    report(operation, "out of memory");
    return failure;
  }
}
