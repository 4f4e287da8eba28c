// The wall-hosted elements of the guest sample as a host sees them through the public headers:
// every guest's record, edits through vhModifyEntity (a window's width, a door's flips, a slit's
// and a small element's bytes), undo, and the fields kept over a save and a reopen. The sample is
// built by vhsample before the tests. The building document answers its elements' questions about
// the catalogue: a window of a type that sets its own size (WB) takes the type's width.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>

#include "catalogue_records.h"
#include "dxf_entities.h"
#include "host_texts.h"
#include "record_copy.h"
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

// The sample's catalogue: what examples/elements/catalogue.txt gives the structures the guests
// and their walls use.
HostCatalogue sampleCatalogue() {
  HostCatalogue c;
  c.add(1, 1, 101).opaque(0.3).layer(0.3, u"core");
  c.add(4, 1, 104).opaque(0.115).layer(0.115, u"core");
  c.add(9, 1, 109).opaque(0.3).layer(0.3, u"core");
  c.add(2, 6, 602).transparent(1.0, 1.0);
  c.transparents.back()->upperSizeSet = 1;
  c.transparents.back()->upperWidth = 1.0;
  c.transparents.back()->upperHeight = 0.3;
  c.add(3, 6, 603).transparent(1.2, 1.5);
  c.transparents.back()->upperSizeSet = 1;
  c.transparents.back()->upperWidth = 1.5;
  c.transparents.back()->upperHeight = 0.3;
  c.add(4, 6, 604).transparent(1.2, 1.2);
  c.add(4, 9, 904).transparent(1.2, 1.2);
  c.add(5, 5, 505).opaque(0.06);
  c.add(6, 7, 706);
  c.add(7, 8, 807);
  c.add(8, 10, 1008);
  return c;
}

// The records of the drawing's elements by their names.
std::map<std::u16string, vhEntityData*> recordsByName(vhDocHandle d) {
  std::map<std::u16string, vhEntityData*> out;
  for (uint64_t handle = 1; handle < 4096; ++handle)
    if (vhEntityData* r = vhGetEntityData(d, handle)) {
      const std::u16string name(r->name);
      if (out.count(name) || name.empty() || name == u"-")
        FreeUnmanagedItemMemory(r);
      else
        out[name] = r;
    }
  return out;
}

void freeAll(std::map<std::u16string, vhEntityData*>& records) {
  for (auto& [name, r] : records) FreeUnmanagedItemMemory(r);
  records.clear();
}

class GuestsHost : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhguestsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    drawing = dir / "guests.dwg";
    const std::string command = std::string(VHSAMPLE_TOOL) + " guests " + drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
  }
  void TearDown() override {
    freeAll(records);
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  void open(const fs::path& path) {
    freeAll(records);
    if (doc) vhDestroyDocument(doc);
    doc = vhCreateDoc(u16(path.string()).c_str(), catalogue.first(), nullptr, nullptr, buffer);
    ASSERT_NE(doc, nullptr);
    records = recordsByName(doc);
  }
  void reread() {
    freeAll(records);
    records = recordsByName(doc);
  }
  vhEntityData& record(const char16_t* name) {
    const auto it = records.find(name);
    if (it == records.end()) throw std::runtime_error("no record of that name");
    return *it->second;
  }
  template <class T>
  T& payload(const char16_t* name) {
    return *static_cast<T*>(record(name).payload);
  }
  // Sends a copy of the named record, changed by the caller, back to the engine as one step.
  template <class T, class Change>
  void modify(const char16_t* name, Change change) {
    modifyRecordCopy<T>(doc, record(name), change);
    reread();
  }

  fs::path dir, drawing;
  HostCatalogue catalogue = sampleCatalogue();
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  vhDocHandle doc = nullptr;
  std::map<std::u16string, vhEntityData*> records;
};

TEST_F(GuestsHost, EveryGuestRecord) {
  open(drawing);
  const uint64_t w1 = record(u"W1").handle, w2 = record(u"W2").handle, w3 = record(u"W3").handle;
  const uint64_t w4 = record(u"W4").handle, w6 = record(u"W6").handle;
  struct Window {
    const char16_t* name;
    int32_t structure;
    uint64_t host;
    double width, height, bottom, niche;
    uint8_t ownSize;
  };
  // The load re-applies the catalogue: a window without its own size takes its structure's width,
  // one that is no curtain wall its structure's height too.
  for (const Window& w : {Window{u"WA", 2, w1, 1.0, 1.0, 0.9, 0.0, 1}, Window{u"WB", 3, w1, 1.2, 1.5, 0.3, 0.0, 0},
                          Window{u"WD", 2, w1, 1.0, 1.0, 0.3, 0.2, 0},
                          Window{u"WC", 4, w6, 1.2, 2.5, 0.3, 0.0, 0}}) {
    SCOPED_TRACE(std::string(w.name, w.name + 2));
    ASSERT_EQ(record(w.name).kind, VH_KIND_WINDOW);
    const auto& p = payload<vhWindowData>(w.name);
    EXPECT_EQ(p.structure, w.structure);
    EXPECT_EQ(p.hostWallHandle, w.host);
    EXPECT_NEAR(p.width, w.width, kTol);
    EXPECT_NEAR(p.height, w.height, kTol);
    EXPECT_NEAR(p.bottomHeight, w.bottom, kTol);
    EXPECT_NEAR(p.setback, w.niche, kTol);
    EXPECT_EQ(p.ownSize, w.ownSize);
    EXPECT_EQ(p.guestFlag, 1);
    EXPECT_EQ(record(w.name).secondHandle, record(u"W1").secondHandle);  // the storey
  }
  struct Guest {
    const char16_t* name;
    uint8_t kind;
    int32_t structure;
    uint64_t host;
    double width, height, bottom;
    uint8_t flags[3];
  };
  for (const Guest& g : {Guest{u"DR", VH_KIND_DOOR, 5, w3, 0.8, 2.1, 0.0, {2, 2, 0}},
                         Guest{u"SL", VH_KIND_SLIT, 8, w2, 0.05, 2.4, 0.0, {1, 1, 0}},
                         Guest{u"SE", VH_KIND_SMALL_ELEMENT, 7, w2, 0.1, 0.1, 0.0, {1, 0, 0}},
                         Guest{u"OM", VH_KIND_OPAQUE_MODULE, 1, w4, 0.8, 1.4, 0.9, {2, 0, 0}}}) {
    SCOPED_TRACE(std::string(g.name, g.name + 2));
    ASSERT_EQ(record(g.name).kind, g.kind);
    const auto& p = payload<vhGuestData>(g.name);
    EXPECT_EQ(p.structure, g.structure);
    EXPECT_EQ(p.hostWallHandle, g.host);
    EXPECT_NEAR(p.width, g.width, kTol);
    EXPECT_NEAR(p.height, g.height, kTol);
    EXPECT_NEAR(p.bottomHeight, g.bottom, kTol);
    EXPECT_EQ(p.flag1, g.flags[0]);
    EXPECT_EQ(p.flag2, g.flags[1]);
    EXPECT_EQ(p.flag3, g.flags[2]);
  }
}

TEST_F(GuestsHost, EditsUndoAndTheFieldsKeptOverASave) {
  open(drawing);
  // A window takes its width, niche and bottom height; the host's handle is not read back.
  modify<vhWindowData>(u"WA", [](vhWindowData& p) {
    p.width = 1.25;
    p.setback = 0.1;
    p.hostWallHandle = 0;
  });
  EXPECT_NEAR(payload<vhWindowData>(u"WA").width, 1.25, kTol);
  EXPECT_NEAR(payload<vhWindowData>(u"WA").setback, 0.1, kTol);
  EXPECT_EQ(payload<vhWindowData>(u"WA").hostWallHandle, record(u"W1").handle);
  // The door's swing and hinge through bytes 41 and 42.
  modify<vhGuestData>(u"DR", [](vhGuestData& p) {
    p.flag2 = 0;
    p.flag3 = 2;
  });
  EXPECT_EQ(payload<vhGuestData>(u"DR").flag2, 0);
  EXPECT_EQ(payload<vhGuestData>(u"DR").flag3, 2);
  // The slit's own flag and alignment, the small element's alignment.
  modify<vhGuestData>(u"SL", [](vhGuestData& p) {
    p.flag1 = 0;
    p.flag2 = 2;
    p.height = 1.8;
  });
  EXPECT_EQ(payload<vhGuestData>(u"SL").flag1, 0);
  EXPECT_EQ(payload<vhGuestData>(u"SL").flag2, 2);
  EXPECT_NEAR(payload<vhGuestData>(u"SL").height, 1.8, kTol);
  modify<vhGuestData>(u"SE", [](vhGuestData& p) { p.flag1 = 0; });
  EXPECT_EQ(payload<vhGuestData>(u"SE").flag1, 0);
  // Undo takes back the last edit.
  vhUndo(doc);
  reread();
  EXPECT_EQ(payload<vhGuestData>(u"SE").flag1, 1);
  EXPECT_EQ(payload<vhGuestData>(u"SL").flag2, 2);

  // Save and reopen: every field as it was.
  std::map<std::u16string, std::string> before;
  for (const auto& [name, r] : records)
    before[name] = std::string(static_cast<const char*>(r->payload), r->kind == VH_KIND_WINDOW ? 96 : 48);
  const fs::path copy = dir / "guests_saved.dwg";
  ASSERT_TRUE(vhSaveDB(doc, u16(copy.string()).c_str(), buffer));
  open(copy);
  for (const char16_t* name : {u"WA", u"WB", u"WC", u"WD", u"DR", u"SL", u"SE", u"OM"}) {
    SCOPED_TRACE(std::string(name, name + 2));
    const vhEntityData& r = record(name);
    const std::string now(static_cast<const char*>(r.payload), r.kind == VH_KIND_WINDOW ? 96 : 48);
    // Bytes 8 to 15 carry the host's handle, which a reopened drawing keeps too.
    EXPECT_EQ(now, before[name]);
  }
}

// A size the host sends as NaN or an infinity keeps the element's value, while the record's other
// fields (here its alignment byte) still apply; the window's areas stay numbers, and its outline
// in the storey's DXF file stays a rectangle in its wall.
TEST_F(GuestsHost, ASizeThatIsNotANumberKeepsTheElementsValue) {
  open(drawing);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf};
  enum Size { kWidth, kHeight, kBottom, kSetback };
  struct Field {
    Size size;
    double* (*inWindow)(vhWindowData&);
    double* (*inGuest)(vhGuestData&);
  };
  const Field fields[] = {
      {kWidth, [](vhWindowData& p) { return &p.width; }, [](vhGuestData& p) { return &p.width; }},
      {kHeight, [](vhWindowData& p) { return &p.height; }, [](vhGuestData& p) { return &p.height; }},
      {kBottom, [](vhWindowData& p) { return &p.bottomHeight; }, [](vhGuestData& p) { return &p.bottomHeight; }},
      {kSetback, [](vhWindowData& p) { return &p.setback; }, nullptr},
  };
  // Each guest kind, with the byte of its alignment.
  struct Guest {
    const char16_t* name;
    uint8_t kind;
    uint8_t vhGuestData::*alignment;
  };
  const Guest guests[] = {{u"WA", VH_KIND_WINDOW, nullptr},
                          {u"DR", VH_KIND_DOOR, &vhGuestData::flag1},
                          {u"SL", VH_KIND_SLIT, &vhGuestData::flag2},
                          {u"SE", VH_KIND_SMALL_ELEMENT, &vhGuestData::flag1},
                          {u"OM", VH_KIND_OPAQUE_MODULE, &vhGuestData::flag1}};
  for (const Guest& g : guests) {
    ASSERT_EQ(record(g.name).kind, g.kind);
    for (const Field& f : fields) {
      if (g.kind != VH_KIND_WINDOW && !f.inGuest) continue;
      for (const double value : bad) {
        SCOPED_TRACE(std::string(g.name, g.name + 2) + " size " + std::to_string(f.size) + " " + std::to_string(value));
        if (g.kind == VH_KIND_WINDOW) {
          vhWindowData before = payload<vhWindowData>(g.name);
          const uint8_t aligned = before.guestFlag == 1 ? 2 : 1;
          modify<vhWindowData>(g.name, [&](vhWindowData& p) {
            *f.inWindow(p) = value;
            p.guestFlag = aligned;
          });
          vhWindowData& now = payload<vhWindowData>(g.name);
          EXPECT_EQ(*f.inWindow(now), *f.inWindow(before));
          EXPECT_EQ(now.guestFlag, aligned);
          EXPECT_TRUE(std::isfinite(now.grossArea) && std::isfinite(now.netArea));
          EXPECT_NEAR(now.grossArea, before.grossArea, kTol);
        } else {
          vhGuestData before = payload<vhGuestData>(g.name);
          const uint8_t aligned = before.*g.alignment == 1 ? 2 : 1;
          modify<vhGuestData>(g.name, [&](vhGuestData& p) {
            *f.inGuest(p) = value;
            p.*g.alignment = aligned;
          });
          vhGuestData& now = payload<vhGuestData>(g.name);
          EXPECT_EQ(*f.inGuest(now), *f.inGuest(before));
          EXPECT_EQ(now.*g.alignment, aligned);
        }
      }
    }
  }
  // WA, 1.4 wide round x 1.5 on W1: its rectangle in the storey's file.
  modify<vhWindowData>(u"WA", [](vhWindowData& p) { p.width = 1.4; });
  const fs::path out = dir / "dxf";
  fs::create_directories(out);
  ASSERT_TRUE(vhExportDxf(doc, u16(out.string()).c_str(), buffer));
  std::vector<fs::path> files(fs::directory_iterator(out), fs::directory_iterator{});
  ASSERT_EQ(files.size(), 1u) << "the sample's one storey";
  bool found = false;
  for (const DxfEntity& e : dxfEntitiesOn(readDxfEntities(files[0].string()), "LWPOLYLINE", "VhWindowsLayerName")) {
    const std::vector<double> box = dxfBox(e);
    EXPECT_GT(box[2] - box[0], 0.01) << "no window drawn as a dot";
    if (std::abs(box[0] - 0.8) < 1e-9 && std::abs(box[2] - 2.2) < 1e-9) found = true;
  }
  EXPECT_TRUE(found) << "WA's rectangle from x 0.8 to 2.2";
}

}  // namespace
