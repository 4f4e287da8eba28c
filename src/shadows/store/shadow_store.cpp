// The store's connection: opening a file and bringing it to the current schema, its transactions
// and the store-wide clean-ups, and the save's one transaction.
#include "shadows/store/shadow_store.h"

#include "od/base/OdString.h"
#include "shadows/store/shadow_sql.h"
#include "shadows/store/shadow_store_impl.h"
#include "win/WinDebugOutput.h"

namespace {

// The version a file already holds, read before anything is created in it, so that a file of a
// newer schema is left exactly as it is; 0 for a file without a version.
std::int64_t existingVersion(sqlite3* db) {
  ShadowStatement table(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Version'");
  if (!table.row() || table.integer(0) == 0) return 0;
  ShadowStatement version(db, shadow_sql::kSelectVersion);
  return version.row() ? version.integer(0) : 0;
}

// A file whose pages do not read back as a database (the bytes of something else, a copy cut
// short) is refused before anything is written into it.
void checkIntact(sqlite3* db) {
  ShadowStatement check(db, "PRAGMA quick_check");
  const std::string verdict = check.row() ? check.text(0) : std::string("no answer");
  if (verdict != "ok") throw ShadowStoreFailure{"the file is damaged: " + verdict};
}

// The one-row settings table of a pass of the second upgrade, read off its sector rows.
void settingsOfSectors(sqlite3* db, const char* rangeQuery, const char* stepQuery, const char* insert,
                       const char* deleteSmall, ShadowAzimuthRange& range) {
  {
    ShadowStatement q(db, rangeQuery);
    if (q.row()) {
      range.maximum = static_cast<std::int32_t>(q.integer(0));  // a null (no rows) reads as 0
      range.minimum = -range.maximum;
    }
  }
  {
    ShadowStatement q(db, stepQuery);
    if (q.row()) range.step = static_cast<std::int32_t>(q.integer(0));
  }
  ShadowStatement(db, insert).bind(1, range.minimum).bind(2, range.maximum).bind(3, range.step).finish();
  ShadowStatement(db, deleteSmall).bind(1, VhShadowStore::kSmallestAngle).finish();
}

}  // namespace

VhShadowStore::~VhShadowStore() { close(); }

void VhShadowStore::report(const char* operation, const std::string& reason) const {
  const OdString line = OdString(u"Shadow store ") + OdString(file_.string()) + OdString(u": ") +
                        OdString(operation) + OdString(u": ") + OdString(reason) + OdString(u"\n");
  OutputDebugStringW(line.c_str());
}

void VhShadowStore::close() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool VhShadowStore::openStore(const std::filesystem::path& file) {
  close();
  file_ = file;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.string().c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    report("open", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  const bool ready = guarded("open", false, [this](sqlite3* c) {
    checkIntact(c);
    const std::int64_t held = existingVersion(c);
    if (held < 0 || held > kSchemaVersion)
      throw ShadowStoreFailure{"schema version " + std::to_string(held) + " is not one this engine reads"};
    try {
      runScript(c, shadow_sql::kCreateScript);
    } catch (const ShadowStoreFailure&) {
      if (!sqlite3_get_autocommit(c)) sqlite3_exec(c, shadow_sql::kRollback, nullptr, nullptr, nullptr);
      throw;
    }
    int version = readSchemaVersion();
    if (version == 0) version = upgradeSchemaTo1();
    if (version == 1) version = upgradeSchemaTo2();
    if (version != kSchemaVersion)
      throw ShadowStoreFailure{"schema version " + std::to_string(version) + " is not one this engine reads"};
    return true;
  });
  if (!ready) close();
  return ready;
}

int VhShadowStore::readSchemaVersion() {
  // The inner operations of openStore pass their failures on; called on their own they report.
  if (!db_) return -1;
  ShadowConnectionHold hold(db_);
  ShadowStatement select(db_, shadow_sql::kSelectVersion);
  if (select.row()) return static_cast<int>(select.integer(0));
  ShadowStatement(db_, shadow_sql::kInsertVersion).bind(1, std::int64_t{0}).finish();
  return 0;
}

bool VhShadowStore::setSchemaVersion(int version) {
  if (!db_) return false;
  ShadowConnectionHold hold(db_);
  ShadowStatement(db_, shadow_sql::kUpdateVersion).bind(1, std::int64_t{version}).finish();
  return true;
}

int VhShadowStore::upgradeSchemaTo1() {
  if (!db_) return -1;
  ShadowConnectionHold hold(db_);
  runScript(db_, shadow_sql::kBegin);
  try {
    runScript(db_, shadow_sql::kUpgradeTo1);
    setSchemaVersion(1);
    runScript(db_, shadow_sql::kCommit);
  } catch (...) {
    sqlite3_exec(db_, shadow_sql::kRollback, nullptr, nullptr, nullptr);
    throw;
  }
  runScript(db_, shadow_sql::kVacuum);
  return 1;
}

int VhShadowStore::upgradeSchemaTo2() {
  if (!db_) return -1;
  ShadowConnectionHold hold(db_);
  runScript(db_, shadow_sql::kBegin);
  try {
    ShadowAzimuthRange range;
    settingsOfSectors(db_, shadow_sql::kRangeOfSectors, shadow_sql::kStepOfSectors,
                      shadow_sql::kInsertSettingsOfSectors, shadow_sql::kDeleteSmallSectors, range);
    // The export tables' pass starts from what the results gave: a query without a row keeps it.
    settingsOfSectors(db_, shadow_sql::kRangeOfExportSectors, shadow_sql::kStepOfExportSectors,
                      shadow_sql::kInsertExportSettingsOfSectors, shadow_sql::kDeleteSmallExportSectors, range);
    setSchemaVersion(2);
    runScript(db_, shadow_sql::kCommit);
  } catch (...) {
    sqlite3_exec(db_, shadow_sql::kRollback, nullptr, nullptr, nullptr);
    throw;
  }
  runScript(db_, shadow_sql::kVacuum);
  return 2;
}

bool VhShadowStore::clearTables(int which) {
  if (which != 0 && which != 1) return db_ != nullptr;
  return guarded("clear tables", false, [which](sqlite3* c) {
    try {
      runScript(c, which == 0 ? shadow_sql::kClearResults : shadow_sql::kClearExport);
    } catch (const ShadowStoreFailure&) {
      if (!sqlite3_get_autocommit(c)) sqlite3_exec(c, shadow_sql::kRollback, nullptr, nullptr, nullptr);
      throw;
    }
    return true;
  });
}

bool VhShadowStore::beginTransaction() {
  return guarded("begin", false, [](sqlite3* c) {
    runScript(c, shadow_sql::kBegin);
    return true;
  });
}

bool VhShadowStore::endTransaction(bool commit) {
  return guarded(commit ? "commit" : "rollback", false, [commit](sqlite3* c) {
    runScript(c, commit ? shadow_sql::kCommit : shadow_sql::kRollback);
    return true;
  });
}

bool VhShadowStore::deleteOrphanExtraFlowData() {
  return guarded("delete orphan values", false, [](sqlite3* c) {
    runScript(c, shadow_sql::kDeleteOrphanExtraFlowData);
    return true;
  });
}

bool VhShadowStore::replaceResults(std::span<const ShadowRecordRows> records, const ShadowAzimuthRange& range,
                                   const std::function<void()>& afterEach) {
  if (!db_ || !beginTransaction()) return false;
  // The old rows go inside the same transaction: a save that fails or is cancelled leaves the
  // previous results, never empty tables or half a result.
  bool ok = guarded("delete results", false, [](sqlite3* c) {
    runScript(c, shadow_sql::kDeleteResults);
    return true;
  });
  try {
    for (std::size_t i = 0; ok && i < records.size(); ++i) {
      ok = writeShadowData(records[i], range);
      if (ok && afterEach) afterEach();
    }
    ok = ok && writeSettings(range) && deleteOrphanExtraFlowData();
  } catch (...) {
    endTransaction(false);
    throw;
  }
  if (!ok) {
    endTransaction(false);
    return false;
  }
  return endTransaction(true);
}
