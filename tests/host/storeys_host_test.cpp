// Storeys as a host drives them, through the public headers only: the template with its base
// level, the level commands and their stacking, the current level and its neighbours, level
// records, the structure re-application and check of levels, and every null-handle answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue_records.h"
#include "host_texts.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

namespace {
namespace fs = std::filesystem;

const HostTextTable& hostTexts() {
  static const HostTextTable texts = {
      {u"strVhCadBaseLevel", u"Ground floor"},
      {u"strVhCadErrVhCadEngineNotInitializes", u"Engine not initialised"},
      {u"strVhCadErrNoParameters", u"No parameters"},
      {u"strVhCadCopyOf", u"Copy of %s"}};
  return texts;
}

extern "C" void translate(const vhChar* key, vhChar* text) { copyHostText(hostTexts(), key, text); }

std::vector<int32_t> g_commandEnds;
extern "C" void commandEnded(int32_t status) { g_commandEnds.push_back(status); }
// The entity command's records, left as the engine gives them.
extern "C" void ignoreRecord(vhEntityData*) {}
extern "C" void ignoreOptions(vhEntityOptions*) {}
extern "C" void ignoreUndoState(bool, bool) {}


// One level as the host sees it in a record.
struct SeenLevel {
  uint64_t handle;
  std::u16string name;
  double elevation, height;
  int32_t floorStructure, ceilingStructure;
  double floorThickness;
  uint8_t showPrev, showNext;
  uint64_t prev, next;
};

SeenLevel seen(const vhEntityData& r) {
  const auto* l = static_cast<const vhLevelData*>(r.payload);
  return {r.handle, l->name, l->elevation, l->height, l->floorStructure, l->ceilingStructure, l->floorThickness,
          l->showPrevLevel, l->showNextLevel, l->prevLevelHandle, l->nextLevelHandle};
}

// Takes the chain over: its records as seen, the chain freed.
std::vector<SeenLevel> take(vhEntityData* first) {
  std::vector<SeenLevel> levels;
  for (vhEntityData* r = first; r;) {
    EXPECT_EQ(r->kind, VH_KIND_LEVEL);
    EXPECT_EQ(r->secondHandle, r->handle);
    levels.push_back(seen(*r));
    vhEntityData* next = r->next;
    FreeUnmanagedItemMemory(r);
    r = next;
  }
  return levels;
}

// (handle, element kind, group, notice) of each marker.
using Marker = std::tuple<uint64_t, int, int, int>;
std::vector<Marker> markers(vhEntityData* first) {
  std::vector<Marker> found;
  for (vhEntityData* r = first; r;) {
    const auto* m = static_cast<const vhMarkerData*>(r->payload);
    EXPECT_EQ(r->secondHandle, r->handle);
    found.emplace_back(r->handle, m->elementKind, m->group, m->notice);
    vhEntityData* next = r->next;
    FreeUnmanagedItemMemory(r);
    r = next;
  }
  return found;
}

vhLevelData levelRecord(const char16_t* name, double elevation, uint64_t prev) {
  vhLevelData l{};
  std::u16string(name).copy(l.name, VH_NAME_UNITS - 1);
  l.elevation = elevation;
  l.height = 2.7;
  l.floorThickness = 0.3;
  l.ceilingThickness = 0.3;
  l.prevLevelHandle = prev;
  l.nextLevelHandle = 0xDEAD;  // the engine writes 0 there: a new level is the top of its chain
  return l;
}

class Storeys : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhstoreysXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
    g_commandEnds.clear();
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }

  std::u16string path(const char* name) const { return u16((dir / name).string()); }
  vhDocHandle open(const std::u16string& p, HostCatalogue* catalogue = nullptr, const vhDocOptions* options = nullptr) {
    vhDocHandle d = vhCreateDoc(p.c_str(), catalogue ? catalogue->first() : nullptr, nullptr, options, buffer);
    EXPECT_NE(d, nullptr) << std::string(buffer, buffer + std::u16string(buffer).size());
    if (d) {
      docs.push_back(d);
      DocumentCallbacks callbacks{};
      callbacks.commandEnded = &commandEnded;
      vhSetDocumentCallbacks(d, &callbacks);
    }
    return d;
  }
  void close(vhDocHandle d) {
    vhDestroyDocument(d);
    std::erase(docs, d);
  }
  // A building from the template: its base level and three levels over it.
  vhDocHandle building(const char* file, HostCatalogue* catalogue = nullptr, const vhDocOptions* options = nullptr) {
    const std::u16string p = path(file);
    EXPECT_TRUE(vhMakeVhCADTemplate(p.c_str(), buffer));
    return open(p, catalogue, options);
  }
  std::vector<SeenLevel> levels(vhDocHandle d) { return take(vhGetLevelsList(d)); }
  uint64_t add(vhDocHandle d, const char16_t* name, double elevation, uint64_t prev) {
    vhLevelData l = levelRecord(name, elevation, prev);
    EXPECT_TRUE(vhExeAddLevelCommand(d, &l));
    EXPECT_EQ(l.nextLevelHandle, 0u);
    for (const SeenLevel& s : levels(d))
      if (s.name == name) return s.handle;
    ADD_FAILURE() << "no level was added";
    return 0;
  }

  fs::path dir;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  std::vector<vhDocHandle> docs;
};

TEST(StoreysWithoutEngine, TheTemplateNeedsTheEngine) {
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  EXPECT_FALSE(vhMakeVhCADTemplate(u"/tmp/never.dwg", buffer));
  EXPECT_EQ(std::u16string(buffer).rfind(u"vhMakeVhCADTemplate: ", 0), 0u);
}

TEST_F(Storeys, TheTemplateHoldsOneBaseLevelAndNoElementLayers) {
  const std::u16string p = path("template.dwg");
  ASSERT_TRUE(vhMakeVhCADTemplate(p.c_str(), buffer));
  // A plain document reads the file as it is: layer "0" only.
  vhDocHandle plain = vhCreateDocBase(p.c_str(), buffer);
  ASSERT_NE(plain, nullptr);
  int layerCount = 0;
  for (vhLayerData* l = vhGetLayersList(plain); l;) {
    ++layerCount;
    vhLayerData* next = l->next;
    FreeUnmanagedMemory(l);
    l = next;
  }
  EXPECT_EQ(layerCount, 1);
  vhDestroyDocument(plain);

  vhDocHandle d = open(p);
  const auto list = levels(d);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, u"Ground floor");
  EXPECT_EQ(list[0].elevation, 0.0);
  EXPECT_DOUBLE_EQ(list[0].height, 2.7);
  EXPECT_EQ(list[0].prev, 0u);
  EXPECT_EQ(list[0].next, 0u);
  // The scan leaves no level current.
  EXPECT_EQ(vhGetCurrLevel(d), nullptr);
  EXPECT_FALSE(fs::exists(dir / "template.dwg.tmp"));
  // A path that cannot be written fails and says why.
  EXPECT_FALSE(vhMakeVhCADTemplate(path("no/such/folder/t.dwg").c_str(), buffer));
  EXPECT_EQ(std::u16string(buffer).rfind(u"vhMakeVhCADTemplate: ", 0), 0u);
}

TEST_F(Storeys, LevelCommandsKeepTheLevelsStackedAndLinked) {
  vhDocHandle d = building("stack.dwg");
  const uint64_t base = levels(d)[0].handle;
  // The base level is 2.7 high with a 0.4 ceiling, the new ones 2.7 with 0.3: a new level keeps
  // its elevation and the others are stacked to fit it.
  const uint64_t first = add(d, u"First", 3.1, base);
  const uint64_t second = add(d, u"Second", 10.0, first);
  auto list = levels(d);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].handle, first);
  EXPECT_DOUBLE_EQ(list[2].elevation, 10.0);
  EXPECT_DOUBLE_EQ(list[1].elevation, 7.0);
  EXPECT_DOUBLE_EQ(list[0].elevation, 3.9);
  EXPECT_EQ(list[0].next, first);
  EXPECT_EQ(list[1].prev, base);
  EXPECT_EQ(list[1].next, second);

  // A level without previous level goes to the bottom and keeps its elevation; the others are
  // stacked on it.
  const uint64_t cellar = add(d, u"Cellar", -3.0, 0);
  list = levels(d);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].handle, cellar);
  EXPECT_DOUBLE_EQ(list[0].elevation, -3.0);
  EXPECT_DOUBLE_EQ(list[1].elevation, 0.0);
  EXPECT_DOUBLE_EQ(list[2].elevation, 3.1);
  EXPECT_DOUBLE_EQ(list[3].elevation, 6.1);
  EXPECT_EQ(list[1].prev, cellar);

  // Moving the second level over the cellar: it is made current and the stack follows.
  vhLevelData moved = levelRecord(u"Second", 0.0, cellar);
  ASSERT_TRUE(vhExeModifyLevelCommand(d, second, &moved));
  list = levels(d);
  EXPECT_EQ(list[1].handle, second);
  EXPECT_EQ(list[1].prev, cellar);
  EXPECT_EQ(list[2].handle, base);
  EXPECT_EQ(list[2].prev, second);
  EXPECT_EQ(take(vhGetCurrLevel(d)).at(0).handle, second);

  // Deleting the current level: none is current, its neighbours are linked to each other.
  ASSERT_TRUE(vhDeleteLevelCommand(d, second));
  EXPECT_EQ(vhGetCurrLevel(d), nullptr);
  list = levels(d);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].next, base);
  EXPECT_EQ(list[1].prev, cellar);
  EXPECT_EQ(g_commandEnds, (std::vector<int32_t>{0, 0, 0, 0, 0}));

  // The levels, their order and links as saved.
  ASSERT_TRUE(vhSaveDB(d, path("stack.dwg").c_str(), buffer));
  close(d);
  vhDocHandle again = open(path("stack.dwg"));
  list = levels(again);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].handle, cellar);
  EXPECT_EQ(list[1].handle, base);
  EXPECT_EQ(list[2].handle, first);
}

TEST_F(Storeys, AFailedAddReportsTwoOnceAndUndoKeepsTheListInStep) {
  vhDocHandle d = building("failed.dwg");
  EXPECT_TRUE(vhExeAddLevelCommand(d, nullptr));
  EXPECT_EQ(g_commandEnds, (std::vector<int32_t>{2}));
  vhLevelData bad = levelRecord(u"Bad", std::nan(""), 0);
  g_commandEnds.clear();
  EXPECT_TRUE(vhExeAddLevelCommand(d, &bad));
  EXPECT_EQ(g_commandEnds, (std::vector<int32_t>{2}));
  EXPECT_EQ(levels(d).size(), 1u);

  // An add undone leaves the list with the level; redone, it is back in its place.
  add(d, u"Top", 0.0, levels(d)[0].handle);
  ASSERT_EQ(levels(d).size(), 2u);
  vhUndo(d);
  EXPECT_EQ(levels(d).size(), 1u);
  vhRedo(d);
  auto list = levels(d);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, u"Top");
  // A delete undone brings the level back into the list, linked as before.
  ASSERT_TRUE(vhDeleteLevelCommand(d, list[1].handle));
  ASSERT_EQ(levels(d).size(), 1u);
  vhUndo(d);
  list = levels(d);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, u"Top");
  EXPECT_EQ(list[0].next, list[1].handle);
}

TEST_F(Storeys, AModifiedLevelRecordMakesTheLevelCurrentWithoutAView) {
  vhDocHandle d = building("modify.dwg");
  const uint64_t base = levels(d)[0].handle;
  const uint64_t upper = add(d, u"Upper", 0.0, base);
  EXPECT_TRUE(vhExeEntityCommand(d, 1, 0) == false);  // no current level yet: nothing runs

  auto* record = static_cast<vhEntityData*>(CallocUnmanagedMemory(sizeof(vhEntityData)));
  auto* payload = static_cast<vhLevelData*>(CallocUnmanagedMemory(sizeof(vhLevelData)));
  *payload = levelRecord(u"Upper renamed", 3.1, base);
  record->handle = upper;
  record->kind = VH_KIND_LEVEL;
  record->payload = payload;
  vhModifyEntity(d, record, 3);
  const auto current = take(vhGetCurrLevel(d));
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0].handle, upper);
  EXPECT_EQ(current[0].name, u"Upper renamed");
  // The switch clears the undo history: the edit before it cannot be undone.
  vhUndo(d);
  EXPECT_EQ(take(vhGetCurrLevel(d)).at(0).name, u"Upper renamed");
  // Nothing selected: the selection is the current level.
  const auto selected = take(vhGetSelectedEntities(d));
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].handle, upper);
  // The current level record through vhGetEntityData, its code in the header's name; a handle
  // of nothing gives null.
  vhEntityData* single = vhGetEntityData(d, upper);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(std::u16string(single->name), u"-");  // a record does not set the code
  EXPECT_EQ(take(single).at(0).name, u"Upper renamed");
  EXPECT_EQ(vhGetEntityData(d, 0xFFFFFF), nullptr);
}

TEST_F(Storeys, NeighboursShownAreInTheRecordUntilTheDrawingIsReopened) {
  vhDocHandle d = building("neighbours.dwg");
  const uint64_t base = levels(d)[0].handle;
  const uint64_t middle = add(d, u"Middle", 0.0, base);
  const uint64_t top = add(d, u"Top", 0.0, middle);
  vhSetCurrLevel(d, middle);
  vhSetShowPrevLevel(d, base, 1);
  vhSetShowNextLevel(d, top, 1);
  auto current = take(vhGetCurrLevel(d)).at(0);
  EXPECT_EQ(current.showPrev, 1);
  EXPECT_EQ(current.showNext, 1);
  vhSetShowNextLevel(d, top, 0);
  current = take(vhGetCurrLevel(d)).at(0);
  EXPECT_EQ(current.showPrev, 1);
  EXPECT_EQ(current.showNext, 0);
  vhSetShowNextLevel(d, top, 1);
  // A handle of nothing changes nothing.
  vhSetShowPrevLevel(d, 0xFFFFFF, 1);
  vhSetCurrLevel(d, 0xFFFFFF);
  EXPECT_EQ(take(vhGetCurrLevel(d)).at(0).handle, middle);

  ASSERT_TRUE(vhSaveDB(d, path("neighbours.dwg").c_str(), buffer));
  close(d);
  vhDocHandle again = open(path("neighbours.dwg"));
  vhSetCurrLevel(again, middle);
  current = take(vhGetCurrLevel(again)).at(0);
  EXPECT_EQ(current.showPrev, 0);
  EXPECT_EQ(current.showNext, 0);
  // A level without background.
  EXPECT_FALSE(vhGetCurrLevelBackGroundOn(again));
  vhSetLevelsBackGroundOn(again, 1);
  EXPECT_FALSE(vhGetCurrLevelBackGroundOn(again));
}

TEST_F(Storeys, TheCatalogueIsAppliedToLevelsOnLoadAndMissingStructuresAreReported) {
  // An empty catalogue: the numbers of the base level name nothing.
  vhDocHandle d = building("structures.dwg");
  const uint64_t base = levels(d)[0].handle;
  EXPECT_EQ(levels(d)[0].floorStructure, -1);
  EXPECT_EQ(levels(d)[0].ceilingStructure, -1);
  vhLevelData upperRecord = levelRecord(u"Upper", 0.0, base);
  upperRecord.floorStructure = 5;
  upperRecord.ceilingStructure = 1;
  EXPECT_TRUE(vhExeAddLevelCommand(d, &upperRecord));
  const uint64_t upper = levels(d)[1].handle;
  EXPECT_EQ(markers(vhGetErrorEntitiesData(d)),
            (std::vector<Marker>{{base, 15, 1, 1}, {base, 15, 1, 2}, {upper, 15, 1, 1}, {upper, 15, 1, 2}}));
  ASSERT_TRUE(vhSaveDB(d, path("structures.dwg").c_str(), buffer));
  close(d);

  // Floor structure 5 and ceiling structure 0 of the catalogue: the upper level takes the
  // floor's thickness on load; the shadow, bridge and second numbers name nothing.
  HostCatalogue catalogue;
  catalogue.add(5, 2, 5).opaque(0.0).layer(0.12, u"screed").layer(0.2, u"slab");
  catalogue.add(1, 3, 1).opaque(0.25);
  struct Case {
    uint8_t layerFlags, skipShadowChecks, bridgeChecks;
    std::vector<int> notices;
  } cases[] = {
      {0, 0, 0, {}},
      {1, 0, 0, {9}},
      {1, 1, 1, {3, 4, 5, 6}},
      {2, 1, 1, {8, 7}},
  };
  for (const Case& c : cases) {
    vhDocOptions options{};
    options.layerFlags = c.layerFlags;
    options.skipShadowChecks = c.skipShadowChecks;
    options.bridgeChecks = c.bridgeChecks;
    vhDocHandle loaded = open(path("structures.dwg"), &catalogue, &options);
    const auto list = levels(loaded);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].floorStructure, 5);
    EXPECT_DOUBLE_EQ(list[1].floorThickness, 0.32);
    EXPECT_EQ(list[1].ceilingStructure, 1);
    EXPECT_EQ(list[0].floorStructure, -1);
    std::vector<int> upperNotices;
    for (const auto& [handle, kind, group, notice] : markers(vhGetErrorEntitiesData(loaded))) {
      EXPECT_EQ(kind, 15);
      EXPECT_EQ(group, 1);
      if (handle == upper) upperNotices.push_back(notice);
    }
    EXPECT_EQ(upperNotices, c.notices) << int(c.layerFlags) << int(c.skipShadowChecks) << int(c.bridgeChecks);
    close(loaded);
  }
}

TEST_F(Storeys, TheSwitchInAPlanViewClearsTheUndoHistoryOnlyOnAChange) {
  vhDocHandle d = building("switch.dwg");
  HWND window = vhwinCreateSurface(200, 150, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  vhViewData record{};
  record.hwnd = window;
  record.hdc = GetDC(window);
  std::u16string(u"[VhMainWindow]").copy(record.name, 255);
  ASSERT_NE(vhAddView(d, record, 0, buffer), nullptr);
  const uint64_t base = levels(d)[0].handle;
  const uint64_t upper = add(d, u"Upper", 3.1, base);
  vhSetCurrLevel(d, upper);
  vhUndo(d);  // nothing left to undo: the add stays
  EXPECT_EQ(levels(d).size(), 2u);
  add(d, u"Top", 6.1, upper);
  vhSetCurrLevel(d, upper);  // the same level again: the history stays
  vhUndo(d);
  EXPECT_EQ(levels(d).size(), 2u);
  EXPECT_EQ(take(vhGetCurrLevel(d)).at(0).handle, upper);
}

TEST_F(Storeys, NullHandlesGiveTheFailureValues) {
  vhLevelData record = levelRecord(u"L", 0.0, 0);
  EXPECT_EQ(vhGetLevelsList(nullptr), nullptr);
  EXPECT_EQ(vhGetCurrLevel(nullptr), nullptr);
  EXPECT_EQ(vhGetEntityData(nullptr, 1), nullptr);
  EXPECT_EQ(vhGetSelectedEntities(nullptr), nullptr);
  EXPECT_FALSE(vhGetCurrLevelBackGroundOn(nullptr));
  EXPECT_EQ(vhSplitCrossedWalls(nullptr, 0, 0.0), 0);
  EXPECT_EQ(vhGetTotalRoomsNumber(nullptr), -1);
  EXPECT_FALSE(vhExeEntityCommand(nullptr, 1, 1));
  EXPECT_FALSE(vhExeAddLevelCommand(nullptr, &record));
  EXPECT_FALSE(vhExeModifyLevelCommand(nullptr, 1, &record));
  EXPECT_FALSE(vhDeleteLevelCommand(nullptr, 1));
  EXPECT_FALSE(vhExeHookUpWallCommand(nullptr));
  EXPECT_FALSE(vhExeMeasureCommand(nullptr, 1));
  vhSetCurrLevel(nullptr, 1);
  vhSetShowPrevLevel(nullptr, 1, 1);
  vhSetShowNextLevel(nullptr, 1, 1);
  vhSetCurrLevelBackGroundOn(nullptr, 1);
  vhSetLevelsBackGroundOn(nullptr, 1);

  // A building without levels and a plain document.
  vhDocHandle d = open(u"");
  EXPECT_EQ(vhGetLevelsList(d), nullptr);
  EXPECT_EQ(vhGetSelectedEntities(d), nullptr);
  EXPECT_EQ(vhGetTotalRoomsNumber(d), 0);
  EXPECT_EQ(vhSplitCrossedWalls(d, 1, 0.5), 0);
  EXPECT_FALSE(vhGetCurrLevelBackGroundOn(d));
  vhDocHandle plain = vhCreateDocBase(u"", buffer);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(vhGetLevelsList(plain), nullptr);
  EXPECT_FALSE(vhExeAddLevelCommand(plain, &record));
  EXPECT_EQ(vhGetTotalRoomsNumber(plain), -1);
  vhDestroyDocument(plain);
}

// Storey names longer than a file name may be: each storey's file is named by its name cut on a
// character boundary to what the file system takes, kept distinct, and every storey is written.
TEST_F(Storeys, LongStoreyNamesAreCutToTheFileSystemsLimitAndEveryStoreyIsWritten) {
  vhDocHandle d = building("names.dwg");
  const uint64_t base = levels(d)[0].handle;
  const std::u16string cjk(100, u'\u4E2D');  // 300 bytes of UTF-8
  const uint64_t first = add(d, cjk.c_str(), 3.0, base);
  const uint64_t second = add(d, u"C", 6.0, first);
  add(d, cjk.c_str(), 9.0, second);
  const fs::path out = dir / "dxf";
  fs::create_directories(out);
  ASSERT_TRUE(vhExportDxf(d, u16(out.string()).c_str(), buffer));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "C.dxf");
  // 73 characters: with ".dxf" and the room of the write's temporary name within 255 bytes.
  std::string cut;
  for (int i = 0; i < 73; ++i) cut += "\xE4\xB8\xAD";
  EXPECT_EQ(names[2], cut.substr(0, 71 * 3) + " (2).dxf");
  EXPECT_EQ(names[3], cut + ".dxf");
  for (const std::string& name : names) EXPECT_LE(name.size(), 255u) << name;
}


// The copy of a storey goes right above it, named by the host's copy text, whatever stands above;
// a copy of a copy names it twice; a storey of no height is copied at its own elevation.
TEST_F(Storeys, ALevelCopyIsNamedFromItsSourceAndStacksOverIt) {
  vhDocHandle d = building("copies.dwg");
  DocumentCallbacks callbacks{};
  callbacks.commandEnded = &commandEnded;
  callbacks.elementData = callbacks.elementDataUpdated = &ignoreRecord;
  callbacks.auxiliaryRequest = callbacks.auxiliaryNotice = &ignoreOptions;
  callbacks.undoRedoState = &ignoreUndoState;
  vhSetDocumentCallbacks(d, &callbacks);
  const uint64_t base = levels(d)[0].handle;
  vhSetCurrLevel(d, base);
  const auto copyOf = [&](uint64_t source) {
    g_commandEnds.clear();
    EXPECT_TRUE(vhExeEntityCommand(d, 32, source));
    EXPECT_EQ(g_commandEnds, std::vector<int32_t>{0});
    return take(vhGetCurrLevel(d)).at(0);
  };
  const SeenLevel first = copyOf(base);
  EXPECT_EQ(first.name, u"Copy of Ground floor");
  EXPECT_EQ(first.prev, base);
  const SeenLevel second = copyOf(first.handle);
  EXPECT_EQ(second.name, u"Copy of Copy of Ground floor");
  // The first copy once more: its copy goes between it and the second, which moves up.
  const SeenLevel third = copyOf(first.handle);
  std::vector<SeenLevel> list = levels(d);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[2].handle, third.handle);
  EXPECT_EQ(list[3].handle, second.handle);
  EXPECT_NEAR(list[3].elevation - list[2].elevation, list[2].elevation - list[1].elevation, 1e-9);

  // The top storey with no height: its copy stands at its elevation.
  auto* record = static_cast<vhEntityData*>(CallocUnmanagedMemory(sizeof(vhEntityData)));
  auto* payload = static_cast<vhLevelData*>(CallocUnmanagedMemory(sizeof(vhLevelData)));
  *payload = levelRecord(u"Flat", list[3].elevation, third.handle);
  payload->height = payload->ceilingThickness = 0.0;
  record->handle = second.handle;
  record->kind = VH_KIND_LEVEL;
  record->payload = payload;
  vhModifyEntity(d, record, 3);
  const SeenLevel flat = copyOf(second.handle);
  EXPECT_EQ(flat.name, u"Copy of Flat");
  EXPECT_NEAR(flat.elevation, list[3].elevation, 1e-9);

  // A handle of nothing.
  g_commandEnds.clear();
  EXPECT_TRUE(vhExeEntityCommand(d, 32, 0xFFFFF));
  EXPECT_EQ(g_commandEnds, std::vector<int32_t>{2});
  EXPECT_EQ(levels(d).size(), 5u);
}

}  // namespace
