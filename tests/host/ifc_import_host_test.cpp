// The IFC import as a host drives it, through the public headers only: files that cannot be
// imported and what they leave behind, the progress and the review the host sees, cancels, cut
// names, the levels and zones of the written drawing, on hand-written models and on the shared
// sample files (skipped when the samples are absent).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_texts.h"
#include "ifc_model_text.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_ifc_records.h"
#include "vhcad/vh_levels.h"

namespace {
namespace fs = std::filesystem;
using namespace ifcmodeltext;

const HostTextTable& hostTexts() {
  static const HostTextTable texts = {
      {u"strVhCadIFCErrModelNotLoaded", u"Model not loaded"},
      {u"strVhCadIFCErrPreprocessingError", u"Preprocessing failed"},
      {u"strVhCadIFCUserCancelled", u"Cancelled"},
      {u"strVhCadIFCnoSpaces", u"No spaces"},
      {u"strVhCadIFCnoLevels", u"No levels"},
      {u"strVhCadIFClargeCoordinates", u"Coordinates too large"},
      {u"strVhCadIFCReadingData", u"Reading"},
      {u"strVhCadIFCPreprocessingData", u"Preprocessing"},
      {u"strVhCadIFCDataConversion", u"Converting"},
      {u"strIFCOffsetPiano", u"%s %+.2f"},
      {u"strVhCadIFCPreprocessingDetectSpacesContainingSpaces", u"spaces inside spaces"},
      {u"strVhCadIFCPreprocessingDetectOffsetLevel", u"offset levels"},
      {u"strVhCadIFCPreprocessingDataDetectRoofsFromSlabs", u"roofs from slabs"},
      {u"strVhCadIFCPreprocessingDataDetectSpacesOfRoof", u"spaces under roofs"},
      {u"strVhCadIFCPreprocessingDataDetectExtentedRooms", u"extended rooms"},
      {u"strVhCadVhConditionedRoomsLayerName", u"Rooms"},
      {u"strVhCadVhDoorsLayerName", u"Doors"},
      {u"strVhCadVhWindowsLayerName", u"Windows"},
      {u"strVhCadVhWallsLayerName", u"Walls"},
      {u"strVhCadVhRoofsLayerName", u"Roofs"},
      {u"strVhCadVhFloorsLayerName", u"Floors"}};
  return texts;
}

extern "C" void translate(const vhChar* key, vhChar* text) { copyHostText(hostTexts(), key, text); }

std::string utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// --- what the host's import callbacks saw, and how they answer
struct Seen {
  std::vector<IfcProgressRecord> reports;
  std::vector<vhIfcSpaceData> spaces;
  std::vector<vhIfcZoneData> zones;
  std::vector<vhIfcThermalPackageData> packages;
  std::vector<std::string> buildUps;  // each package's layers, totals, sizes and flag as text
  int layerCalls = 0;
  // Answers: cancel at the report whose text starts with this (empty: never), in the review, and
  // the zones handed back.
  std::u16string cancelAt;
  bool cancelInReview = false;
  bool zonesBack = true;
  bool zonesTwice = false;  // each proposal handed back twice, the second renamed
  bool unlink = false;      // the host cuts the engine's chains after their first record
  int packageCalls = 0;
  int spaceEntities = 0;  // rooms and room groups reported
  // The structure questions: element kind, boundary kind, neighbour id and the package's
  // build-up (its layers' names and thicknesses, or its thickness); the host answers 500, 501,
  // ... in the order asked.
  std::vector<std::tuple<int, int, int, std::string>> structureQuestions;
};
Seen g;

bool g_stopInProgress = false;
bool g_refusedInProgress = false;

extern "C" void onProgress(IfcProgressRecord* record) {
  g.reports.push_back(*record);
  if (g_stopInProgress && std::u16string(record->text).rfind(u"Converting", 0) == 0) {
    // A careless host: it stops the engine and asks for a document in the middle of the import.
    g_stopInProgress = false;
    vhTerminateCAD();
    vhChar error[256] = {};
    g_refusedInProgress = vhCreateDoc(u"", nullptr, nullptr, nullptr, error) == nullptr;
    // Nor may it start another import there: it gets a failed result at once.
    IfcImportResult* nested =
        vhImportIFC(nullptr, u"", nullptr, u"", EngineCallbacks{}, vhIfcImportCallbacks{}, 0, error);
    g_refusedInProgress = g_refusedInProgress && nested && nested->status == 1;
    FreeUnmanagedMemory(nested);
  }
  if (!g.cancelAt.empty() && std::u16string(record->text).rfind(g.cancelAt, 0) == 0) record->cancel = 1;
}

extern "C" vhEntityData* onZonesAndSpaces(vhEntityData* zones, vhEntityData* spaces, uint8_t* cancel) {
  for (vhEntityData* r = spaces; r; r = r->next) g.spaces.push_back(*static_cast<vhIfcSpaceData*>(r->payload));
  for (vhEntityData* r = zones; r; r = r->next) g.zones.push_back(*static_cast<vhIfcZoneData*>(r->payload));
  if (g.cancelInReview) *cancel = 1;
  if (g.unlink) {
    if (spaces) spaces->next = nullptr;
    if (zones) zones->next = nullptr;
  }
  if (!g.zonesBack) return nullptr;
  // The proposals back, as records of the host's own.
  vhEntityData* head = nullptr;
  vhEntityData** tail = &head;
  for (vhEntityData* r = zones; r; r = r->next) {
    for (int k = 0; k < (g.zonesTwice ? 2 : 1); ++k) {
      auto* copy = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
      *copy = *r;
      copy->next = nullptr;
      auto* payload = static_cast<vhIfcZoneData*>(std::calloc(1, sizeof(vhIfcZoneData)));
      std::memcpy(payload, r->payload, sizeof(vhIfcZoneData));
      if (k == 1) std::u16string(u"again").copy(payload->name, 6);
      copy->payload = payload;
      *tail = copy;
      tail = &copy->next;
    }
  }
  return head;
}

extern "C" void onPackages(vhEntityData* first, uint8_t*) {
  ++g.packageCalls;
  for (vhEntityData* r = first; r; r = r->next) {
    const auto& p = *static_cast<const vhIfcThermalPackageData*>(r->payload);
    g.packages.push_back(p);
    char text[128];
    std::string buildUp;
    for (const vhEntityData* l = p.layers; l; l = l->next) {
      const auto& layer = *static_cast<const vhIfcMaterialLayerData*>(l->payload);
      std::snprintf(text, sizeof text, ":%.4f|", layer.thickness);
      buildUp += utf8(layer.name) + text;
    }
    std::snprintf(text, sizeof text, "%.4f %.3f %.3f %d", p.thickness, p.width, p.height, p.openingFlag);
    g.buildUps.push_back(buildUp + text);
  }
}

extern "C" void onLayers(vhEntityData*, uint8_t*, uint8_t*) { ++g.layerCalls; }

extern "C" void onSpaceEntity(vhEntityData* space, vhEntityData* zone) {
  ++g.spaceEntities;
  // Both records are the host's.
  FreeUnmanagedItemMemory(space);
  FreeUnmanagedItemMemory(zone);
}

std::mutex g_structureMutex;
extern "C" void onStructure(vhEntityData* package, vhEntityData* structure) {
  const std::lock_guard<std::mutex> hold(g_structureMutex);
  auto* question = static_cast<vhThermalStructData*>(structure->payload);
  const auto* build = static_cast<const vhIfcThermalPackageData*>(package->payload);
  std::string buildUp;
  char text[64];
  for (const vhEntityData* l = build->layers; l; l = l->next) {
    const auto& layer = *static_cast<const vhIfcMaterialLayerData*>(l->payload);
    std::snprintf(text, sizeof text, ":%.4f|", layer.thickness);
    buildUp += utf8(layer.name) + text;
  }
  std::snprintf(text, sizeof text, "%.4f %.3f %.3f", build->thickness, build->width, build->height);
  g.structureQuestions.emplace_back(question->elementKind, question->boundaryKind, question->neighbourId, buildUp + text);
  question->structureId = 500 + static_cast<int>(g.structureQuestions.size()) - 1;
}

int g_released = 0;
extern "C" void releaseList(vhEntityData* first) {
  while (first) {
    vhEntityData* next = first->next;
    std::free(first->payload);
    std::free(first);
    first = next;
    ++g_released;
  }
}

vhIfcImportCallbacks allCallbacks() {
  vhIfcImportCallbacks c{};
  c.progress = &onProgress;
  c.exchangeZonesAndSpaces = &onZonesAndSpaces;
  c.exchangeThermalPackages = &onPackages;
  c.exchangeOpeningPackages = &onPackages;
  c.spaceEntityCreated = &onSpaceEntity;
  c.resolveThermalStruct = &onStructure;
  return c;
}

// The names of the document's levels by their handles.
std::map<std::uint64_t, std::string> levelNamesOf(vhDocHandle doc) {
  std::map<std::uint64_t, std::string> names;
  for (vhEntityData* r = vhGetLevelsList(doc); r;) {
    names[r->handle] = utf8(std::u16string(static_cast<const vhLevelData*>(r->payload)->name));
    vhEntityData* next = r->next;
    FreeUnmanagedItemMemory(r);
    r = next;
  }
  return names;
}

fs::path samplesFolder() {
  fs::path folder = VH_IFC_SAMPLES;
  if (const char* env = std::getenv("VH_IFC_SAMPLES"); env && *env) folder = env;
  return fs::exists(folder / "duplex.ifc") ? folder : fs::path();
}

struct Level {
  std::string name;
  double elevation;
  double height;
  std::string code;
  std::uint64_t handle = 0;
};

class IfcImport : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhifcimportXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    g = Seen{};
    g_released = 0;
    ASSERT_TRUE(vhInitializeCAD(nullptr, engineCallbacks(), buffer));
  }
  void TearDown() override {
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  static EngineCallbacks engineCallbacks() { return EngineCallbacks{&translate, nullptr, &releaseList}; }

  fs::path write(const std::string& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary) << content;
    return dir / name;
  }
  // Imports into out.dwg of the test's folder; the result's status, header texts kept.
  int import(const fs::path& ifc, const vhIfcImportCallbacks& callbacks, const IfcImportSettings* settings = nullptr,
             int parallel = 0) {
    buffer[0] = 0;
    const std::u16string out = u16((dir / "out.dwg").string());
    const std::u16string in = u16(ifc.string());
    static const IfcImportSettings zero{};
    IfcImportResult* result =
        vhImportIFC(settings ? settings : &zero, out.c_str(), nullptr, in.c_str(), engineCallbacks(), callbacks, parallel, buffer);
    EXPECT_NE(result, nullptr);
    if (!result) return -1;
    const int status = result->status;
    for (int i = 0; i < 5; ++i) header[i] = result->header[i];
    FreeUnmanagedMemory(result);
    return status;
  }
  std::string error() const { return utf8(buffer); }
  fs::path output() const { return dir / "out.dwg"; }

  std::vector<Level> levels() {
    std::vector<Level> out;
    const std::u16string p = u16(output().string());
    vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
    EXPECT_NE(doc, nullptr) << error();
    if (!doc) return out;
    for (vhEntityData* r = vhGetLevelsList(doc); r;) {
      const auto* l = static_cast<const vhLevelData*>(r->payload);
      out.push_back({utf8(l->name), l->elevation, l->height, utf8(l->code), r->handle});
      vhEntityData* next = r->next;
      FreeUnmanagedItemMemory(r);
      r = next;
    }
    zoneNames.clear();
    for (vhEntityData* r = vhGetZonesList(doc, false, false); r;) {
      zoneNames.push_back(utf8(static_cast<const vhZoneData*>(r->payload)->name));
      vhEntityData* next = r->next;
      FreeUnmanagedItemMemory(r);
      r = next;
    }
    vhDestroyDocument(doc);
    return out;
  }

  fs::path dir;
  vhChar buffer[256] = {};
  std::u16string header[5];
  std::vector<std::string> zoneNames;

  // What one import of a shared sample shows beyond its levels (the sample imports are the
  // suite's costliest steps: each is made once and every check of it reads that one): its
  // backgrounds and roofs as imported and after a save, and the net areas of hand-measured spaces.
  void checkBackgroundsAndRoofs(const std::string& file);
  void checkNetAreas(const std::string& file);
  void checkWindowsAndDoors(const std::string& file);
};

// --- files that cannot be imported

TEST_F(IfcImport, FilesThatDoNotLoadFailWithTheirTextAndLeaveTheOutputAlone) {
  ModelText model;
  std::string good = model.text({{"G", 0.0, {{0, 0, 4, 5, 3}}}});
  std::string random(4096, '\0');
  std::mt19937 rng(7);
  for (char& c : random) c = static_cast<char>(rng());
  std::string dangling = good;
  dangling.insert(dangling.find("ENDSEC;\nEND-ISO"), "#9000=IFCRELAGGREGATES('0000000000000000000099',$,$,$,#8,(#8999));\n");
  std::string unknown = good;
  unknown.replace(unknown.find("'IFC4'"), 6, "'IFC9'");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty.ifc", ""},
      {"text.ifc", "a plain text, not a model\n"},
      {"random.ifc", random},
      {"cut.ifc", good.substr(0, good.size() / 2)},
      {"unknown.ifc", unknown},
      {"dangling.ifc", dangling}};
  for (const auto& [name, content] : files) {
    write("out.dwg", "keep");
    g = Seen{};
    EXPECT_EQ(import(write(name, content), allCallbacks()), 1) << name;
    EXPECT_EQ(error(), "Model not loaded") << name;
    std::ifstream kept(output());
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep") << name;
    EXPECT_TRUE(g.spaces.empty()) << name << ": no review";
  }
  fs::remove(output());
  EXPECT_EQ(import(dir / "missing.ifc", allCallbacks()), 1);
  EXPECT_FALSE(fs::exists(output())) << "nothing written";
}

TEST_F(IfcImport, SamplesWithoutStoreysOrSpacesAreInputErrors) {
  const fs::path samples = samplesFolder();
  if (samples.empty()) GTEST_SKIP() << "IFC samples not found";
  const std::vector<std::tuple<const char*, const char*>> rows = {
      {"acad2010_objects.ifc", "No levels"}, {"ac16_unicode.ifc", "No spaces"}, {"vectorworks_unicode.ifc", "No spaces"}};
  for (const auto& [file, text] : rows) {
    EXPECT_EQ(import(samples / file, allCallbacks()), 3) << file;
    EXPECT_EQ(error(), text) << file;
    EXPECT_FALSE(fs::exists(output())) << file;
  }
}

// --- hand-written models

TEST_F(IfcImport, WithoutCallbacksOrSettingsTheStoreysWithSpacesBecomeLinkedLevels) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"Ground", 0.0, {{0, 0, 4, 5, 3}}},
                                                  {"Empty", 1.5, {}},
                                                  {"First", 3.0, {{0, 0, 4, 5, 3}, {4, 0, 2, 5, 3}}},
                                                  {"Top", 6.5, {{0, 0, 4, 5, 2.5}}}}));
  buffer[0] = 0;
  const std::u16string out = u16(output().string());
  const std::u16string in = u16(ifc.string());
  IfcImportResult* result = vhImportIFC(nullptr, out.c_str(), nullptr, in.c_str(), EngineCallbacks{}, vhIfcImportCallbacks{}, 0, buffer);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->status, 0) << error();
  EXPECT_EQ(utf8(result->header[4]), "IFC4");
  FreeUnmanagedMemory(result);
  const std::vector<Level> seen = levels();
  ASSERT_EQ(seen.size(), 3u);
  // The empty storey is gone: the one below it reaches to the next level.
  EXPECT_EQ(seen[0].name, "Ground");
  EXPECT_DOUBLE_EQ(seen[0].height, 3.0);
  EXPECT_EQ(seen[1].name, "First");
  EXPECT_DOUBLE_EQ(seen[1].elevation, 3.0);
  EXPECT_DOUBLE_EQ(seen[1].height, 3.5);
  EXPECT_EQ(seen[2].name, "Top");
  EXPECT_DOUBLE_EQ(seen[2].height, 2.7);
  for (const Level& l : seen) EXPECT_EQ(l.code.size(), 22u) << "the storey's GlobalId";
  EXPECT_TRUE(zoneNames.empty()) << "no review: no zones";
}

TEST_F(IfcImport, ProgressCountsEveryStepOfEachPhase) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"A", 0.0, {{0, 0, 4, 5, 3}}}, {"B", 3.0, {{0, 0, 4, 5, 3}}},
                                                  {"C", 3.0005, {{4, 0, 4, 5, 3}}}}));
  ASSERT_EQ(import(ifc, allCallbacks()), 0) << error();
  std::map<std::u16string, std::vector<IfcProgressRecord>> phases;
  for (const IfcProgressRecord& r : g.reports) {
    const std::u16string text(r.text);
    phases[text.substr(0, text.find(u':'))].push_back(r);
  }
  const auto& reading = phases[u"Reading"];
  ASSERT_FALSE(reading.empty());
  EXPECT_EQ(reading.back().position, 100);
  for (std::size_t i = 1; i < reading.size(); ++i) EXPECT_GT(reading[i].position, reading[i - 1].position);
  // Three IFC storeys, two of them merged into one record.
  const auto& pre = phases[u"Preprocessing"];
  ASSERT_EQ(pre.size(), 11u);
  EXPECT_EQ(pre.front().rangeMax, 10);
  EXPECT_EQ(pre.front().position, 0);
  EXPECT_EQ(pre.back().position, 10);
  EXPECT_EQ(std::u16string(pre[1].text), u"Preprocessing: A");
  const auto& conversion = phases[u"Converting"];
  ASSERT_EQ(conversion.size(), 4u);
  EXPECT_EQ(conversion.front().rangeMax, 3);
  EXPECT_EQ(conversion.back().position, 3);
  EXPECT_EQ(g.spaces.size(), 3u);
  EXPECT_EQ(levels().size(), 2u);
}

TEST_F(IfcImport, CancelInTheReviewWritesNothingAndInTheConversionLeavesTheEmptyDrawing) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"A", 0.0, {{0, 0, 4, 5, 3}}}, {"B", 3.0, {{0, 0, 4, 5, 3}}}}, {{0, 1}}));
  g.cancelInReview = true;
  EXPECT_EQ(import(ifc, allCallbacks()), 2);
  EXPECT_EQ(error(), "Cancelled");
  EXPECT_FALSE(fs::exists(output()));
  EXPECT_GT(g_released, 0) << "the host's answer went back to it";

  g = Seen{};
  g.cancelAt = u"Converting: B";
  EXPECT_EQ(import(ifc, allCallbacks()), 2);
  ASSERT_TRUE(fs::exists(output()));
  EXPECT_TRUE(levels().empty()) << "the drawing written before the conversion";

  g = Seen{};
  g.cancelAt = u"Preprocessing: B";
  EXPECT_EQ(import(ifc, allCallbacks()), 2);
  EXPECT_TRUE(g.spaces.empty());

  // The loading does not stop for a cancel; the preprocessing starts with it cleared.
  g = Seen{};
  g.cancelAt = u"Reading";
  EXPECT_EQ(import(ifc, allCallbacks()), 0) << error();
  EXPECT_EQ(g.spaces.size(), 2u);
}

TEST_F(IfcImport, ALongStoreyNameIsCutAndTheStatusSaysSo) {
  // The level keeps 255 units of the name; a progress text holds the phase's text before it, so
  // with a progress callback a name of 255 is cut there.
  struct Row {
    std::size_t length;
    bool progress;
    int status;
    std::size_t levelLength;
  };
  for (const Row& row : {Row{300, true, 4, 255}, Row{300, false, 4, 255}, Row{255, false, 0, 255},
                         Row{255, true, 4, 255}, Row{200, true, 0, 200}}) {
    ModelText model;
    g = Seen{};
    vhIfcImportCallbacks callbacks = allCallbacks();
    if (!row.progress) callbacks.progress = nullptr;
    const std::string name(row.length, 'n');
    ASSERT_EQ(import(write("m.ifc", model.text({{name, 0.0, {{0, 0, 4, 5, 3}}}})), callbacks), row.status)
        << row.length << " " << row.progress << ": " << error();
    const std::vector<Level> seen = levels();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, std::string(row.levelLength, 'n'));
    for (const IfcProgressRecord& r : g.reports) EXPECT_LT(std::u16string(r.text).size(), 256u);
  }
}

TEST_F(IfcImport, ZonesAreProposedNumberedAndMadeOnlyWhenTheHostAnswersThem) {
  ModelText model;
  const std::string text = model.text({{"A", 0.0, {{0, 0, 4, 5, 3}, {4, 0, 4, 5, 3}, {8, 0, 4, 5, 3}}}},
                                      {{0, 1}, {}, {2}});
  const fs::path ifc = write("m.ifc", text);
  ASSERT_EQ(import(ifc, allCallbacks()), 0) << error();
  ASSERT_EQ(g.zones.size(), 2u) << "the zone without spaces is no proposal";
  EXPECT_EQ(g.zones[0].id, 1);
  EXPECT_EQ(utf8(g.zones[0].name), "Z1 - R");
  EXPECT_EQ(g.zones[1].id, 2);
  EXPECT_EQ(utf8(g.zones[1].name), "Z3 - R");
  ASSERT_EQ(g.spaces.size(), 3u);
  EXPECT_EQ(std::u16string(g.spaces[0].tag).size(), 22u) << "a member learns its zone's GlobalId";
  EXPECT_EQ(std::u16string(g.spaces[2].tag).size(), 22u);
  levels();
  EXPECT_EQ(zoneNames, (std::vector<std::string>{"Z1 - R", "Z3 - R"}));

  g = Seen{};
  g.zonesBack = false;
  ASSERT_EQ(import(ifc, allCallbacks()), 0);
  levels();
  EXPECT_TRUE(zoneNames.empty());
}

TEST_F(IfcImport, TheReviewAsksOnlyWhatTheHostAnswers) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"A", 0.0, {{0, 0, 4, 5, 3}, {4, 0, 4, 5, 3}}}}, {{0}, {1}}));
  // With the layers' exchange the element packages are not asked; a model without doors and
  // windows asks for none of theirs.
  vhIfcImportCallbacks callbacks = allCallbacks();
  callbacks.exchangeMaterialLayers = &onLayers;
  ASSERT_EQ(import(ifc, callbacks), 0) << error();
  EXPECT_EQ(g.layerCalls, 1);
  EXPECT_EQ(g.packageCalls, 0);
  // A host that cuts the chains it was given: the engine still frees every record it made (the
  // sanitized build sees a leak otherwise).
  g = Seen{};
  g.unlink = true;
  g.zonesBack = false;
  ASSERT_EQ(import(ifc, allCallbacks()), 0) << error();
  EXPECT_EQ(g.spaces.size(), 2u);
  // Two answers under one zone number: the first is made.
  g = Seen{};
  g.zonesTwice = true;
  ASSERT_EQ(import(ifc, allCallbacks()), 0) << error();
  levels();
  EXPECT_EQ(zoneNames, (std::vector<std::string>{"Z1 - R", "Z2 - R"}));
}

TEST_F(IfcImport, AnAreaSpaceIsNoRoomUnlessItsReferenceIsOnlyALabel) {
  ModelText model;
  Room area{0, 0, 4, 5, 3, "IFCIDENTIFIER"};
  Room label{4, 0, 4, 5, 3, "IFCLABEL"};
  ASSERT_EQ(import(write("m.ifc", model.text({{"A", 0.0, {area, label, {8, 0, 4, 5, 3}}}})), allCallbacks()), 0) << error();
  ASSERT_EQ(g.spaces.size(), 3u);
  std::map<std::string, int> categories;
  for (const vhIfcSpaceData& s : g.spaces) categories[utf8(s.name)] = s.type;
  EXPECT_EQ(categories, (std::map<std::string, int>{{"S1", 0}, {"S2", 2}, {"S3", 2}}));
  for (const vhIfcSpaceData& s : g.spaces) {
    EXPECT_NEAR(s.netArea, 20.0, 1e-9);
    EXPECT_NEAR(s.netVolume, 60.0, 1e-9);
  }
}

TEST_F(IfcImport, AHostThatStopsTheEngineInACallbackStopsItWhenTheImportReturns) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"A", 0.0, {{0, 0, 4, 5, 3}}}, {"B", 3.0, {{0, 0, 4, 5, 3}}}}));
  g_stopInProgress = true;
  EXPECT_EQ(import(ifc, allCallbacks()), 0) << error();
  EXPECT_TRUE(g_refusedInProgress) << "engine functions, the import too, answer their failure inside the callback";
  // The stop came once the import was done: the engine is down, the drawing complete.
  vhChar buffer2[256] = {};
  EXPECT_EQ(vhCreateDoc(u"", nullptr, nullptr, nullptr, buffer2), nullptr);
  ASSERT_TRUE(vhInitializeCAD(nullptr, engineCallbacks(), buffer));
  EXPECT_EQ(levels().size(), 2u);
}

TEST_F(IfcImport, AModelWithoutProjectGivesADrawingWithoutLevels) {
  ModelText model;
  std::string text = model.text({{"A", 0.0, {{0, 0, 4, 5, 3}}}});
  // The project's line becomes a point, and the aggregation under it goes.
  const std::size_t at = text.find("=IFCPROJECT(");
  const std::string project = text.substr(text.rfind('#', at), at - text.rfind('#', at));
  text.replace(at, text.find('\n', at) - at, "=IFCCARTESIANPOINT((1.,2.,3.));");
  const std::size_t link = text.find(",$,$,$," + project + ",(");
  const std::size_t lineStart = text.rfind('\n', link) + 1;
  text.erase(lineStart, text.find('\n', link) + 1 - lineStart);
  ASSERT_EQ(import(write("m.ifc", text), allCallbacks()), 0) << error();
  EXPECT_TRUE(levels().empty());
  EXPECT_TRUE(g.spaces.empty()) << "no preprocessing, no review";
}

TEST_F(IfcImport, ASpaceFarFromTheOriginIsAnInputError) {
  ModelText model;
  EXPECT_EQ(import(write("far.ifc", model.text({{"A", 0.0, {{1500, 0, 4, 5, 3}}}})), allCallbacks()), 3);
  EXPECT_EQ(error(), "Coordinates too large");
  EXPECT_EQ(import(write("near.ifc", model.text({{"A", 0.0, {{990, 0, 4, 5, 3}}}})), allCallbacks()), 0) << error();
}

TEST_F(IfcImport, AMergeIntoTheOutputItselfIsRefusedBeforeAnythingIsTouched) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"A", 0.0, {{0, 0, 4, 5, 3}}}}));
  write("out.dwg", "keep");
  IfcImportSettings settings{};
  settings.mergeIntoDrawing = 1;
  const std::u16string target = u16(output().string());
  target.copy(settings.targetDrawingPath, VH_IFC_NAME_UNITS);  // no terminator inside the field
  EXPECT_EQ(import(ifc, allCallbacks(), &settings), 1);
  std::ifstream kept(output());
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(IfcImport, AMergeTargetThatDoesNotExistLeavesThePlainImport) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"A", 0.0, {{0, 0, 4, 5, 3}}}}));
  IfcImportSettings settings{};
  settings.mergeIntoDrawing = 1;
  u16((dir / "nowhere" / "earlier.dwg").string()).copy(settings.targetDrawingPath, VH_IFC_NAME_UNITS - 1);
  EXPECT_EQ(import(ifc, allCallbacks(), &settings), 0) << error();
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  const std::u16string p = u16(output().string());
  vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
  ASSERT_NE(doc, nullptr) << error();
  EXPECT_EQ(vhGetTotalRoomsNumber(doc), 1);
  vhDestroyDocument(doc);
}

// --- the detection steps

TEST_F(IfcImport, EnclosingSpacesAndSpacesStartingAboveTheirStoreyShapeTheLevelsAndTheReview) {
  // On Ground an outer space holding an inner one, a space starting 1.5 up and one on a 0.1
  // floor finish; on Upper one space.
  ModelText model;
  const fs::path ifc = write("detect.ifc", model.text({{"Ground", 0.0,
                                                        {{0, 0, 10, 8, 3},
                                                         {2, 2, 4, 3, 3},
                                                         {20, 0, 5, 5, 1.0, "", 1.5},
                                                         {30, 0, 4, 5, 2.9, "", 0.1}}},
                                                       {"Upper", 3.0, {{0, 0, 10, 8, 3}}}}));
  ASSERT_EQ(import(ifc, allCallbacks()), 0) << error();
  const std::vector<Level> seen = levels();
  ASSERT_EQ(seen.size(), 3u);
  const std::vector<std::tuple<std::string, double, double>> expected = {
      {"Ground", 0.0, 1.5}, {"Ground +1.50", 1.5, 1.5}, {"Upper", 3.0, 2.7}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].name, std::get<0>(expected[i]));
    EXPECT_NEAR(seen[i].elevation, std::get<1>(expected[i]), 1e-6) << seen[i].name;
    EXPECT_NEAR(seen[i].height, std::get<2>(expected[i]), 1e-6) << seen[i].name;
  }
  EXPECT_EQ(seen[1].code, "-") << "a level of the import's own has no GlobalId";
  // The review comes before the levels are settled: the outer space is no room, the others are.
  ASSERT_EQ(g.spaces.size(), 5u);
  const std::vector<std::pair<int, double>> review = {{0, 80}, {2, 12}, {2, 25}, {2, 20}, {2, 80}};
  for (std::size_t i = 0; i < review.size(); ++i) {
    EXPECT_EQ(g.spaces[i].type, review[i].first) << i;
    EXPECT_NEAR(g.spaces[i].netArea, review[i].second, 1e-6) << i;
  }
}

TEST_F(IfcImport, ACancelAtAnyDetectionStepEndsTheImportBeforeTheDrawingIsWritten) {
  ModelText model;
  const fs::path ifc = write("m.ifc", model.text({{"A", 0.0, {{0, 0, 4, 5, 3}}}, {"B", 3.0, {{0, 0, 4, 5, 3}}}}));
  // The first step comes before the review, the others after it.
  const std::vector<std::pair<std::u16string, bool>> steps = {{u"Preprocessing: spaces inside spaces", false},
                                                              {u"Preprocessing: offset levels", true},
                                                              {u"Preprocessing: roofs from slabs", true},
                                                              {u"Preprocessing: spaces under roofs", true},
                                                              {u"Preprocessing: extended rooms", true}};
  for (const auto& [step, reviewed] : steps) {
    g = Seen{};
    g.cancelAt = step;
    EXPECT_EQ(import(ifc, allCallbacks()), 2) << utf8(step);
    EXPECT_FALSE(fs::exists(output())) << utf8(step);
    EXPECT_EQ(g.spaces.empty(), !reviewed) << utf8(step);
    EXPECT_EQ(std::u16string(g.reports.back().text), step) << "nothing reported after the cancel";
  }
}

// --- the shared samples

struct SampleRow {
  const char* file;
  int status;  // 4: a header text longer than its 255 units, or a roof slope name longer than 24
  const char* schema;
  int ifcStoreys;
  std::size_t spaces;
  std::vector<std::tuple<std::string, double>> levels;  // name, elevation
  int rooms;
  int groups;  // made, reported and kept when the drawing is opened; -1: not checked
  // Rooms closed by their walls, their areas within 3 % of their spaces': at least this many.
  int closedRooms;
};

// The drawing's walls per level, found by their handles in its XML log; each is named by a
// GlobalId (22 units, never "-").
std::map<std::uint64_t, int> wallsPerLevel(vhDocHandle doc, const fs::path& log) {
  std::map<std::uint64_t, int> out;
  vhChar error[256] = {};
  EXPECT_TRUE(vhMakeLog(doc, u16(log.string()).c_str(), error));
  std::stringstream xml;
  xml << std::ifstream(log).rdbuf();
  const std::string text = xml.str();
  const std::string tag = "<VhWallObj id=\"";
  for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
    const std::size_t open = text.find('(', at), close = text.find(')', open);
    vhEntityData* r = vhGetEntityData(doc, std::stoull(text.substr(open + 1, close - open - 1)));
    EXPECT_NE(r, nullptr);
    if (!r) continue;
    EXPECT_EQ(r->kind, VH_KIND_WALL);
    EXPECT_EQ(std::u16string(r->name).size(), 22u) << utf8(std::u16string(r->name));
    ++out[r->secondHandle];
    FreeUnmanagedItemMemory(r);
  }
  return out;
}

TEST_F(IfcImport, SamplesGiveTheirLevelsSpacesAndProgress) {
  const fs::path samples = samplesFolder();
  if (samples.empty()) GTEST_SKIP() << "IFC samples not found";
  const std::vector<SampleRow> rows = {
      // duplex: the stairs A105 and B105 rise into Level 2, a room there each, two groups.
      {"duplex.ifc", 4, "IFC2X3", 4, 21, {{"Level 1", 0.0}, {"Level 2", 3.1}, {"Roof", 6.0}}, 23, 2, 21},
      {"AC90R1-niedriha-V2-2x3.ifc", 0, "IFC2X3", 4, 19,
       {{"Keller", -2.85}, {"Erdgeschoss", 0.0}, {"Obergeschoss", 2.85}, {"Dachgeschoss", 5.7}}, 19, -1, 18},
      {"AC20-FZK-Haus.ifc", 4, "IFC4", 2, 7, {{"Erdgeschoss", 0.0}, {"Dachgeschoss", 2.7}}, 7, -1, 7},
      {"Ifc4_SampleHouse.ifc", 4, "IFC4", 2, 4, {{"Ground Floor", 0.0}, {"Roof", 2.5}}, 4, -1, 4},
      {"Allplan-Smiley-West.ifc", 0, "IFC2X_FINAL", 5, 70,
       // "Dach" holds only roofs that rise to the top storey's range: it is emptied and goes.
       {{"Kellergeschoss", -2.56}, {"Erdgeschoss", 0.18}, {"1.Obergeschoss", 2.96}, {"Dachgeschoss", 5.66}}, 70, -1,
       70}};
  for (const SampleRow& row : rows) {
    g = Seen{};
    // The drawing an import replaces is gone with its own backgrounds.
    fs::remove_all(dir / "VhBackgrounds");
    // Packages matched without their layer-set direction: the host sees each build-up once.
    IfcImportSettings settings{};
    settings.ignoreLayerSetDirection = 1;
    EXPECT_EQ(import(samples / row.file, allCallbacks(), &settings), row.status) << row.file << ": " << error();
    EXPECT_EQ(utf8(header[4]), row.schema) << row.file;
    int preMax = -1, lastPosition = -1, convMax = -1, convLast = -1, readLast = -1;
    for (const IfcProgressRecord& r : g.reports) {
      const std::u16string text(r.text);
      if (text.rfind(u"Reading", 0) == 0) readLast = r.position;
      if (text.rfind(u"Preprocessing", 0) == 0) preMax = r.rangeMax, lastPosition = r.position;
      if (text.rfind(u"Converting", 0) == 0) convMax = r.rangeMax, convLast = r.position;
    }
    EXPECT_EQ(readLast, 100) << row.file;
    EXPECT_EQ(preMax, row.ifcStoreys + 7) << row.file;
    EXPECT_EQ(lastPosition, preMax) << row.file;
    EXPECT_EQ(convLast, convMax) << row.file;
    EXPECT_EQ(g.spaces.size(), row.spaces) << row.file;
    // No sample has a space enclosing or overlapping another (nested boxes share no volume).
    for (const vhIfcSpaceData& space : g.spaces) EXPECT_EQ(space.type, 2) << row.file << ": " << utf8(space.name);
    // Elements of one build-up share its package: no two records the host sees are alike.
    std::set<std::string> buildUps;
    for (const std::string& buildUp : g.buildUps) EXPECT_TRUE(buildUps.insert(buildUp).second) << row.file << ": " << buildUp;
    EXPECT_FALSE(g.buildUps.empty()) << row.file;
    const std::vector<Level> seen = levels();
    ASSERT_EQ(seen.size(), row.levels.size()) << row.file;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].name, std::get<0>(row.levels[i])) << row.file;
      EXPECT_NEAR(seen[i].elevation, std::get<1>(row.levels[i]), 1e-6) << row.file;
      EXPECT_EQ(seen[i].code.size(), 22u) << row.file;
      const double height = i + 1 < seen.size() ? seen[i + 1].elevation - seen[i].elevation : 2.7;
      EXPECT_NEAR(seen[i].height, height, 1e-9) << row.file << " " << seen[i].name;
    }
    // A room per space, conditioned (every sample space is of category 2), named by its
    // GlobalId; each room and group reported once.
    const std::u16string p = u16(output().string());
    vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
    ASSERT_NE(doc, nullptr) << error();
    std::int32_t zoneCount = 0, roomCount = 0;
    std::uint64_t *zoneHandles = nullptr, *roomHandles = nullptr;
    ASSERT_TRUE(vhGetRoomsZonesIds(doc, &zoneCount, &zoneHandles, &roomCount, &roomHandles));
    // The room groups survive the drawing's opening (their rooms on the lower level are closed by
    // walls), as many as were reported.
    int rooms = 0, closed = 0, groups = 0;
    for (std::int32_t i = 0; i < roomCount; ++i) {
      vhEntityData* record = vhGetEntityData(doc, roomHandles[i]);
      ASSERT_NE(record, nullptr);
      if (record->kind == VH_KIND_ROOM_GROUP) ++groups;
      if (record->kind == 8) {
        ++rooms;
        EXPECT_EQ(std::u16string(record->name).size(), 22u) << row.file;
        EXPECT_NE(static_cast<const vhRoomData*>(record->payload)->params.conditioned, 0) << row.file;
        // A room closed by its walls has its space's area.
        const RoomParams& params = static_cast<const vhRoomData*>(record->payload)->params;
        const std::string roomName = utf8(std::u16string(params.name));
        for (const vhIfcSpaceData& space : g.spaces)
          if (utf8(space.name) == roomName && space.netArea > 0.0 &&
              std::abs(params.netArea - space.netArea) <= 0.03 * space.netArea) {
            ++closed;
            break;
          }
      }
      FreeUnmanagedItemMemory(record);
    }
    FreeUnmanagedMemory(zoneHandles);
    FreeUnmanagedMemory(roomHandles);
    // The walls: on every level with rooms, each named by an IFC wall's or a room's GlobalId.
    const std::map<std::uint64_t, int> walls = wallsPerLevel(doc, dir / "log.xml");
    for (const Level& level : seen) EXPECT_GT(walls.count(level.handle), 0u) << row.file << " " << level.name;
    EXPECT_GE(closed, row.closedRooms) << row.file;
    vhDestroyDocument(doc);
    EXPECT_EQ(rooms, row.rooms) << row.file;
    if (row.groups >= 0) {
      EXPECT_EQ(g.spaceEntities, rooms + row.groups) << row.file;
      EXPECT_EQ(groups, row.groups) << row.file;
    } else {
      EXPECT_GE(g.spaceEntities, rooms) << row.file;
    }
    checkNetAreas(row.file);
    checkWindowsAndDoors(row.file);
    checkBackgroundsAndRoofs(row.file);
  }
}

// Hand-measured spaces carry their net areas and volumes to the review.
void IfcImport::checkNetAreas(const std::string& file) {
  const std::vector<std::tuple<const char*, const char*, const char*, double, double>> rows = {
      {"duplex.ifc", "A102 Living Room", "", 27.660, 71.391},
      {"duplex.ifc", "R301 Roof", "", 135.151, 405.453},
      {"AC20-FZK-Haus.ifc", "5 Wohnen", "", 25.989, 64.971},
      {"AC90R1-niedriha-V2-2x3.ifc", "14 Technik", "Erdgeschoss", 32.260, 87.102}};
  for (const auto& [sample, name, storey, area, volume] : rows) {
    if (file != sample) continue;
    const vhIfcSpaceData* space = nullptr;
    for (const vhIfcSpaceData& s : g.spaces)
      if (utf8(s.name).rfind(name, 0) == 0 && (!*storey || utf8(s.storeyName) == storey)) space = &s;
    ASSERT_NE(space, nullptr) << file << " " << name;
    EXPECT_NEAR(space->netArea, area, area * 0.005) << name;
    EXPECT_NEAR(space->netVolume, volume, volume * 0.005) << name;
  }
}

// The background files beside the output: level handle and reference handle of each name.
std::vector<std::pair<std::uint64_t, std::uint64_t>> backgroundNames(const fs::path& folder, std::vector<std::string>& others) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  if (!fs::is_directory(folder)) return out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    unsigned long long level = 0, reference = 0;
    char tail[8] = {};
    if (std::sscanf(name.c_str(), "VHLevel%llu_VHRefObj%llu.%7s", &level, &reference, tail) == 3 &&
        std::string(tail) == "bkgr" && fs::file_size(entry.path()) > 0)
      out.emplace_back(level, reference);
    else
      others.push_back(name);
  }
  return out;
}

// A standard roof of the drawing as its record tells it: name, level, and per slope with an
// outline its structure, thickness, name and pitch.
struct RoofSeen {
  std::string name;
  std::uint64_t level;
  std::vector<std::tuple<int, double, std::string, long>> slopes;
  double topArea = 0.0;  // of the slopes
  bool operator<(const RoofSeen& o) const { return std::tie(name, slopes) < std::tie(o.name, o.slopes); }
  bool operator==(const RoofSeen& o) const { return name == o.name && slopes == o.slopes; }
};

// The drawing's standard roofs, found by their handles in its XML log.
// The handles of the drawing's entities whose log element has the tag, in the log's order.
std::vector<std::uint64_t> handlesTagged(vhDocHandle doc, const fs::path& log, const std::string& name) {
  std::vector<std::uint64_t> out;
  vhChar error[256] = {};
  EXPECT_TRUE(vhMakeLog(doc, u16(log.string()).c_str(), error));
  std::stringstream xml;
  xml << std::ifstream(log).rdbuf();
  const std::string text = xml.str();
  const std::string tag = "<" + name + " id=\"";
  for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
    const std::size_t open = text.find('(', at), close = text.find(')', open);
    out.push_back(std::stoull(text.substr(open + 1, close - open - 1)));
  }
  return out;
}

// The kind, name, level and the height of a neighbouring building (0 for others) of the
// drawing's entities whose log element has the tag.
struct Tagged {
  int kind;
  std::string name;
  std::uint64_t level;
  double height;
};
std::vector<Tagged> entitiesTagged(vhDocHandle doc, const fs::path& log, const std::string& name) {
  std::vector<Tagged> out;
  for (const std::uint64_t handle : handlesTagged(doc, log, name)) {
    vhEntityData* r = vhGetEntityData(doc, handle);
    EXPECT_NE(r, nullptr);
    if (!r) continue;
    double height = 0.0;
    if (r->kind == VH_KIND_NEIGHBORING_BUILDING && r->payload)
      height = static_cast<const vhShadowNeighboringBuildingData*>(r->payload)->height;
    out.push_back({r->kind, utf8(std::u16string(r->name)), r->secondHandle, height});
    FreeUnmanagedItemMemory(r);
  }
  return out;
}

std::vector<RoofSeen> roofsOf(vhDocHandle doc, const fs::path& log) {
  std::vector<RoofSeen> out;
  for (const std::uint64_t handle : handlesTagged(doc, log, "VhRoofStandardObj")) {
    vhEntityData* r = vhGetEntityData(doc, handle);
    EXPECT_NE(r, nullptr) << handle;
    if (!r) continue;
    EXPECT_EQ(r->kind, VH_KIND_ROOF_STANDARD);
    RoofSeen roof{utf8(std::u16string(r->name)), r->secondHandle, {}};
    if (r->kind == VH_KIND_ROOF_STANDARD && r->payload)
      for (const vhEntityData* s = static_cast<const vhRoofData*>(r->payload)->slopes; s; s = s->next) {
        const auto* slope = static_cast<const vhRoofSlopeData*>(s->payload);
        if (!slope) continue;
        roof.slopes.emplace_back(slope->structureNumber, slope->thickness, utf8(std::u16string(slope->name)),
                                 std::lround(slope->slopeAngle * 10.0));
        roof.topArea += slope->topArea;
      }
    FreeUnmanagedItemMemory(r);
    out.push_back(std::move(roof));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The windows and doors filling the openings of the walls on storeys with rooms, each placed once
// and named by its GlobalId; a curtain wall's window once per segment of the wall, named by it.
// Not placed: duplex's two windows in the roof.
void IfcImport::checkWindowsAndDoors(const std::string& file) {
  struct Row {
    const char* file;
    std::size_t windows, doors;
    std::set<std::string> curtainWalls;
    std::size_t curtainWindows;
  };
  const Row rows[] = {{"duplex.ifc", 22, 14, {}, 0},
                      {"AC90R1-niedriha-V2-2x3.ifc", 16, 16, {}, 0},
                      {"AC20-FZK-Haus.ifc", 11, 5, {}, 0},
                      {"Ifc4_SampleHouse.ifc", 4, 3, {"3cUkl32yn9qRSPvBJVyW_P", "3cUkl32yn9qRSPvBJVyW$Z"}, 4},
                      {"Allplan-Smiley-West.ifc", 40, 85, {}, 0}};
  SCOPED_TRACE(file);
  const std::u16string p = u16(output().string());
  vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
  ASSERT_NE(doc, nullptr) << error();
  const auto windows = entitiesTagged(doc, dir / "log.xml", "VhWindowObj");
  const auto doors = entitiesTagged(doc, dir / "log.xml", "VhDoorObj");
  vhDestroyDocument(doc);
  for (const Row& row : rows) {
    if (file != row.file) continue;
    std::set<std::string> windowNames, doorNames;
    std::size_t curtainWindows = 0;
    for (const Tagged& w : windows) {
      EXPECT_EQ(w.name.size(), 22u) << w.name;
      if (row.curtainWalls.count(w.name)) ++curtainWindows;
      else EXPECT_TRUE(windowNames.insert(w.name).second) << "placed twice: " << w.name;
    }
    for (const Tagged& d : doors) {
      EXPECT_EQ(d.name.size(), 22u) << d.name;
      EXPECT_TRUE(doorNames.insert(d.name).second) << "placed twice: " << d.name;
    }
    EXPECT_GE(windowNames.size(), row.windows);
    EXPECT_GE(doorNames.size(), row.doors);
    EXPECT_EQ(curtainWindows, row.curtainWindows);
  }
}

// Every level shows its storey as a background that saving keeps, and has its roofs.
void IfcImport::checkBackgroundsAndRoofs(const std::string& file) {
  // The levels that hold the samples' roofs (Allplan's removed storey "Dach" gave its roof slabs
  // to Dachgeschoss). The slopes' structures need the spaces under the roofs, whose footprints
  // are not made yet: they are not checked here.
  const std::map<std::string, std::set<std::string>> roofLevels = {
      {"duplex.ifc", {"Roof"}},
      {"AC20-FZK-Haus.ifc", {"Dachgeschoss"}},
      {"AC90R1-niedriha-V2-2x3.ifc", {"Obergeschoss", "Dachgeschoss"}},
      {"Ifc4_SampleHouse.ifc", {"Roof"}},
      {"Allplan-Smiley-West.ifc", {"Erdgeschoss", "Dachgeschoss"}}};
  SCOPED_TRACE(file);
  std::vector<RoofSeen> imported;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "as imported" : "reopened after a save");
    std::vector<std::string> others;
    const auto names = backgroundNames(dir / "VhBackgrounds", others);
    EXPECT_TRUE(others.empty()) << others.front();
    const std::u16string p = u16(output().string());
    vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
    ASSERT_NE(doc, nullptr) << error();
    std::set<std::uint64_t> levelHandles;
    for (vhEntityData* r = vhGetLevelsList(doc); r;) {
      levelHandles.insert(r->handle);
      vhEntityData* next = r->next;
      FreeUnmanagedItemMemory(r);
      r = next;
    }
    std::set<std::uint64_t> named;
    for (const auto& [level, reference] : names) {
      EXPECT_TRUE(levelHandles.count(level)) << level;
      EXPECT_TRUE(named.insert(level).second) << "two backgrounds on level " << level;
      vhEntityData* ref = vhGetEntityData(doc, reference);
      ASSERT_NE(ref, nullptr) << reference;
      EXPECT_EQ(ref->kind, 11);
      EXPECT_EQ(ref->secondHandle, level);
      FreeUnmanagedItemMemory(ref);
    }
    EXPECT_EQ(named, levelHandles);
    // The roofs: each on a level that holds roofs, named by an IFC GlobalId (never "-"), its
    // slopes thick as the roof's layers.
    std::map<std::uint64_t, std::string> levelNames = levelNamesOf(doc);
    const std::vector<RoofSeen> roofs = roofsOf(doc, dir / "log.xml");
    std::set<std::string> levelsWithRoofs;
    int ifcSlopes = 0;
    for (const RoofSeen& roof : roofs) {
      levelsWithRoofs.insert(levelNames[roof.level]);
      EXPECT_EQ(roof.name.size(), 22u) << roof.name;
      // The slopes of IFC slopes are as thick as the roof's layers; a gable end the roof's
      // geometry adds is a default edge, 0.001 thick.
      for (const auto& [structure, thickness, name, angle] : roof.slopes) {
        if (thickness > 0.001) {
          ++ifcSlopes;
        } else {
          EXPECT_DOUBLE_EQ(thickness, 0.001) << roof.name << " " << name;
        }
      }
    }
    EXPECT_EQ(levelsWithRoofs, roofLevels.at(file));
    EXPECT_GT(ifcSlopes, 0);
    // duplex's flat roof covers its space R301 whole: the slope's top is the room's net area.
    if (file == "duplex.ifc") {
      ASSERT_EQ(roofs.size(), 1u);
      EXPECT_NEAR(roofs.front().topArea, 135.151, 0.01);
    }
    if (pass == 0) {
      imported = roofs;
    } else {
      EXPECT_EQ(roofs, imported) << "saving keeps the roofs";
    }
    if (pass == 0) {
      EXPECT_TRUE(vhSaveDB(doc, p.c_str(), buffer)) << error();
    }
    vhDestroyDocument(doc);
  }
  // The spaces under the roofs are found: their slopes' structures are asked (element kind 4),
  // each situation of a package once.
  const auto roofQuestions = std::count_if(g.structureQuestions.begin(), g.structureQuestions.end(),
                                           [](const auto& q) { return std::get<0>(q) == 4; });
  EXPECT_GT(roofQuestions, 0);
  const std::set<std::tuple<int, int, int, std::string>> keys(g.structureQuestions.begin(), g.structureQuestions.end());
  EXPECT_EQ(keys.size(), g.structureQuestions.size());
}

TEST_F(IfcImport, ReimportingWithTheMergeCopiesNothingTheImportMade) {
  const fs::path samples = samplesFolder();
  if (samples.empty()) GTEST_SKIP() << "IFC samples not found";
  auto rooms = [&] {
    const std::u16string p = u16(output().string());
    vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
    EXPECT_NE(doc, nullptr) << error();
    const int count = doc ? vhGetTotalRoomsNumber(doc) : -1;
    if (doc) vhDestroyDocument(doc);
    return count;
  };
  ASSERT_EQ(import(samples / "duplex.ifc", vhIfcImportCallbacks{}) % 4, 0) << error();
  const int first = rooms();
  EXPECT_EQ(first, 23);
  fs::rename(output(), dir / "earlier.dwg");
  // Every element of the earlier import is named by its source's GlobalId: none travels again.
  IfcImportSettings settings{};
  settings.mergeIntoDrawing = 1;
  u16((dir / "earlier.dwg").string()).copy(settings.targetDrawingPath, VH_IFC_NAME_UNITS - 1);
  ASSERT_EQ(import(samples / "duplex.ifc", vhIfcImportCallbacks{}, &settings) % 4, 0) << error();
  EXPECT_EQ(rooms(), first);
}

// The drawing's walls, windows, doors and rooms as the host reads them, whatever their handles:
// kind, name, level name and the measures that tell them apart, in millimetres and square
// centimetres, sorted.
std::vector<std::string> drawingSummary(vhDocHandle doc, const fs::path& log) {
  const std::map<std::uint64_t, std::string> levelNames = levelNamesOf(doc);
  std::vector<std::string> out;
  for (const char* tag : {"VhWallObj", "VhWindowObj", "VhDoorObj", "VhRoomObj"}) {
    for (const std::uint64_t handle : handlesTagged(doc, log, tag)) {
      vhEntityData* r = vhGetEntityData(doc, handle);
      EXPECT_NE(r, nullptr) << tag;
      if (!r) continue;
      const auto level = levelNames.find(r->secondHandle);
      std::ostringstream line;
      line << tag << " " << utf8(std::u16string(r->name)) << " " << (level == levelNames.end() ? "-" : level->second);
      if (r->kind == VH_KIND_WALL && r->payload) {
        const auto* wall = static_cast<const vhWallData*>(r->payload);
        line << " " << std::lround(wall->length * 1e3) << " " << std::lround(wall->width * 1e3) << " " << wall->structure;
      } else if (r->kind == VH_KIND_ROOM && r->payload) {
        line << " " << std::lround(static_cast<const vhRoomData*>(r->payload)->params.netArea * 1e4);
      }
      out.push_back(line.str());
      FreeUnmanagedItemMemory(r);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(IfcImport, ParallelConversionWritesTheSameDrawing) {
  const fs::path samples = samplesFolder();
  if (samples.empty()) GTEST_SKIP() << "IFC samples not found";
  // Status 4: the roof's slope name is cut to 24 units.
  std::vector<std::string> summary;
  const auto roofs = [&] {
    const std::u16string p = u16(output().string());
    vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
    EXPECT_NE(doc, nullptr) << error();
    if (!doc) return std::vector<RoofSeen>();
    std::vector<RoofSeen> out = roofsOf(doc, dir / "log.xml");
    summary = drawingSummary(doc, dir / "log.xml");
    vhDestroyDocument(doc);
    return out;
  };
  g = Seen{};
  ASSERT_EQ(import(samples / "duplex.ifc", allCallbacks(), nullptr, 0), 4);
  const std::vector<Level> serial = levels();
  const std::vector<RoofSeen> serialRoofs = roofs();
  const std::vector<std::string> serialSummary = summary;
  auto serialQuestions = g.structureQuestions;
  EXPECT_TRUE(fs::exists(dir / "cache" / "Vh500_3d.dx"));
  g = Seen{};
  ASSERT_EQ(import(samples / "duplex.ifc", allCallbacks(), nullptr, 1), 4);
  const std::vector<Level> parallel = levels();
  EXPECT_FALSE(serialRoofs.empty());
  EXPECT_EQ(roofs(), serialRoofs);
  // Walls, windows, doors and rooms: the same ones, with the same sizes and areas.
  EXPECT_GT(serialSummary.size(), 100u);
  EXPECT_EQ(summary, serialSummary);
  auto parallelQuestions = g.structureQuestions;
  std::sort(serialQuestions.begin(), serialQuestions.end());
  std::sort(parallelQuestions.begin(), parallelQuestions.end());
  EXPECT_EQ(parallelQuestions, serialQuestions);
  ASSERT_EQ(parallel.size(), serial.size());
  for (std::size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(parallel[i].name, serial[i].name);
    EXPECT_EQ(parallel[i].code, serial[i].code);
    EXPECT_EQ(parallel[i].elevation, serial[i].elevation);
  }
}

// AC20's walls, slabs and windows are the ones whose geometry the workers make ahead of the
// gathering, and Allplan's storeys hold several roofs each; neither drawing may tell which way it
// was made, down to the order of the entities in the written file.
TEST_F(IfcImport, ParallelConversionOfOtherSamplesWritesTheSameDrawing) {
  const fs::path samples = samplesFolder();
  if (samples.empty()) GTEST_SKIP() << "IFC samples not found";
  for (const char* file : {"AC20-FZK-Haus.ifc", "Allplan-Smiley-West.ifc"}) {
    SCOPED_TRACE(file);
    std::vector<std::string> summaries[2];
    std::string written[2];
    int statuses[2] = {-1, -1};
    for (int flag = 0; flag < 2; ++flag) {
      g = Seen{};
      statuses[flag] = import(samples / file, allCallbacks(), nullptr, flag);
      std::ifstream in(output(), std::ios::binary);
      written[flag].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      const std::u16string p = u16(output().string());
      vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
      ASSERT_NE(doc, nullptr) << error();
      summaries[flag] = drawingSummary(doc, dir / "log.xml");
      vhDestroyDocument(doc);
    }
    EXPECT_EQ(statuses[1], statuses[0]);
    EXPECT_GT(summaries[0].size(), 30u);
    EXPECT_EQ(summaries[1], summaries[0]);
    EXPECT_FALSE(written[0].empty());
    EXPECT_TRUE(written[1] == written[0]) << "the written drawings differ";
  }
}

TEST_F(IfcImport, ColumnsStandingFreeOutsideBecomeNeighbouringBuildingsNamedByTheirGlobalIds) {
  const fs::path samples = samplesFolder();
  if (samples.empty()) GTEST_SKIP() << "IFC samples not found";
  IfcImportSettings settings{};
  settings.importColumns = 1;
  ASSERT_EQ(import(samples / "AC90R1-niedriha-V2-2x3.ifc", vhIfcImportCallbacks{}, &settings) % 4, 0) << error();
  const std::u16string p = u16(output().string());
  vhDocHandle doc = vhCreateDoc(p.c_str(), nullptr, nullptr, nullptr, buffer);
  ASSERT_NE(doc, nullptr) << error();
  std::map<std::uint64_t, std::string> levelNames = levelNamesOf(doc);
  const auto buildings = entitiesTagged(doc, dir / "log.xml", "VhShadowNeighboringBuildingObj");
  vhDestroyDocument(doc);
  // The four columns of the ground floor stand outside, free or on the wall below with one wall
  // beside them: each a building as high as its part in the storey.
  std::set<std::string> names;
  for (const Tagged& b : buildings) {
    EXPECT_EQ(b.kind, VH_KIND_NEIGHBORING_BUILDING);
    names.insert(b.name);
    EXPECT_NEAR(b.height, 2.4, 1e-6) << b.name;
    EXPECT_EQ(levelNames[b.level], "Erdgeschoss") << b.name;
  }
  EXPECT_EQ(names, (std::set<std::string>{"0ba_kdGmX1G8Dmya0j4k38", "23m9wklln9GujegP5Xm22s", "39dLW3bX53XAuhdjhIxvDv",
                                          "1cYc2L_OnAux3hgektS3vr"}));
  EXPECT_EQ(buildings.size(), 4u);
}

}  // namespace
