#pragma once
// VhShadowStore: the SQLite file of a drawing's shadow results ("VhShadows.db" beside it), one
// serialized connection that the host's thread and the building-data export's workers share.
// Every operation holds the connection for its whole run, so that statements of one operation
// never interleave with another's and SQLite's message belongs to the failure it reports. A
// failure answers false (null, or the defaults, for the readers) and writes a line naming the
// file, the operation and SQLite's reason to the debugger output. A file that does not open, is
// damaged or newer than version 2 is left as it is and the store stays closed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "shadows/store/shadow_rows.h"
#include "vhcad/vh_entity_data.h"

struct sqlite3;

class VhShadowStore {
public:
  static constexpr const char* kFileName = "VhShadows.db";
  static constexpr int kSchemaVersion = 2;
  // Sector angles below this are not stored: a missing row means 0.
  static constexpr double kSmallestAngle = 0.01;  // degrees

  VhShadowStore() = default;
  ~VhShadowStore();
  VhShadowStore(const VhShadowStore&) = delete;
  VhShadowStore& operator=(const VhShadowStore&) = delete;

  // Opens or creates the file, creates the missing tables and brings an older file to version 2.
  // False, the store closed, when any of it fails.
  bool openStore(const std::filesystem::path& file);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

  // --- the schema
  // The stored version; a store without a version row gets 0.
  int readSchemaVersion();
  bool setSchemaVersion(int version);
  // Each upgrade runs in its own transaction and answers the version the file is at afterwards;
  // a failure rolls back and throws (openStore reports it).
  int upgradeSchemaTo1();
  int upgradeSchemaTo2();

  // 0: the result tables, 1: the export tables, each emptied as one script; other values do
  // nothing. ExtraFlowData is never cleared.
  bool clearTables(int which);
  bool beginTransaction();
  bool endTransaction(bool commit);
  // A transaction begun, the export tables emptied in it and the range written as their settings
  // row: the export copy that follows is undone with the transaction, the tables as before. False,
  // nothing begun, when any step fails.
  bool beginExportRefresh(const ShadowAzimuthRange& range);
  // The host's values of records the results no longer hold.
  bool deleteOrphanExtraFlowData();

  // --- rows
  // One record's rows: its ShadowData row, twelve monthly rows, its sector angles of at least
  // kSmallestAngle, and its level's horizon unless the level has it already.
  bool writeShadowData(const ShadowRecordRows& record, const ShadowAzimuthRange& range);
  bool writeSettings(const ShadowAzimuthRange& range);
  bool writeExportSettings(const ShadowAzimuthRange& range);
  // False without a settings row.
  bool readSettings(ShadowAzimuthRange& range);

  // The stored results of a kind-20 record (handle, level handle as its second handle, the sub id
  // in its payload) into its payload, arrays malloc'ed; false when none are stored.
  bool readShadowData(vhEntityData& record);
  // A new kind-20 record of the element's surface; null when none is stored.
  vhEntityData* getShadowData(std::uint64_t handle, std::uint64_t levelHandle, std::int32_t subId);
  // The record's results as the export tables keep them, once per export.
  bool writeExportCopy(const vhEntityData& record);
  // The export's shadow block of an element and its copy into the export tables; the block keeps
  // its defaults (0, -1, null) when nothing is stored or anything fails.
  void readShadowDataForExport(std::uint64_t handle, std::uint64_t levelHandle, std::int32_t subId,
                               ShadowExportBlock* block);
  // The same for a roof slope of the export's slope list: the twelve monthly external-source
  // values (calloc'ed; null when absent or on failure), copied into the export tables when asked.
  void readShadowDataForRoofSlope(std::uint64_t handle, std::uint64_t levelHandle, std::int32_t subId,
                                  double** monthExternalSource, bool writeCopy = true);
  // The host's values of a kind-20 record (value, edit flag, twelve months), outside any
  // transaction of the store's own.
  bool setExtraFlowData(const vhEntityData& record);

  // --- the save
  // The stored results replaced by the records and the range in one transaction: nothing of it
  // stays unless all of it was written. afterEach runs after each record and may throw (the
  // host's cancel): the previous results are kept and the exception is passed on.
  bool replaceResults(std::span<const ShadowRecordRows> records, const ShadowAzimuthRange& range,
                      const std::function<void()>& afterEach);

private:
  // Runs work with the connection held; a failure is reported and answers failure. Defined in
  // shadow_store_impl.h.
  template <class R, class Work>
  R guarded(const char* operation, R failure, Work&& work);
  void report(const char* operation, const std::string& reason) const;

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
};
