// The storey backgrounds sample as a host drives it, through the public headers only: vhsample
// writes four storeys over a drawing reference, a scan, a map and a lost drawing; the host reads
// the three kinds of record, changes them (values out of range refused or capped), and saves and
// reopens the drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "host_texts.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace {
namespace fs = std::filesystem;

// The texts are built once, on the first call; SetUp hands this function to the engine as its
// first callback.
extern "C" void translate(const vhChar* key, vhChar* text) {
  static const HostTextTable texts = {{u"strVhCadErrUndefinedError", u"Undefined error"}};
  copyHostText(texts, key, text);
}

// Walks the whole next chain, reading next before the record that holds it is freed.
struct RecordDeleter {
  void operator()(vhEntityData* r) const {
    while (r) {
      vhEntityData* next = r->next;
      FreeUnmanagedItemMemory(r);
      r = next;
    }
  }
};
using Record = std::unique_ptr<vhEntityData, RecordDeleter>;

// Stops at the first zero or after units characters, so a field filled to its end with no
// terminator is not read past.
std::u16string text(const vhChar* field, std::size_t units) {
  std::u16string t;
  for (std::size_t i = 0; i < units && field[i]; ++i) t += field[i];
  return t;
}

// The size test comes first because the subtraction is unsigned: a 3-unit string against an 8-unit
// tail would wrap round instead of giving -5.
bool endsWith(const std::u16string& s, const std::u16string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class BackgroundsHost : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array and dir can be taken
    // only after the call.
    char pattern[] = "/tmp/vhbackgroundsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    drawing = dir / "backgrounds.dwg";
    const std::string command = std::string(VHSAMPLE) + " backgrounds " + drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "plan & site.dxf"));
    EXPECT_TRUE(fs::exists(dir / "scan.png"));
    // Each entry is a name and a decimal handle; the loop also ends at the first malformed pair,
    // which the count below would reveal.
    std::ifstream names(dir / "backgrounds.names.txt");
    std::string name;
    std::uint64_t handle = 0;
    while (names >> name >> handle) handles[name] = handle;
    ASSERT_EQ(handles.size(), 4u);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
    doc = open();
    ASSERT_NE(doc, nullptr);
  }
  // Runs even after a fatal failure in SetUp, so doc may still be null. A test that closes the
  // document itself must reset doc, or it would be destroyed twice here.
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle open() {
    vhDocOptions options{};
    return vhCreateDoc(u16(drawing.string()).c_str(), nullptr, nullptr, &options, buffer);
  }
  // On a missing record or another kind this notes a failure and returns an empty Record, so
  // callers must test the result.
  Record record(const char* name, std::uint8_t kind) {
    Record r(vhGetEntityData(doc, handles.at(name)));
    EXPECT_TRUE(r && r->kind == kind && r->payload) << name;
    return r && r->kind == kind && r->payload ? std::move(r) : Record();
  }
  // Returns a copy, and the record is freed on return, so only values stored inside T itself may
  // be read afterwards. T must match kind, since the cast is unchecked; a failed read gives a
  // zeroed T.
  template <class T>
  T payload(const char* name, std::uint8_t kind) {
    Record r = record(name, kind);
    return r ? *static_cast<T*>(r->payload) : T{};
  }
  // Changes the record's payload and hands it to the engine (one undo step).
  template <class T, class Change>
  void modify(const char* name, std::uint8_t kind, Change change) {
    // Read afresh each time, so fields the change leaves alone keep their current values.
    Record r = record(name, kind);
    ASSERT_TRUE(r);
    change(*static_cast<T*>(r->payload));
    // release() gives up ownership, so the deleter does not free the record as well.
    vhModifyEntity(doc, r.release(), 3);
  }

  fs::path dir, drawing;
  std::map<std::string, std::uint64_t> handles;
  vhChar buffer[256] = {};
  vhDocHandle doc = nullptr;
};

TEST_F(BackgroundsHost, RecordsOfTheThreeKinds) {
  Record plan = record("Plan", VH_KIND_BLOCK_REF);
  ASSERT_TRUE(plan);
  EXPECT_NE(plan->secondHandle, 0u);  // its storey
  // A reference into the record, so plan has to stay alive while p is used.
  const auto& p = *static_cast<vhBlockRefData*>(plan->payload);
  EXPECT_TRUE(endsWith(text(p.path, VH_PATH_UNITS), u"plan & site.dxf"));
  EXPECT_EQ(p.ownColors, 1);
  EXPECT_EQ(p.color >> 24, 0xFFu);
  EXPECT_DOUBLE_EQ(p.scaleX, 1.0);
  EXPECT_DOUBLE_EQ(p.scaleY, 1.0);
  EXPECT_EQ(p.scaleAnchor, 0);

  const auto scan = payload<vhRasterImgData>("Scan", VH_KIND_RASTER_IMAGE);
  EXPECT_TRUE(endsWith(text(scan.path, VH_PATH_UNITS), u"scan.png"));
  EXPECT_DOUBLE_EQ(scan.referenceLength, 2.5);
  EXPECT_EQ(scan.alpha, 255);

  const auto map = payload<vhGeoMapData>("Map", VH_KIND_GEO_MAP);
  EXPECT_TRUE(endsWith(text(map.path, VH_PATH_UNITS), u"map.png"));
  EXPECT_DOUBLE_EQ(map.value1, 47.1);
  EXPECT_DOUBLE_EQ(map.value2, 8.5);
  EXPECT_EQ(map.option1, 3);
  EXPECT_EQ(map.option2, 1);
  EXPECT_DOUBLE_EQ(map.value3, 0.5);

  const auto gone = payload<vhBlockRefData>("Gone", VH_KIND_BLOCK_REF);
  EXPECT_TRUE(endsWith(text(gone.path, VH_PATH_UNITS), u"gone.dxf"));
}

TEST_F(BackgroundsHost, ModifyRefuseCapSaveAndReopen) {
  modify<vhBlockRefData>("Plan", VH_KIND_BLOCK_REF, [](vhBlockRefData& d) {
    d.ownColors = 0;
    d.color = 0x00306090;
    d.alpha = 100;
    d.scaleX = d.scaleY = 2.0;
  });
  modify<vhRasterImgData>("Scan", VH_KIND_RASTER_IMAGE, [](vhRasterImgData& d) {
    d.referenceLength = 5.0;
    // Above the cap: expectChanged wants 100 back, as it does for the map's fade of 255.
    d.brightness = 200;
    d.fade = 30;
  });
  modify<vhGeoMapData>("Map", VH_KIND_GEO_MAP, [](vhGeoMapData& d) {
    d.value1 = 46.9;
    d.fade = 255;
  });
  // Values that would collapse or mirror a background leave it as it is.
  modify<vhBlockRefData>("Plan", VH_KIND_BLOCK_REF, [](vhBlockRefData& d) {
    d.scaleX = 0.0;
    // Valid by itself, but sent with the zero scale: alpha must still read 100 afterwards, which
    // shows that the record is refused as a whole.
    d.alpha = 7;
  });
  modify<vhRasterImgData>("Scan", VH_KIND_RASTER_IMAGE, [](vhRasterImgData& d) { d.referenceLength = -1.0; });

  // Reads through doc at the time of the call, so the same checks serve the edited document and
  // the reopened one.
  const auto expectChanged = [&] {
    const auto p = payload<vhBlockRefData>("Plan", VH_KIND_BLOCK_REF);
    EXPECT_EQ(p.ownColors, 0);
    // Only the low 24 bits are compared; the top byte, sent as 0, is left open.
    EXPECT_EQ(p.color & 0xFFFFFFu, 0x306090u);
    EXPECT_EQ(p.alpha, 100);
    EXPECT_DOUBLE_EQ(p.scaleX, 2.0);
    EXPECT_DOUBLE_EQ(p.scaleY, 2.0);
    const auto s = payload<vhRasterImgData>("Scan", VH_KIND_RASTER_IMAGE);
    EXPECT_DOUBLE_EQ(s.referenceLength, 5.0);
    EXPECT_EQ(s.brightness, 100);
    EXPECT_EQ(s.fade, 30);
    const auto m = payload<vhGeoMapData>("Map", VH_KIND_GEO_MAP);
    EXPECT_DOUBLE_EQ(m.value1, 46.9);
    EXPECT_DOUBLE_EQ(m.value3, 0.5);
    EXPECT_EQ(m.fade, 100);
  };
  expectChanged();
  ASSERT_TRUE(vhSaveDB(doc, u16(drawing.string()).c_str(), buffer));
  // Closed before reopening, so the second check reads what was saved and not the document in
  // memory.
  vhDestroyDocument(doc);
  doc = open();
  ASSERT_NE(doc, nullptr);
  expectChanged();
}

TEST_F(BackgroundsHost, AClosedDocumentAnswersNothing) {
  const std::uint64_t plan = handles.at("Plan");
  vhDestroyDocument(doc);
  // Keeps TearDown from destroying the document a second time.
  doc = nullptr;
  EXPECT_EQ(vhGetEntityData(nullptr, plan), nullptr);
}

}  // namespace
