// The element services of the building document as a host drives them, through the public
// headers on the guest sample of vhsample (the walls sample storey with its openings): the
// catalogue re-applied on load and after an edit, the structure markers under the option bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_records.h"
#include "host_texts.h"
#include "record_copy.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

namespace {
namespace fs = std::filesystem;

constexpr double kTol = 1e-9;

const HostTextTable& hostTexts() {
  static const HostTextTable texts = {{u"strVhCadBaseLevel", u"Ground floor"}};
  return texts;
}
extern "C" void translate(const vhChar* key, vhChar* text) { copyHostText(hostTexts(), key, text); }

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void freeChain(vhEntityData* r) {
  while (r) {
    vhEntityData* next = r->next;
    FreeUnmanagedItemMemory(r);
    r = next;
  }
}

// What the guest sample's elements refer to, all present: walls 1 and 9 (0.3), the curtain wall
// 4, windows 2 to 4, door 5, small element 7, slit 8, the bridges.
HostCatalogue fullCatalogue(double wallThickness = 0.3) {
  HostCatalogue c;
  c.add(0, 2, 2).opaque(0.3);
  c.add(0, 3, 3).opaque(0.3);
  c.add(1, 1, 101).opaque(wallThickness);
  c.add(9, 1, 109).opaque(0.3);
  c.add(2, 6, 602).transparent(1.0, 1.0);
  c.add(3, 6, 603).transparent(1.2, 1.5);
  c.add(4, 6, 604).transparent(1.2, 1.2);
  c.add(4, 9, 904).transparent(1.2, 1.2);
  c.add(5, 5, 505).opaque(0.06);
  c.add(7, 8, 807);
  c.add(8, 10, 1008);
  for (int n : {6, 16, 17, 61, 62, 63, 64, 66}) c.add(n, 7, 700 + n);
  return c;
}

// The full catalogue less the structures of the given (number, kind) pairs.
HostCatalogue catalogueWithout(const std::set<std::pair<int, int>>& left) {
  HostCatalogue all = fullCatalogue(), c;
  for (const vhThermStructureData& r : all.records) {
    if (left.count({r.number, r.kind})) continue;
    c.add(r.number, r.kind, r.code);
    if (r.subRecord && (r.kind == 6 || r.kind == 9)) {
      const auto* t = static_cast<const vhTranspStructureData*>(r.subRecord);
      c.transparent(t->referenceWidth, t->referenceHeight);
    } else if (r.subRecord) {
      c.opaque(static_cast<const vhOpaqueStructureData*>(r.subRecord)->thickness);
    }
  }
  return c;
}

class ElementServices : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhservicesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    drawing = dir / "guests.dwg";
    const std::string command = std::string(VHSAMPLE_TOOL) + " guests " + drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
  }
  void TearDown() override {
    close();
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  void open(HostCatalogue& catalogue, const vhDocOptions* options = nullptr) {
    close();
    doc = vhCreateDoc(u16(drawing.string()).c_str(), catalogue.first(), nullptr, options, buffer);
    ASSERT_NE(doc, nullptr);
    reread();
  }
  void close() {
    for (auto& [name, r] : records) FreeUnmanagedItemMemory(r);
    records.clear();
    if (doc) vhDestroyDocument(doc);
    doc = nullptr;
  }
  void reread() {
    for (auto& [name, r] : records) FreeUnmanagedItemMemory(r);
    records.clear();
    handles.clear();
    for (uint64_t handle = 1; handle < 4096; ++handle) {
      vhEntityData* r = vhGetEntityData(doc, handle);
      if (!r) continue;
      // The sample's one storey goes by its name in the sample.
      const std::u16string name = r->kind == VH_KIND_LEVEL ? std::u16string(u"L0") : std::u16string(r->name);
      if (name.empty() || name == u"-" || records.count(name)) {
        FreeUnmanagedItemMemory(r);
        continue;
      }
      records[name] = r;
      handles[handle] = name;
    }
  }
  bool has(const char16_t* name) const { return records.count(name) != 0; }
  vhEntityData& record(const char16_t* name) { return *records.at(name); }
  template <class T>
  T& payload(const char16_t* name) {
    return *static_cast<T*>(record(name).payload);
  }
  // The markers by element name: (group, notice) in list order.
  std::map<std::u16string, std::vector<std::pair<int, int>>> markers() {
    std::map<std::u16string, std::vector<std::pair<int, int>>> found;
    vhEntityData* first = vhGetErrorEntitiesData(doc);
    for (vhEntityData* r = first; r; r = r->next) {
      EXPECT_EQ(r->kind, 255);
      const auto* m = static_cast<const vhMarkerData*>(r->payload);
      const auto it = handles.find(r->handle);
      found[it == handles.end() ? u"?" : it->second].emplace_back(m->group, m->notice);
    }
    freeChain(first);
    return found;
  }

  // A copy of the named record, changed by the caller, handed back as one step.
  template <class T, class Change>
  void modify(const char16_t* name, Change change) {
    modifyRecordCopy<T>(doc, record(name), change);
    reread();
  }
  std::uint64_t handleOf(const char16_t* name) { return record(name).handle; }

  fs::path dir, drawing;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  vhDocHandle doc = nullptr;
  std::map<std::u16string, vhEntityData*> records;
  std::map<uint64_t, std::u16string> handles;
};

using Notices = std::vector<std::pair<int, int>>;

TEST_F(ElementServices, MarkersFollowTheOptionBytes) {
  // Missing: the second structure of the sloped-top wall W5 (9), the bridges' 6 and 17, the
  // level's default bridge of junction 3 (63) and W5's own junction-1 bridge (66); no shadow
  // structure at all.
  HostCatalogue catalogue = catalogueWithout({{9, 1}, {6, 7}, {17, 7}, {63, 7}, {66, 7}});
  struct Case {
    uint8_t layerFlags, skipShadowChecks, bridgeChecks;
    Notices level, w1, w5, w6, b1, b2, wc;
  } cases[] = {
      // No energy checks: only what is always reported.
      {0, 1, 1, {}, {}, {{3, 17}}, {}, {}, {}, {}},
      // Energy and bridges: the level's junction 3 (6); W5's own junction 1 (13); the walls that
      // follow the level's default for junction 3 report nothing; each bridge its first
      // structure, B2 on the sloped-top wall its second too; the curtain-wall window its code.
      {1, 1, 1, {{1, 6}}, {}, {{2, 13}, {3, 17}}, {}, {{7, 71}}, {{7, 71}, {7, 72}}, {{4, 43}}},
      // Energy without bridge checks: no bridge markers at all.
      {1, 1, 0, {}, {}, {{3, 17}}, {}, {}, {}, {}},
      // Energy and shadows: every shadow number names nothing; the curtain wall W6 has no second
      // structure to report (no group 3).
      {1, 0, 0, {{1, 9}}, {{2, 16}}, {{2, 16}, {3, 17}, {3, 18}}, {{2, 16}}, {}, {}, {{4, 42}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.layerFlags) << int(c.skipShadowChecks) << int(c.bridgeChecks));
    vhDocOptions options{};
    options.layerFlags = c.layerFlags;
    options.skipShadowChecks = c.skipShadowChecks;
    options.bridgeChecks = c.bridgeChecks;
    open(catalogue, &options);
    auto found = markers();
    EXPECT_EQ(found[u"L0"], c.level);
    EXPECT_EQ(found[u"W1"], c.w1);
    EXPECT_EQ(found[u"W5"], c.w5);
    EXPECT_EQ(found[u"W6"], c.w6);
    EXPECT_EQ(found[u"B1"], c.b1);
    EXPECT_EQ(found[u"B2"], c.b2);
    EXPECT_EQ(found[u"WC"], c.wc);
    EXPECT_EQ(found.count(u"?"), 0u);
  }
}

TEST_F(ElementServices, TheLoadReappliesTheCatalogue) {
  // Wall structure 1 is 0.25 thick now: the walls on it take that width; the curtain wall's
  // structure (type 9) is taken as it is.
  HostCatalogue thinner = fullCatalogue(0.25);
  for (vhThermStructureData& r : thinner.records)
    if (r.number == 4 && r.kind == 9) r.type = 9;
  open(thinner);
  for (const char16_t* name : {u"W1", u"W2", u"W3", u"W4", u"W5"}) {
    EXPECT_EQ(payload<vhWallData>(name).structure, 1);
    EXPECT_NEAR(payload<vhWallData>(name).width, 0.25, kTol);
  }
  EXPECT_EQ(payload<vhWallData>(u"W6").structure, 4);
  EXPECT_NEAR(payload<vhWallData>(u"W6").width, 0.3, kTol);
  // The windows of the south wall stay on it, on its centre line.
  for (const char16_t* name : {u"WA", u"WB", u"WD"}) {
    ASSERT_TRUE(has(name));
    EXPECT_EQ(payload<vhWindowData>(name).hostWallHandle, record(u"W1").handle);
  }

  // A catalogue without wall structure 1: the walls' numbers become -1, their widths stay.
  HostCatalogue without = catalogueWithout({{1, 1}});
  open(without);
  for (const char16_t* name : {u"W1", u"W2", u"W3", u"W4", u"W5"}) {
    EXPECT_EQ(payload<vhWallData>(name).structure, -1);
    EXPECT_NEAR(payload<vhWallData>(name).width, 0.3, kTol);
  }
  // Window structure 3 missing too: its number is -1, its sizes are kept.
  HostCatalogue noWindow = catalogueWithout({{3, 6}});
  open(noWindow);
  EXPECT_EQ(payload<vhWindowData>(u"WB").structure, -1);
  EXPECT_NEAR(payload<vhWindowData>(u"WB").width, 1.0, kTol);
}

TEST_F(ElementServices, AnEditIsBroughtBackInLineWithTheCatalogue) {
  HostCatalogue catalogue = fullCatalogue();
  open(catalogue);
  // A wall given a number the catalogue lacks: the level model's notice re-applies the
  // catalogue (the number becomes -1, the width stays), and the edit is one undo step.
  modify<vhWallData>(u"W2", [](vhWallData& w) {
    w.structure = 77;
    w.width = 0.4;
  });
  EXPECT_EQ(payload<vhWallData>(u"W2").structure, -1);
  EXPECT_NEAR(payload<vhWallData>(u"W2").width, 0.4, kTol);
  vhUndo(doc);
  reread();
  EXPECT_EQ(payload<vhWallData>(u"W2").structure, 1);
  EXPECT_NEAR(payload<vhWallData>(u"W2").width, 0.3, kTol);
}

TEST_F(ElementServices, StructureKeysInBulkAreOneUndoStep) {
  HostCatalogue catalogue = fullCatalogue();
  catalogue.add(12, 9, 912).transparent(1.2, 1.2);
  open(catalogue);
  vhZoneData zone{};
  zone.number = 3;
  std::u16string(u"Zone").copy(zone.name, VH_NAME_UNITS - 1);
  const uint64_t zoneHandle = vhAddZone(doc, &zone);
  ASSERT_NE(zoneHandle, 0u);
  // A zone in the middle is passed over; an ordinary wall refuses a key (only a curtain wall
  // takes one) and keeps its structure.
  const uint8_t kinds[] = {9, 1, 6, 1};
  const int32_t numbers[] = {12, 12, 2, 12};
  const uint64_t handles[] = {handleOf(u"W6"), zoneHandle, handleOf(u"WB"), handleOf(u"W1")};
  const int32_t parts[] = {0, 0, 0, 0};
  vhSetDbKeys(doc, 4, kinds, numbers, handles, parts);
  reread();
  EXPECT_EQ(payload<vhWallData>(u"W6").structure, 12);
  EXPECT_EQ(payload<vhWallData>(u"W1").structure, 1);
  // The window takes its new structure's sizes.
  EXPECT_EQ(payload<vhWindowData>(u"WB").structure, 2);
  EXPECT_NEAR(payload<vhWindowData>(u"WB").width, 1.0, kTol);
  EXPECT_NEAR(payload<vhWindowData>(u"WB").height, 1.0, kTol);
  // Nothing to read: nothing changes and no step is opened, so the undo below takes back the keys.
  vhSetDbKeys(doc, 0, kinds, numbers, handles, parts);
  vhSetDbKeys(doc, -3, kinds, numbers, handles, parts);
  vhSetDbKeys(doc, 4, kinds, nullptr, handles, parts);
  vhSetDbKeys(nullptr, 4, kinds, numbers, handles, parts);
  vhUndo(doc);
  reread();
  EXPECT_EQ(payload<vhWallData>(u"W6").structure, 4);
  EXPECT_EQ(payload<vhWindowData>(u"WB").structure, 3);
  EXPECT_NEAR(payload<vhWindowData>(u"WB").width, 1.2, kTol);
  EXPECT_NEAR(payload<vhWindowData>(u"WB").height, 1.5, kTol);
}

TEST_F(ElementServices, DictionaryDataDefaultsAndAFailedCallKeepTheHostsStep) {
  HostCatalogue catalogue = fullCatalogue();
  catalogue.add(12, 9, 912).transparent(1.2, 1.2);
  open(catalogue);
  // A default (handle 0): kept by the document, the drawing untouched.
  vhEntityData defaults{};
  defaults.kind = 31;
  EXPECT_TRUE(vhSetDicEntityData(doc, &defaults));
  EXPECT_FALSE(vhIsDBmodified(doc));
  EXPECT_FALSE(vhSetDicEntityData(doc, nullptr));
  EXPECT_FALSE(vhSetDicEntityData(nullptr, &defaults));
  // The host's step, then a record the wall cannot take (no dictionary data class of the kind is
  // there yet, or no values): false, and the host's step stays, to be undone by the next undo.
  const uint8_t kinds[] = {9};
  const int32_t numbers[] = {12};
  const uint64_t handles[] = {handleOf(u"W6")};
  const int32_t parts[] = {0};
  vhSetDbKeys(doc, 1, kinds, numbers, handles, parts);
  for (uint8_t kind : {31, 32, 33, 21, 99}) {
    vhEntityData onWall{};
    onWall.kind = kind;
    onWall.handle = handleOf(u"W1");
    EXPECT_FALSE(vhSetDicEntityData(doc, &onWall)) << int(kind);
  }
  vhEntityData nothing{};
  nothing.kind = 31;
  nothing.handle = 0xFFFFFF;
  EXPECT_FALSE(vhSetDicEntityData(doc, &nothing));
  reread();
  EXPECT_EQ(payload<vhWallData>(u"W6").structure, 12);
  EXPECT_EQ(vhGetDicEntityData(doc, handleOf(u"W1"), u"VhCAMFattoreKUtilianzaDicObj"), nullptr);
  EXPECT_EQ(vhGetDicEntityData(doc, handleOf(u"W1"), nullptr), nullptr);
  vhUndo(doc);
  reread();
  EXPECT_EQ(payload<vhWallData>(u"W6").structure, 4);
}

// The similar selection on a building of two storeys with walls of structure 12.
class SimilarSelection : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhsimilarXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::ofstream(dir / "similar.txt") << "level L0 elevation 0 height 3.0\n"
                                           "wall A1 0 0 10 0 structure 12\n"
                                           "wall A2 10 0 10 8 structure 12\n"
                                           "wall A3 10 8 0 8 structure 3\n"
                                           "wall AC 0 8 0 0 structure 12 type curtain\n"
                                           "wall AD 0 0 -5 0 structure 12 type curtain\n"
                                           "advancedobstruction O1 2 2 4 2 width 0.3 height 1.5 structure 12\n"
                                           "advancedobstruction O2 2 5 4 5 width 0.3 height 1.5 structure 12\n"
                                           "advancedobstruction O3 6 5 8 5 width 0.3 height 1.5 structure 3\n"
                                           "level L1 elevation 3 height 3.0\n"
                                           "wall B1 0 0 10 0 structure 12\n"
                                           "wall B2 10 0 10 8 structure 12\n"
                                           "advancedobstruction O4 2 2 4 2 width 0.3 height 1.5 structure 12\n";
    const std::string command = std::string(VHSAMPLE_TOOL) + " building " + (dir / "similar.txt").string() + " " +
                                (dir / "similar.dwg").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream names(dir / "similar.names.txt");
    std::string name;
    uint64_t handle = 0;
    while (names >> name >> handle) handles[name] = handle;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
    catalogue.add(12, 1, 112).opaque(0.3);
    catalogue.add(3, 1, 103).opaque(0.3);
    catalogue.add(12, 9, 912).transparent(1.2, 1.2);
    doc = vhCreateDoc(u16((dir / "similar.dwg").string()).c_str(), catalogue.first(), nullptr, nullptr, buffer);
    ASSERT_NE(doc, nullptr);
    window = vhwinCreateSurface(200, 150, nullptr, nullptr);
    vhViewData record{};
    record.hwnd = window;
    record.hdc = GetDC(window);
    std::u16string(u"[VhMainWindow]").copy(record.name, 255);
    view = vhAddView(doc, record, 0, buffer);
    ASSERT_NE(view, nullptr);
    vhSetEditView(view);
  }
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  std::set<std::string> selected() {
    std::map<uint64_t, std::string> byHandle;
    for (const auto& [name, handle] : handles) byHandle[handle] = name;
    std::set<std::string> names;
    vhEntityData* first = vhGetSelectedEntities(doc);
    for (vhEntityData* r = first; r; r = r->next)
      names.insert(byHandle.count(r->handle) ? byHandle[r->handle] : std::string("?"));
    freeChain(first);
    return names;
  }

  fs::path dir;
  std::map<std::string, uint64_t> handles;
  HostCatalogue catalogue;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  vhDocHandle doc = nullptr;
  HWND window = nullptr;
  vhViewHandle view = nullptr;
};

TEST_F(SimilarSelection, WallsOfTheStructureOnTheReferencesLevel) {
  vhSelectSimilarEntity(doc, handles.at("A1"));
  EXPECT_EQ(selected(), (std::set<std::string>{"A1", "A2"}));
  vhSelectSimilarEntity(doc, handles.at("AC"));
  EXPECT_EQ(selected(), (std::set<std::string>{"AC", "AD"}));
  vhSelectSimilarEntity(doc, handles.at("B2"));
  EXPECT_EQ(selected(), (std::set<std::string>{"B1", "B2"}));
  // A handle of no element (the storey, or nothing) leaves the selection as it was.
  vhSelectSimilarEntity(doc, handles.at("L1"));
  vhSelectSimilarEntity(doc, 0xFFFFFF);
  EXPECT_EQ(selected(), (std::set<std::string>{"B1", "B2"}));
  vhSelectSimilarEntity(nullptr, handles.at("A1"));
}

TEST_F(SimilarSelection, AdvancedObstructionsOfTheStructureOnTheReferencesLevel) {
  vhSelectSimilarEntity(doc, handles.at("O1"));
  EXPECT_EQ(selected(), (std::set<std::string>{"O1", "O2"}));
  vhSelectSimilarEntity(doc, handles.at("O3"));
  EXPECT_EQ(selected(), (std::set<std::string>{"O3"}));
  vhSelectSimilarEntity(doc, handles.at("O4"));
  EXPECT_EQ(selected(), (std::set<std::string>{"O4"}));
}

// The backgrounds sample: the geographic map stands on the third storey (elevation 6).
class GeoMap : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhgeomapXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    const std::string command =
        std::string(VHSAMPLE_TOOL) + " backgrounds " + (dir / "backgrounds.dwg").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
    doc = vhCreateDoc(u16((dir / "backgrounds.dwg").string()).c_str(), nullptr, nullptr, nullptr, buffer);
    ASSERT_NE(doc, nullptr);
    vhEntityData* first = vhGetLevelsList(doc);
    for (vhEntityData* r = first; r; r = r->next) levels.push_back(r->handle);
    freeChain(first);
    ASSERT_EQ(levels.size(), 4u);
  }
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }

  fs::path dir;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  vhDocHandle doc = nullptr;
  std::vector<uint64_t> levels;
};

TEST_F(GeoMap, RecordGroundOnOffReloadAndDelete) {
  // The map's storey gives the ground, not the first one.
  EXPECT_DOUBLE_EQ(vhGetGroudElevation(doc), 6.0);
  vhGeoMapData* data = vhGetGeoMapData(doc);
  ASSERT_NE(data, nullptr);
  EXPECT_DOUBLE_EQ(data->value1, 47.1);
  EXPECT_EQ(data->option1, 3);
  const std::u16string path(data->path);
  EXPECT_EQ(path.substr(path.size() - 7), u"map.png");
  FreeUnmanagedMemory(data);

  // Offline, then the picture arrives and is loaded again: the record stays what it was.
  vhUpdateGeoMapData(doc, 0);
  fs::copy_file(dir / "scan.png", dir / "map.png");
  vhUpdateGeoMapData(doc, 1);
  data = vhGetGeoMapData(doc);
  ASSERT_NE(data, nullptr);
  EXPECT_DOUBLE_EQ(data->value2, 8.5);
  FreeUnmanagedMemory(data);

  // On and off for the current level: nothing without one; a level without a map is off.
  EXPECT_FALSE(vhGetCurrLevelGeoMapOn(doc));
  vhSetCurrLevelGeoMapOn(doc, 0);
  vhSetCurrLevel(doc, levels[0]);
  EXPECT_FALSE(vhGetCurrLevelGeoMapOn(doc));
  vhSetCurrLevelGeoMapOn(doc, 1);
  EXPECT_FALSE(vhGetCurrLevelGeoMapOn(doc));
  vhSetCurrLevel(doc, levels[2]);
  EXPECT_TRUE(vhGetCurrLevelGeoMapOn(doc));
  vhSetCurrLevelGeoMapOn(doc, 0);
  EXPECT_FALSE(vhGetCurrLevelGeoMapOn(doc));
  vhSetCurrLevelGeoMapOn(doc, 1);
  EXPECT_TRUE(vhGetCurrLevelGeoMapOn(doc));

  // Deleted: no record, the first storey gives the ground.
  vhDeleteGeoMap(doc);
  EXPECT_EQ(vhGetGeoMapData(doc), nullptr);
  EXPECT_FALSE(vhGetCurrLevelGeoMapOn(doc));
  EXPECT_DOUBLE_EQ(vhGetGroudElevation(doc), 0.0);
  vhUpdateGeoMapData(doc, 1);
  vhDeleteGeoMap(doc);

  // Without levels, and without a document: NaN.
  vhDocHandle empty = vhCreateDoc(u"", nullptr, nullptr, nullptr, buffer);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(std::isnan(vhGetGroudElevation(empty)));
  EXPECT_EQ(vhGetGeoMapData(empty), nullptr);
  vhDestroyDocument(empty);
  EXPECT_TRUE(std::isnan(vhGetGroudElevation(nullptr)));
  EXPECT_EQ(vhGetGeoMapData(nullptr), nullptr);
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ElementServices, TheLogIsWellFormedXml) {
  HostCatalogue catalogue = fullCatalogue();
  open(catalogue);
  // A storey name with markup characters and one outside ASCII.
  modify<vhLevelData>(u"L0", [](vhLevelData& l) {
    std::fill(std::begin(l.name), std::end(l.name), u'\0');
    std::u16string(u"\u00C9tage <1> & Co").copy(l.name, VH_NAME_UNITS - 1);
  });
  const fs::path log = dir / "log.xml";
  ASSERT_TRUE(vhMakeLog(doc, u16(log.string()).c_str(), buffer)) << std::string(buffer, buffer + 40);
  const std::string text = fileText(log);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document>\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 11), "</document>");
  for (const char* tag : {"<VhLevelObj id=\"", "<VhWallObj id=\"", "<VhWindowObj id=\"", "<VhDoorObj id=\"",
                          "<VhThermalBridgeObj id=\"", "<geomExtents><min x=\""})
    EXPECT_NE(text.find(tag), std::string::npos) << tag;
  // Escaped and in UTF-8.
  EXPECT_NE(text.find("<name>\xC3\x89tage &lt;1&gt; &amp; Co</name>"), std::string::npos);
  EXPECT_EQ(std::system(("xmllint --noout " + log.string() + " 2> /dev/null").c_str()), 0);
  // Nothing is left beside the log.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.path().filename().string().rfind("log.", 0) == 0;
  EXPECT_EQ(files, 1u);

  // An empty path: false, the buffer untouched. A folder that is not there: false with the reason.
  buffer[0] = u'x';
  buffer[1] = 0;
  EXPECT_FALSE(vhMakeLog(doc, u"", buffer));
  EXPECT_FALSE(vhMakeLog(doc, nullptr, buffer));
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_FALSE(vhMakeLog(doc, u16((dir / "missing" / "log.xml").string()).c_str(), buffer));
  EXPECT_EQ(std::u16string(buffer).rfind(u"vhLogDoc: ", 0), 0u);
  EXPECT_FALSE(vhMakeLog(nullptr, u16(log.string()).c_str(), buffer));
  // The earlier log is still there and whole.
  EXPECT_EQ(fileText(log), text);
}

}  // namespace
