// The element services of the building document as a host drives them, through the public
// headers on the guest sample of vhsample (the walls sample storey with its openings): the
// catalogue re-applied on load and after an edit, the structure markers under the option bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue_records.h"
#include "host_texts.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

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
  auto* copy = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  *copy = record(u"W2");
  copy->next = nullptr;
  auto* data = static_cast<vhWallData*>(std::calloc(1, sizeof(vhWallData)));
  *data = payload<vhWallData>(u"W2");
  data->structure = 77;
  data->width = 0.4;
  copy->payload = data;
  vhModifyEntity(doc, copy, 3);
  reread();
  EXPECT_EQ(payload<vhWallData>(u"W2").structure, -1);
  EXPECT_NEAR(payload<vhWallData>(u"W2").width, 0.4, kTol);
  vhUndo(doc);
  reread();
  EXPECT_EQ(payload<vhWallData>(u"W2").structure, 1);
  EXPECT_NEAR(payload<vhWallData>(u"W2").width, 0.3, kTol);
}

}  // namespace
