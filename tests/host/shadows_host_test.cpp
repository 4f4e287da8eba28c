// Shadows as a host drives them through the C interface, on the one-room example that vhsample
// makes into a drawing: the store beside the drawing, the settings, a kind-20 record read back
// with its arrays and freed by the host, the storey's landscape, and drawings whose store cannot
// be used opening and saving as before.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>

#include "in_child.h"
#include "sqlite_program.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "win/WinDebugOutput.h"

namespace {

namespace fs = std::filesystem;

// Keeps the low byte of each UTF-16 unit, so the result is faithful for ASCII text. That is enough
// for the messages and message fragments compared here.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The document that destroyOnProgress is to destroy, or null when the callback has nothing to do.
// A global carries it because the callback makes no use of its argument.
vhDocHandle g_closing = nullptr;
extern "C" void destroyOnProgress(void*) {
  // Clearing g_closing afterwards makes further progress calls do nothing, so one computation
  // cannot destroy the same handle twice.
  if (g_closing) vhDestroyDocument(g_closing);
  g_closing = nullptr;
}

class ShadowsHost : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/vhshadowshostXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    removeInTheChild(dir);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, buffer));
  }
  void TearDown() override {
    // Documents go before the engine is terminated. A test that destroys one itself must also take
    // it out of docs, or it is destroyed a second time here.
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  // The one-room example as a drawing in folder (the test's own by default), its names read.
  fs::path makeDrawing(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path dwg = folder / "one-room.dwg";
    // VHCAD_LEVEL_EXAMPLES is joined to the text after it by the compiler, so the build must
    // define it as a string literal. Only standard output is discarded, so the program's error
    // messages still reach the test log.
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + VHCAD_LEVEL_EXAMPLES +
                                "/one-room.txt " + shellQuoted(dwg.string()) + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // The list lies beside the drawing as one-room.names.txt, pairs of a name and a handle.
    // replace_extension changes the path it is called on, hence the copy. A second makeDrawing
    // overwrites the handles of equal names in the map.
    std::ifstream list(fs::path(dwg).replace_extension(".names.txt"));
    std::string name;
    std::uint64_t handle = 0;
    while (list >> name >> handle) names[name] = handle;
    return dwg;
  }
  // A failed opening is recorded but does not stop the test, so callers assert on the result
  // before using it. Null never enters docs.
  vhDocHandle open(const fs::path& dwg) {
    vhDocHandle d = vhCreateDoc(dwg.u16string().c_str(), nullptr, nullptr, nullptr, buffer);
    EXPECT_NE(d, nullptr) << narrow(buffer);
    if (d) docs.push_back(d);
    return d;
  }
  // For closing before the test ends: the handle leaves docs too, so that TearDown does not
  // destroy it again.
  void close(vhDocHandle d) {
    vhDestroyDocument(d);
    std::erase(docs, d);
  }

  fs::path dir;
  std::vector<vhDocHandle> docs;
  std::map<std::string, std::uint64_t> names;
  vhChar buffer[512] = {};
};

}  // namespace

TEST_F(ShadowsHost, TheStoreLiesBesideTheDrawingAndKeepsTheSettings) {
  const fs::path dwg = makeDrawing(dir);
  vhDocHandle d = open(dwg);
  ASSERT_NE(d, nullptr);
  const fs::path store = dir / "VhShadows.db";
  EXPECT_TRUE(fs::exists(store));
  vhShadowSettings* s = vhGetShadowSettings(d);
  ASSERT_NE(s, nullptr);
  // Nothing has been computed or stored by the test yet, so these are the values a new store and
  // drawing start with.
  EXPECT_EQ(s->azimuthHalfRange, 90);
  EXPECT_EQ(s->azimuthStep, 1);
  EXPECT_DOUBLE_EQ(s->wallStripWidth, 1.0);
  EXPECT_DOUBLE_EQ(s->guestStripWidth, 0.25);
  FreeUnmanagedMemory(s);

  // The half range is deliberately no multiple of the step: 50 / 15 gives 3 whole steps, so 3 * 15
  // = 45 is what gets stored and read back below.
  const vhShadowSettings request{50, 15, 0.5, 0.2};
  EXPECT_TRUE(vhComputeShadows(d, &request));
  EXPECT_TRUE(vhComputeShadows(d, nullptr));  // on the settings just stored
  // Requests the computation cannot follow change nothing: strips need a width above 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One bad value per request: step 0, a negative half range, a zero, a negative and a NaN strip
  // width. NaN compares false with everything, so a test for "width <= 0" alone would let it
  // through.
  for (const vhShadowSettings& refused : {vhShadowSettings{50, 0, 0.5, 0.2}, vhShadowSettings{-1, 15, 0.5, 0.2},
                                          vhShadowSettings{50, 15, 0.0, 0.2}, vhShadowSettings{50, 15, 0.5, -0.2},
                                          vhShadowSettings{50, 15, nan, 0.2}})
    EXPECT_FALSE(vhComputeShadows(d, &refused)) << refused.wallStripWidth << " " << refused.guestStripWidth;
  // One line per row, with columns parted by bars: the range -45 to 45 by 15, then schema version
  // 2. It also shows that the refused requests left the row alone.
  EXPECT_EQ(sqlite(store, "SELECT * FROM ShadowSettings; SELECT * FROM Version;"), "-45|45|15\n2");
  // The settings row above has no strip widths, so the drawing is saved before the reopening that
  // expects the guest width 0.2 again.
  ASSERT_TRUE(vhSaveDB(d, dwg.u16string().c_str(), buffer)) << narrow(buffer);
  close(d);
  d = open(dwg);
  ASSERT_NE(d, nullptr);
  s = vhGetShadowSettings(d);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->azimuthHalfRange, 45);
  EXPECT_EQ(s->azimuthStep, 15);
  EXPECT_DOUBLE_EQ(s->guestStripWidth, 0.2);
  FreeUnmanagedMemory(s);
}

TEST_F(ShadowsHost, AStoredRecordReadsBackWithItsArraysAndTheHostsValues) {
  const fs::path dwg = makeDrawing(dir);
  const fs::path store = dir / "VhShadows.db";
  vhDocHandle d = open(dwg);
  ASSERT_NE(d, nullptr);
  const std::uint64_t wall = names.at("W1");
  const std::uint64_t level = names.at("L0");
  // The first opening created the store with its tables. The document is closed before the rows
  // are written from outside.
  close(d);
  // Rows as a save of a wall facing south writes them: sectors of -90 .. 90 by 10.
  const std::string w = std::to_string(wall);
  std::string rows = "UPDATE ShadowSettings SET AzimuthMinValue = -90, AzimuthMaxValue = 90, AzimuthStep = 10;"
                     "INSERT INTO ShadowData (ID, SubID, EntityType, ObservationDirection, VerticalProjection) VALUES (" +
                     w + ", 0, 1, 180.0, 0.0);";
  // Months count from 0, and each gets its own value, 10 for January up to 21 for December, so a
  // shifted index would show in the reading.
  for (int m = 0; m < 12; ++m)
    rows += "INSERT INTO BlockageAnglesMontly VALUES (" + w + ", 0, " + std::to_string(m) + ", " +
            std::to_string(10 + m) + ", 1.5);";
  // One sector row: month 6 is July, the sector starts at -70 degrees, and 33.0 is its value.
  rows += "INSERT INTO BlockageAnglesByExternalSource VALUES (" + w + ", 0, 6, -70, 33.0);";
  for (int k = 0; k < 8; ++k)
    rows += "INSERT INTO BlockageAnglesByLandscape VALUES (" + std::to_string(level) + ", " + std::to_string(k) + ", " +
            std::to_string(k) + ".5);";
  // The helper sends the program's errors into the same output, so an empty answer means that
  // every statement was accepted.
  ASSERT_EQ(sqlite(store, rows), "");

  d = open(dwg);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(vhGetShadowData(d, wall, 3), nullptr);  // never stored
  // Both blocks come from calloc because the record is later given to FreeUnmanagedItemMemory, as
  // the engine's own records are. The zeroing leaves the payload's array pointers null.
  vhEntityData* values = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* own = static_cast<vhShadowData*>(std::calloc(1, sizeof(vhShadowData)));
  values->handle = wall;
  values->kind = VH_KIND_SHADOW_DATA;
  values->payload = own;
  own->value = 2.5;
  own->edit = 1;
  for (int m = 0; m < 12; ++m) own->months[m] = m * 0.5;
  EXPECT_TRUE(vhSetShadowData(d, values));
  own->value = 4.0;
  EXPECT_TRUE(vhSetShadowData(d, values));  // the same row, updated
  // Values for no element of the drawing are not stored.
  for (const std::uint64_t none : {std::uint64_t{0}, std::uint64_t{0xFFFFFF}}) {
    values->handle = none;
    EXPECT_FALSE(vhSetShadowData(d, values)) << none;
  }
  values->handle = wall;
  FreeUnmanagedItemMemory(values);
  // One row with 4.0: the second call replaced 2.5 instead of adding a row, and the two refused
  // handles left nothing behind.
  EXPECT_EQ(sqlite(store, "SELECT COUNT(*), MAX(Value) FROM ExtraFlowData;"), "1|4.0");

  vhEntityData* r = vhGetShadowData(d, wall, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, VH_KIND_SHADOW_DATA);
  EXPECT_EQ(r->handle, wall);
  // The second handle is the wall's storey. The landscape rows were stored under that handle, not
  // under the wall's.
  EXPECT_EQ(r->secondHandle, level);
  const auto* p = static_cast<const vhShadowData*>(r->payload);
  EXPECT_EQ(p->entityType, 1);
  EXPECT_DOUBLE_EQ(p->observationDirection, 180.0);
  // The range divided by the step: (90 - -90) / 10 = 18 sectors for each month.
  ASSERT_EQ(p->sectorCount, 18);
  ASSERT_NE(p->monthSectors, nullptr);
  // The array runs month by month with sectorCount values each. The sector from -70 is (-70 + 90)
  // / 10 = 2, so July's value sits at 6 * 18 + 2 = 110.
  EXPECT_DOUBLE_EQ(p->monthSectors[6 * 18 + 2], 33.0);  // July, from -70
  ASSERT_NE(p->monthExternalSource, nullptr);
  EXPECT_DOUBLE_EQ(p->monthExternalSource[11], 21.0);
  ASSERT_NE(p->landscape, nullptr);
  EXPECT_DOUBLE_EQ(p->landscape[4], 4.5);
  EXPECT_DOUBLE_EQ(p->value, 4.0);
  EXPECT_EQ(p->edit, 1);
  EXPECT_DOUBLE_EQ(p->months[11], 5.5);
  FreeUnmanagedItemMemory(r);

  // The storey's horizon is the host's kind-21 record on the level.
  double horizon[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // This record and its eight values live on the stack, so they are not passed to
  // FreeUnmanagedItemMemory. Only the copy the engine returns is.
  vhEntityData landscape{};
  landscape.handle = level;
  landscape.kind = 21;
  landscape.payload = horizon;
  EXPECT_TRUE(vhSetDicEntityData(d, &landscape));
  vhEntityData* back = vhGetDicEntityData(d, level, u"VHSHADOWLANDSCAPE");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->kind, 21);
  EXPECT_DOUBLE_EQ(static_cast<const double*>(back->payload)[7], 8.0);
  FreeUnmanagedItemMemory(back);

  // A computation replaces the results (none yet: the records come with the extraction), and the
  // host's values of records no longer there go with them.
  const vhShadowSettings request{90, 10, 1.0, 0.25};
  // The request equals the range and step already stored, so the rows disappear because of the
  // computation itself and not because the sectors changed.
  EXPECT_TRUE(vhComputeShadows(d, &request));
  EXPECT_EQ(vhGetShadowData(d, wall, 0), nullptr);
  EXPECT_EQ(sqlite(store, "SELECT COUNT(*) FROM ShadowData; SELECT COUNT(*) FROM ExtraFlowData;"), "0\n0");
}

// Settings rows no computation makes (millions of sectors, a span beyond 32 bits) mark the store
// as damaged: a record reads without sectors, at the cost of its stored rows, and says why.
TEST_F(ShadowsHost, AStoredRangeNoComputationMakesReadsWithoutSectors) {
  const fs::path dwg = makeDrawing(dir);
  const fs::path store = dir / "VhShadows.db";
  const std::string w = std::to_string(names.at("W1"));
  struct Case {
    const char* range;  // minimum, maximum, step
    int sectors;
  };
  // The fourth range spans 4294967295, beyond 32 bits, though divided by 3 its count of 1431655765
  // would fit an int. The fifth is uneven and makes 181 sectors, one more than -90 to 90 by 1. The
  // last is the valid control, 180 / 10 = 18.
  const Case cases[] = {{"0, 3000000, 1", 0},         {"0, 2000000000, 1", 0}, {"-2147483648, 2147483647, 1", 0},
                        {"-2147483648, 2147483647, 3", 0}, {"-90, 91, 1", 0},      {"-90, 90, 10", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    // The store is shared by all cases, so the previous case's rows are deleted first. Otherwise
    // the same wall and months would be inserted again.
    std::string rows = std::string("DELETE FROM ShadowData; DELETE FROM BlockageAnglesMontly;"
                                   "DELETE FROM BlockageAnglesByExternalSource;"
                                   "UPDATE ShadowSettings SET (AzimuthMinValue, AzimuthMaxValue, AzimuthStep) = (") +
                       c.range + ");INSERT INTO ShadowData (ID, SubID, EntityType, ObservationDirection, "
                                 "VerticalProjection) VALUES (" + w + ", 0, 1, 180.0, 0.0);"
                       "INSERT INTO BlockageAnglesByExternalSource VALUES (" + w + ", 0, 6, -70, 33.0);";
    for (int m = 0; m < 12; ++m)
      rows += "INSERT INTO BlockageAnglesMontly VALUES (" + w + ", 0, " + std::to_string(m) + ", 10, 1.5);";
    inChild([&] {
      vhDocHandle d = open(dwg);
      ASSERT_NE(d, nullptr);
      // The rows are written while the document is open, so the damaged range is met by the
      // reading of the record and not by the opening.
      ASSERT_EQ(sqlite(store, rows), "");
      DebugOutputCapture output;
      vhEntityData* r = vhGetShadowData(d, names.at("W1"), 0);
      ASSERT_NE(r, nullptr);
      const auto* p = static_cast<const vhShadowData*>(r->payload);
      EXPECT_EQ(p->sectorCount, c.sectors);
      // The sector array is null exactly when the count is 0, so a host can rely on either one.
      EXPECT_EQ(p->monthSectors != nullptr, c.sectors > 0);
      EXPECT_DOUBLE_EQ(p->observationDirection, 180.0);
      ASSERT_NE(p->monthExternalSource, nullptr);
      EXPECT_DOUBLE_EQ(p->monthExternalSource[3], 10.0);
      FreeUnmanagedItemMemory(r);
      // Compares two truths: the message about the range must appear for every damaged case and
      // must be absent for the valid one.
      EXPECT_EQ(narrow(output.text()).find("azimuth range") != std::string::npos, c.sectors == 0) << narrow(output.text());
    });
  }
}

TEST_F(ShadowsHost, AStoreItCannotUseKeepsItsBytesAndTheDrawingWorks) {
  std::string noise(3000, '\0');
  // A fixed seed gives the same noise on every run with the same C library.
  std::srand(7);
  for (char& c : noise) c = static_cast<char>(std::rand());
  // A store of the engine's own with many sector rows, cut to its first half.
  std::string cut;
  {
    const fs::path folder = dir / "whole";
    vhDocHandle d = open(makeDrawing(folder));
    ASSERT_NE(d, nullptr);
    close(d);
    // 20000 rows spread the file over many pages, so that halving it loses pages the database
    // still refers to.
    sqlite(folder / "VhShadows.db",
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
           "INSERT INTO BlockageAnglesByExternalSource SELECT i, 0, i % 12, i % 180 - 90, 12.5 FROM n;");
    const std::string whole = bytesOf(folder / "VhShadows.db");
    // The first half keeps the file header, so SQLite still takes it for a database and reports it
    // as malformed, unlike the random bytes.
    cut = whole.substr(0, whole.size() / 2);
  }
  struct Case {
    const char* name;
    // Empty marks the case whose store is built with SQL below instead of being written as bytes.
    std::string bytes;
    const char* said;
  };
  const Case cases[] = {
      {"random bytes", noise, "file is not a database"},
      {"cut short", cut, "malformed"},
      {"newer version", "", "schema version 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / c.name;
    const fs::path dwg = makeDrawing(folder);
    const fs::path store = folder / "VhShadows.db";
    if (c.bytes.empty()) {
      // A sound database whose version is one above the 2 the engine writes, so it is turned down
      // for its version and not for damage.
      sqlite(store, "CREATE TABLE Version (Version int NOT NULL); INSERT INTO Version VALUES (3);");
    } else {
      std::ofstream(store, std::ios::binary) << c.bytes;
    }
    // Taken after the unusable store is in place and before the engine first sees it. The
    // comparison after closing thus covers the opening, the refused computation, the save and the
    // closing.
    const std::string before = bytesOf(store);
    DebugOutputCapture output;
    vhDocHandle d = open(dwg);
    ASSERT_NE(d, nullptr);
    const std::string text = narrow(output.text());
    // The message has to name the store's full path as well as the reason, so that a user can find
    // the file.
    EXPECT_NE(text.find(store.string()), std::string::npos) << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    const vhShadowSettings request{45, 15, 1.0, 0.25};
    EXPECT_FALSE(vhComputeShadows(d, &request));
    EXPECT_EQ(vhGetShadowData(d, names.at("W1"), 0), nullptr);
    vhShadowSettings* s = vhGetShadowSettings(d);  // the drawing's own settings still answer
    ASSERT_NE(s, nullptr);
    FreeUnmanagedMemory(s);
    EXPECT_TRUE(vhSaveDB(d, dwg.u16string().c_str(), buffer)) << narrow(buffer);
    close(d);
    EXPECT_EQ(bytesOf(store), before);
  }
}

TEST_F(ShadowsHost, AHeldStoreFailsTheComputationAndKeepsTheEarlierRows) {
  const fs::path dwg = makeDrawing(dir);
  const fs::path store = dir / "VhShadows.db";
  vhDocHandle d = open(dwg);
  ASSERT_NE(d, nullptr);
  const vhShadowSettings first{60, 10, 1.0, 0.25};
  ASSERT_TRUE(vhComputeShadows(d, &first));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.string().c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the lock at once, without waiting for a first write, so the computation finds
  // the store held by another connection.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  DebugOutputCapture output;
  const vhShadowSettings next{30, 15, 1.0, 0.25};
  EXPECT_FALSE(vhComputeShadows(d, &next));
  EXPECT_NE(narrow(output.text()).find("database is locked"), std::string::npos) << narrow(output.text());
  // The lock must be released before the query below, which opens the store from yet another
  // process and would be turned away too.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The row is still that of the first request, 60 by 10. The failed one would have left
  // -30|30|15.
  EXPECT_EQ(sqlite(store, "SELECT * FROM ShadowSettings;"), "-60|60|10");
}

TEST_F(ShadowsHost, DrawingsWithoutAFolderOrClosedMidwayAnswerFalse) {
  // Never saved: no store anywhere, and nothing written into the working folder.
  vhDocHandle unsaved = vhCreateDoc(u"", nullptr, nullptr, nullptr, buffer);
  ASSERT_NE(unsaved, nullptr);
  // This document did not come through open(), so it is added by hand for TearDown to destroy.
  docs.push_back(unsaved);
  const vhShadowSettings request{45, 15, 1.0, 0.25};
  EXPECT_FALSE(vhComputeShadows(unsaved, &request));
  // A relative path, so this looks in the working folder of the test process, where a store
  // without a drawing folder could end up.
  EXPECT_FALSE(fs::exists("VhShadows.db"));
  vhEntityData record{};
  record.kind = VH_KIND_SHADOW_DATA;
  vhShadowData payload{};
  record.payload = &payload;
  EXPECT_FALSE(vhSetShadowData(unsaved, &record));

  // The host destroys the document from inside its progress callback.
  const fs::path dwg = makeDrawing(dir / u8"it's; DROP TABLE x \u2014 Fa\u00e7ade");
  vhDocHandle d = open(dwg);
  ASSERT_NE(d, nullptr);
  // The folder's name holds a quote, SQL text and letters beyond ASCII, and the store must still
  // land in exactly that folder.
  EXPECT_TRUE(fs::exists(dwg.parent_path() / "VhShadows.db"));
  DocumentCallbacks callbacks{};
  callbacks.progress = &destroyOnProgress;
  vhSetDocumentCallbacks(d, &callbacks);
  // Set only now, after the opening, so that the document is destroyed during the computation. If
  // progress were never reported, the computation would not be cut short and the next check would
  // fail.
  g_closing = d;
  EXPECT_FALSE(vhComputeShadows(d, &request));
  // The callback has already destroyed the document, so close() would be wrong here. The handle is
  // only compared and removed, to keep TearDown from destroying it again.
  std::erase(docs, d);
  EXPECT_EQ(vhGetShadowSettings(d), nullptr);  // the handle is dead
}
