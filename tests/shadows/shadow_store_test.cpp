// The shadow results store: the schema a new file gets, older files brought to it, the rows of a
// record written and read back, the host's own values, the export copy and the one-transaction
// save, each checked with the sqlite3 program.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/entity_data.h"
#include "shadow_store_fixture.h"
#include "shadows/store/shadow_sql.h"
#include "vhcad/vh_building.h"
#include "win/WinDebugOutput.h"

using namespace shadow_test;

namespace {

const vhShadowData& payloadOf(const vhEntityData* r) { return *static_cast<const vhShadowData*>(r->payload); }

// A kind-20 record of the host's own values (freed by the caller).
vhEntityData* hostValues(std::uint64_t handle, std::int32_t subId, double value, bool edit) {
  auto* r = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* p = static_cast<vhShadowData*>(std::calloc(1, sizeof(vhShadowData)));
  r->handle = handle;
  r->kind = VH_KIND_SHADOW_DATA;
  r->payload = p;
  p->subId = subId;
  p->value = value;
  p->edit = edit ? 1 : 0;
  for (int m = 0; m < 12; ++m) p->months[m] = value + m;
  return r;
}

}  // namespace

TEST_F(StoreTest, ANewFileHasTheSchemaAtVersionTwo) {
  ASSERT_TRUE(store.openStore(file));
  // Table, WITHOUT ROWID flag, then its columns with their place in the key (0: not in it).
  EXPECT_EQ(sql("SELECT t.name, t.wr, (SELECT group_concat(c.name || ':' || c.pk, ',') FROM pragma_table_info(t.name) c)"
                " FROM pragma_table_list t WHERE t.schema = 'main' AND t.name NOT LIKE 'sqlite_%' ORDER BY t.name;"),
            "BlockageAnglesByExternalSource|1|ID:1,SubID:2,Month:3,Azimuth:4,Elevation:0\n"
            "BlockageAnglesByLandscape|1|Id:1,Esp:2,Elevation:0\n"
            "BlockageAnglesMontly|1|ID:1,SubID:2,Month:3,ExternalSource:0,HorizontalProiection:0\n"
            "EXPBlockageAnglesByExternalSource|1|ID:1,SubID:2,Month:3,Azimuth:4,Elevation:0\n"
            "EXPBlockageAnglesMontly|1|ID:1,SubID:2,Month:3,HorizontalProiection:0\n"
            "EXPShadowData|1|ID:1,SubID:2,EntityType:0,ObservationDirection:0,VerticalProjection:0,"
            "HorizontalProiection:0\n"
            "EXPShadowSettings|0|AzimuthMinValue:0,AzimuthMaxValue:0,AzimuthStep:0\n"
            "ExtraFlowData|1|ID:1,SubID:2,Value:0,Edit:0,Gen:0,Feb:0,Mar:0,Apr:0,Mag:0,Giu:0,Lug:0,Ago:0,Set:0,"
            "Ott:0,Nov:0,Dic:0\n"
            "ShadowData|1|ID:1,SubID:2,EntityType:0,ObservationDirection:0,ExternalSource:0,VerticalProjection:0,"
            "HorizontalProiection:0\n"
            "ShadowSettings|0|AzimuthMinValue:0,AzimuthMaxValue:0,AzimuthStep:0\n"
            "Version|0|Version:0");
  EXPECT_EQ(sql("SELECT * FROM Version; SELECT * FROM ShadowSettings; SELECT * FROM EXPShadowSettings;"),
            "2\n0|0|0\n0|0|0");
  EXPECT_TRUE(store.clearTables(2));  // names no tables: nothing done
  EXPECT_EQ(sql("SELECT COUNT(*) FROM ShadowSettings;"), "1");
  // Reopened, nothing changes.
  store.close();
  const std::string before = bytesOf(file);
  ASSERT_TRUE(store.openStore(file));
  store.close();
  EXPECT_EQ(bytesOf(file), before);
}

TEST_F(StoreTest, AVersionZeroFileIsUpgradedAndReadsBackItsWholeYear) {
  // The version-0 shapes, with the rows an old engine wrote: record 100/0 with sectors every 15
  // degrees (one too small to keep), record 200/1 (the highest) with a single sector row.
  std::string script = shadow_sql::kCreateScript;
  script +=
      "INSERT INTO ShadowData VALUES (100, 0, 6, 180.0, 12.5, 30.0, 7.5);"
      "INSERT INTO ShadowData VALUES (200, 1, 1, 90.0, 4.0, 0.0, 2.0);"
      "INSERT INTO BlockageAnglesByExternalSource VALUES (100, 0, -60, 20.0), (100, 0, -45, 21.0),"
      " (100, 0, -30, 0.005), (100, 0, 0, 22.0), (100, 0, 45, 23.0), (100, 0, 60, 24.0), (200, 1, 30, 5.0);"
      "INSERT INTO ExtraFlowData VALUES (100, 0, 3.5, 1);"
      "INSERT INTO EXPShadowData VALUES (100, 0, 6, 180.0, 30.0, 7.5);"
      "INSERT INTO EXPBlockageAnglesByExternalSource VALUES (100, 0, -30, 9.0), (100, 0, 0, 0.01);";
  EXPECT_EQ(sqlite(file, script), "");
  DebugOutputCapture output;
  ASSERT_TRUE(store.openStore(file)) << std::string(output.text().begin(), output.text().end());

  EXPECT_EQ(sql("SELECT * FROM Version;"), "2");
  EXPECT_EQ(sql("SELECT DISTINCT Month FROM BlockageAnglesByExternalSource; SELECT * FROM BlockageAnglesMontly;"),
            "12\n100|0|12|12.5|7.5\n200|1|12|4.0|2.0");
  EXPECT_EQ(sql("SELECT * FROM ExtraFlowData;"), "100|0|3.5|1|3.5|3.5|3.5|3.5|3.5|3.5|3.5|3.5|3.5|3.5|3.5|3.5");
  // The range of the smallest azimuth, the step of the last record that has two sectors (the
  // single row of 200/1 does not give 30 - 60).
  EXPECT_EQ(sql("SELECT * FROM ShadowSettings;"), "-60|60|15");
  EXPECT_EQ(sql("SELECT COUNT(*) FROM BlockageAnglesByExternalSource WHERE Elevation <= 0.01;"), "0");
  // The export pass: its one record's two sectors are 30 apart.
  EXPECT_EQ(sql("SELECT * FROM EXPShadowSettings; SELECT Azimuth FROM EXPBlockageAnglesByExternalSource;"),
            "-30|30|30\n-30");

  vhEntityData* r = store.getShadowData(100, 0, 0);
  ASSERT_NE(r, nullptr);
  const vhShadowData& p = payloadOf(r);
  EXPECT_EQ(p.entityType, 6);
  EXPECT_DOUBLE_EQ(p.observationDirection, 180.0);
  EXPECT_DOUBLE_EQ(p.verticalProjection, 30.0);
  EXPECT_DOUBLE_EQ(p.yearExternalSource, 12.5);
  EXPECT_DOUBLE_EQ(p.yearHorizontalProjection, 7.5);
  EXPECT_DOUBLE_EQ(p.value, 3.5);
  EXPECT_EQ(p.edit, 1);
  ASSERT_EQ(p.sectorCount, 8);
  ASSERT_NE(p.yearSectors, nullptr);
  // Sector k starts at -60 + 15k; the row at 60 ends the range and is no sector.
  const double expected[8] = {20.0, 21.0, 0.0, 0.0, 22.0, 0.0, 0.0, 23.0};
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(p.yearSectors[k], expected[k]) << k;
  EXPECT_EQ(p.monthSectors, nullptr);
  EXPECT_EQ(p.monthExternalSource, nullptr);
  EXPECT_EQ(p.monthHorizontalProjection, nullptr);
  EXPECT_EQ(p.landscape, nullptr);
  freeEntityData(r);
  EXPECT_EQ(store.getShadowData(100, 0, 5), nullptr);  // never stored
}

TEST_F(StoreTest, FilesItCannotTakeAreLeftAsTheyAre) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: made by the case's SQL
    const char* sql;
    const char* reason;
  };
  std::string cut;
  {
    // A store cut short: the first half of a saved one.
    VhShadowStore full;
    ASSERT_TRUE(full.openStore(dir / "full.db"));
    std::vector<ShadowRecordRows> rows;
    for (std::uint64_t h = 1; h <= 40; ++h) rows.push_back(rowsOf(h, 0, kShadowWall, 18, 30.0));
    ASSERT_TRUE(full.replaceResults(rows, {-90, 90, 10}, {}));
    full.close();
    const std::string whole = bytesOf(dir / "full.db");
    cut = whole.substr(0, whole.size() / 2);
  }
  std::string noise(5000, '\0');
  std::srand(56);
  for (char& c : noise) c = static_cast<char>(std::rand());
  const Case cases[] = {
      {"random bytes", noise, nullptr, "file is not a database"},
      {"cut short", cut, nullptr, "malformed"},
      {"newer schema", "", "CREATE TABLE Version (Version int NOT NULL); INSERT INTO Version VALUES (3);",
       "schema version 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (c.sql) {
      sqlite(file, c.sql);
    } else {
      std::ofstream(file, std::ios::binary) << c.bytes;
    }
    const std::string before = bytesOf(file);
    DebugOutputCapture output;
    EXPECT_FALSE(store.openStore(file));
    EXPECT_FALSE(store.isOpen());
    const std::u16string said = output.text();
    const std::string text(said.begin(), said.end());
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    // Closed, every operation fails without touching the file.
    EXPECT_FALSE(store.writeSettings({-90, 90, 1}));
    EXPECT_FALSE(store.replaceResults({}, {-90, 90, 1}, {}));
    EXPECT_EQ(store.getShadowData(1, 0, 0), nullptr);
    EXPECT_EQ(bytesOf(file), before);
  }
}

TEST_F(StoreTest, ARecordsRowsReadBackByMonthWithItsLevelsHorizon) {
  ASSERT_TRUE(store.openStore(file));
  const ShadowAzimuthRange range{-90, 90, 10};
  ShadowRecordRows wall = rowsOf(7, 0, kShadowWall, 18, 0.0, 50);
  wall.sectors[3][4] = 12.0;                     // April, from -50 to -40
  wall.sectors[11][17] = 0.009;                  // too small to keep
  wall.landscape = std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 8};
  ShadowRecordRows faint = rowsOf(8, 0, kShadowWall, 18, 0.005, 50);  // a second record of the level
  faint.landscape = std::array<double, 8>{9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(store.replaceResults(std::vector<ShadowRecordRows>{wall, faint}, range, {}));
  EXPECT_EQ(sql("SELECT Id, SubId, Month, Azimuth, Elevation FROM BlockageAnglesByExternalSource;"), "7|0|3|-50|12.0");
  // The level's horizon is written by its first record only.
  EXPECT_EQ(sql("SELECT group_concat(Elevation, ',') FROM BlockageAnglesByLandscape WHERE Id = 50;"),
            "1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0");
  EXPECT_EQ(sql("SELECT * FROM ShadowSettings; SELECT COUNT(*) FROM BlockageAnglesMontly;"), "-90|90|10\n24");

  for (std::uint64_t handle : {7u, 8u}) {
    vhEntityData* r = store.getShadowData(handle, 50, 0);
    ASSERT_NE(r, nullptr);
    const vhShadowData& p = payloadOf(r);
    ASSERT_EQ(p.sectorCount, 18);
    ASSERT_NE(p.monthSectors, nullptr);  // twelve blocks of 18, zeros where nothing was stored
    EXPECT_EQ(p.yearSectors, nullptr);
    for (int i = 0; i < 12 * 18; ++i) EXPECT_DOUBLE_EQ(p.monthSectors[i], handle == 7 && i == 3 * 18 + 4 ? 12.0 : 0.0);
    ASSERT_NE(p.monthHorizontalProjection, nullptr);
    ASSERT_NE(p.monthExternalSource, nullptr);
    EXPECT_DOUBLE_EQ(p.monthHorizontalProjection[11], 11.0);
    ASSERT_NE(p.landscape, nullptr);
    EXPECT_DOUBLE_EQ(p.landscape[7], 8.0);
    EXPECT_DOUBLE_EQ(p.value, -1.0);  // the host set nothing
    EXPECT_DOUBLE_EQ(p.months[0], -1.0);
    freeEntityData(r);
  }
  // A record of a level without a horizon reads back eight zeros.
  ASSERT_TRUE(store.replaceResults(std::vector<ShadowRecordRows>{rowsOf(9, 0, kShadowWall, 18, 1.0, 60)}, range, {}));
  vhEntityData* r = store.getShadowData(9, 60, 0);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(payloadOf(r).landscape, nullptr);
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(payloadOf(r).landscape[k], 0.0);
  freeEntityData(r);
}

TEST_F(StoreTest, AStoredRangeWithoutStepsGivesNoSectorsAndStrayRowsAreSkipped) {
  ASSERT_TRUE(store.openStore(file));  // settings (0, 0, 0), as a new file has them
  ASSERT_TRUE(store.beginTransaction());
  ASSERT_TRUE(store.writeShadowData(rowsOf(5, 0, kShadowWindow, 18, 30.0), {-90, 90, 10}));
  ASSERT_TRUE(store.endTransaction(true));
  vhEntityData* r = store.getShadowData(5, 0, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(payloadOf(r).sectorCount, 0);
  EXPECT_EQ(payloadOf(r).monthSectors, nullptr);
  EXPECT_EQ(payloadOf(r).yearSectors, nullptr);
  EXPECT_NE(payloadOf(r).monthExternalSource, nullptr);  // the months still read
  ASSERT_TRUE(store.writeExportCopy(*r));
  EXPECT_EQ(sql("SELECT COUNT(*) FROM EXPBlockageAnglesByExternalSource; SELECT COUNT(*) FROM EXPShadowData;"),
            "0\n1");
  freeEntityData(r);

  // With a range, a row off it (never written by a save) is passed over.
  ASSERT_TRUE(store.writeSettings({-90, 90, 10}));
  sql("INSERT INTO BlockageAnglesByExternalSource VALUES (5, 0, 0, 95, 40.0), (5, 0, 0, -95, 40.0),"
      " (5, 0, 0, 3, 40.0), (5, 0, 13, 0, 40.0);");
  r = store.getShadowData(5, 0, 0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(payloadOf(r).sectorCount, 18);
  EXPECT_DOUBLE_EQ(payloadOf(r).monthSectors[0], 30.0);
  EXPECT_DOUBLE_EQ(payloadOf(r).monthSectors[17], 30.0);
  freeEntityData(r);
}

TEST_F(StoreTest, TheHostsValuesAreOneRowPerRecordAndOutliveOnlyTheirRecord) {
  ASSERT_TRUE(store.openStore(file));
  ASSERT_TRUE(store.replaceResults(std::vector<ShadowRecordRows>{rowsOf(3, 1, kShadowDoor, 18, 5.0)}, {-90, 90, 10}, {}));
  for (double value : {2.0, 6.0}) {
    vhEntityData* values = hostValues(3, 1, value, true);
    EXPECT_TRUE(store.setExtraFlowData(*values));
    freeEntityData(values);
  }
  EXPECT_EQ(sql("SELECT ID, SubID, Value, Edit, Gen, Dic FROM ExtraFlowData;"), "3|1|6.0|1|6.0|17.0");
  vhEntityData* r = store.getShadowData(3, 0, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(payloadOf(r).value, 6.0);
  EXPECT_DOUBLE_EQ(payloadOf(r).months[11], 17.0);
  freeEntityData(r);
  vhEntityData* other = hostValues(3, 1, 1.0, false);
  other->kind = 21;
  EXPECT_FALSE(store.setExtraFlowData(*other));  // not a shadow record
  freeEntityData(other);

  // A save whose records no longer hold 3/1 drops its values.
  ASSERT_TRUE(store.replaceResults(std::vector<ShadowRecordRows>{rowsOf(4, 0, kShadowWall, 18, 5.0)}, {-90, 90, 10}, {}));
  EXPECT_EQ(sql("SELECT COUNT(*) FROM ExtraFlowData;"), "0");
}

TEST_F(StoreTest, TheExportCopyKeepsWhatEachSurfaceSees) {
  ASSERT_TRUE(store.openStore(file));
  struct Case {
    const char* name;
    std::uint8_t type;
    double reveal;
    const char* azimuths;  // first, last and count of the copied sector rows of January
  };
  const Case cases[] = {
      {"window", kShadowWindow, 60.0, "-30|20|6"},
      {"door", kShadowDoor, 60.0, "-30|20|6"},
      {"opaque module", kShadowOpaqueModule, 45.0, "-50|40|10"},
      {"wall", kShadowWall, 60.0, "-90|80|18"},
  };
  std::vector<ShadowRecordRows> rows;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    rows.push_back(rowsOf(10 + i, 0, cases[i].type, 18, 15.0));
    rows.back().revealAngle = cases[i].reveal;
  }
  ASSERT_TRUE(store.replaceResults(rows, {-90, 90, 10}, {}));
  ASSERT_TRUE(store.clearTables(1));
  ASSERT_TRUE(store.beginTransaction());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ShadowExportBlock block;
    store.readShadowDataForExport(10 + i, 0, 0, &block);
    EXPECT_NE(block.monthExternalSource, nullptr);
    EXPECT_DOUBLE_EQ(block.values[0], -1.0);
    std::free(block.monthExternalSource);
    std::free(block.monthHorizontalProjection);
    store.readShadowDataForExport(10 + i, 0, 0, &block);  // copied once per export
    std::free(block.monthExternalSource);
    std::free(block.monthHorizontalProjection);
  }
  ASSERT_TRUE(store.endTransaction(true));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(sql("SELECT MIN(Azimuth), MAX(Azimuth), COUNT(*) FROM EXPBlockageAnglesByExternalSource WHERE Id = " +
                  std::to_string(10 + i) + " AND Month = 0;"),
              cases[i].azimuths);
  }
  EXPECT_EQ(sql("SELECT COUNT(*) FROM EXPShadowData; SELECT COUNT(*) FROM EXPBlockageAnglesMontly;"), "4\n48");
}

TEST_F(StoreTest, ASaveReplacesTheResultsWholeOrNotAtAll) {
  ASSERT_TRUE(store.openStore(file));
  const ShadowAzimuthRange range{-90, 90, 10};
  ASSERT_TRUE(store.replaceResults(std::vector<ShadowRecordRows>{rowsOf(1, 0, kShadowWall, 18, 5.0)}, range, {}));
  const std::string earlier = sql("SELECT * FROM ShadowData; SELECT COUNT(*) FROM BlockageAnglesByExternalSource;");

  // A write that fails (a record twice) and a cancel after the first record both leave the
  // earlier results.
  DebugOutputCapture output;
  const std::vector<ShadowRecordRows> twice{rowsOf(2, 0, kShadowWall, 18, 5.0), rowsOf(2, 0, kShadowWall, 18, 5.0)};
  EXPECT_FALSE(store.replaceResults(twice, range, {}));
  EXPECT_EQ(sql("SELECT * FROM ShadowData; SELECT COUNT(*) FROM BlockageAnglesByExternalSource;"), earlier);
  const std::vector<ShadowRecordRows> two{rowsOf(2, 0, kShadowWall, 18, 5.0), rowsOf(3, 0, kShadowWall, 18, 5.0)};
  struct Cancelled {};
  EXPECT_THROW(store.replaceResults(two, {-45, 45, 15}, [] { throw Cancelled{}; }), Cancelled);
  EXPECT_EQ(sql("SELECT * FROM ShadowData; SELECT COUNT(*) FROM BlockageAnglesByExternalSource;"), earlier);
  EXPECT_EQ(sql("SELECT * FROM ShadowSettings;"), "-90|90|10");

  // Another connection holding the file: the save fails with SQLite's reason, nothing lost.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store.replaceResults(two, range, {}));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  const std::u16string said = output.text();
  EXPECT_NE(std::string(said.begin(), said.end()).find("database is locked"), std::string::npos);
  EXPECT_EQ(sql("SELECT * FROM ShadowData; SELECT COUNT(*) FROM BlockageAnglesByExternalSource;"), earlier);
  EXPECT_TRUE(store.replaceResults(two, range, {}));
  EXPECT_EQ(sql("SELECT group_concat(ID) FROM ShadowData;"), "2,3");
}

TEST_F(StoreTest, AReadOnlyFileIsReadButNeverWritten) {
  ASSERT_TRUE(store.openStore(file));
  ASSERT_TRUE(store.replaceResults(std::vector<ShadowRecordRows>{rowsOf(1, 0, kShadowWall, 18, 5.0)}, {-90, 90, 10}, {}));
  store.close();
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
  const std::string before = bytesOf(file);
  // Root may write any file: the store is used by an ordinary user, in a child process.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
    VhShadowStore readOnly;
    if (!readOnly.openStore(file)) _exit(1);
    vhEntityData* r = readOnly.getShadowData(1, 0, 0);
    if (!r) _exit(2);
    freeEntityData(r);
    if (readOnly.replaceResults(std::vector<ShadowRecordRows>{rowsOf(2, 0, kShadowWall, 18, 5.0)}, {-90, 90, 10}, {}))
      _exit(3);
    vhEntityData* values = hostValues(1, 0, 2.0, true);
    const bool written = readOnly.setExtraFlowData(*values);
    freeEntityData(values);
    if (written) _exit(4);
    readOnly.close();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(bytesOf(file), before);
}

TEST_F(StoreTest, FailuresAreReportedNotTakenForSuccess) {
  ASSERT_TRUE(store.openStore(file));
  ShadowAzimuthRange range{1, 2, 3};
  sql("DROP TABLE ShadowSettings;");  // by another connection, while the store is open
  EXPECT_FALSE(store.readSettings(range));
  EXPECT_EQ(range.minimum, 1);
  sql("DROP TABLE ShadowData;");
  EXPECT_EQ(store.getShadowData(1, 0, 0), nullptr);
}

TEST_F(StoreTest, ExportReadsOnEightThreadsInOneTransaction) {
  ASSERT_TRUE(store.openStore(file));
  constexpr int kRecords = 400;
  std::vector<ShadowRecordRows> rows;
  for (int i = 0; i < kRecords; ++i) rows.push_back(rowsOf(1000 + i, 0, kShadowWall, 18, 0.5 + i % 7, 77));
  ASSERT_TRUE(store.replaceResults(rows, {-90, 90, 10}, {}));
  ASSERT_TRUE(store.clearTables(1));
  ASSERT_TRUE(store.beginTransaction());
  std::vector<int> found(kRecords, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Every thread reads every record: the copies must still be one per record.
      for (int k = 0; k < kRecords; ++k) {
        const int i = (k + t * 50) % kRecords;
        ShadowExportBlock block;
        store.readShadowDataForExport(1000 + i, 77, 0, &block);
        if (block.monthExternalSource && std::abs(block.monthExternalSource[0] - (0.5 + i % 7)) < 1e-9 && t == 0)
          found[i] = 1;
        std::free(block.monthExternalSource);
        std::free(block.monthHorizontalProjection);
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_TRUE(store.endTransaction(true));
  for (int i = 0; i < kRecords; ++i) EXPECT_EQ(found[i], 1) << i;
  EXPECT_EQ(sql("SELECT COUNT(*) FROM EXPShadowData; SELECT COUNT(*) FROM EXPBlockageAnglesByExternalSource;"),
            std::to_string(kRecords) + "\n" + std::to_string(kRecords * 12 * 18));
}

TEST_F(StoreTest, AFolderNameThatLooksLikeSqlIsOnlyAName) {
  const fs::path odd = dir / u8"it's; DROP TABLE x \u2014 Fa\u00e7ade";
  fs::create_directories(odd);
  ASSERT_TRUE(store.openStore(odd / VhShadowStore::kFileName));
  ASSERT_TRUE(store.replaceResults(std::vector<ShadowRecordRows>{rowsOf(1, 0, kShadowWall, 18, 5.0)}, {-90, 90, 10}, {}));
  store.close();
  EXPECT_EQ(sqlite(odd / VhShadowStore::kFileName, "SELECT COUNT(*) FROM ShadowData;"), "1");
}

struct MeanCase {
  const char* name;
  std::uint8_t type;
  double reveal;
  double sector;                         // every sector's angle
  std::optional<double> horizon;         // every octant's angle
  ShadowAzimuthRange range;
  double expected;
};

class MeanExternalSource : public ::testing::TestWithParam<MeanCase> {};

TEST_P(MeanExternalSource, IsTheMeanOverTheScannedRange) {
  const MeanCase& c = GetParam();
  ShadowRecordRows r = rowsOf(1, 0, c.type, static_cast<std::size_t>(std::max(0, c.range.sectorCount())), c.sector);
  r.revealAngle = c.reveal;
  if (c.horizon) r.landscape.emplace().fill(*c.horizon);
  EXPECT_NEAR(meanExternalSourceAngle(r, 4, c.range), c.expected, 1e-12);
}

// The last azimuth of a range ends its last sector: it adds the horizon alone, and the sum is
// divided by the range's width.
const MeanCase kMeanCases[] = {
    {"sectors_of_10", kShadowWall, 0.0, 10.0, std::nullopt, {-90, 90, 10}, 10.0},
    {"horizon_of_5", kShadowWall, 0.0, 0.0, 5.0, {-90, 90, 10}, 5.0 * 190.0 / 180.0},
    {"zero_width", kShadowWall, 0.0, 10.0, 5.0, {0, 0, 15}, 0.0},
    {"no_step", kShadowWall, 0.0, 10.0, 5.0, {-90, 90, 0}, 0.0},
    // A window with reveals of 60 scans -30 .. 30: seven azimuths, each with its sector of 10.
    {"window_behind_reveals", kShadowWindow, 60.0, 10.0, 4.0, {-90, 90, 10}, 7 * 10.0 * 10 / 60.0},
    // Its horizon higher than its sectors counts instead.
    {"window_under_a_horizon", kShadowWindow, 60.0, 1.0, 4.0, {-90, 90, 10}, 7 * 4.0 * 10 / 60.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, MeanExternalSource, ::testing::ValuesIn(kMeanCases),
                         [](const auto& info) { return std::string(info.param.name); });
