// The walls sample storey as a host drives it, through the public headers only: vhsample writes
// the drawing, the host opens it with the catalogue and the energy layers (options byte 8 = 1),
// reads the record of every wall and bridge, modifies a wall (decoded codes, bounded texts) with
// undo and redo, and saves and reopens it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "catalogue_records.h"
#include "dxf_entities.h"
#include "host_texts.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace {
namespace fs = std::filesystem;

extern "C" void translate(const vhChar* key, vhChar* text) {
  // Built on the first call and kept for later ones, so the callback needs no set-up before the
  // engine starts.
  static const HostTextTable texts = {{u"strVhCadErrUndefinedError", u"Undefined error"}};
  copyHostText(texts, key, text);
}

// The catalogue of examples/elements/catalogue.txt as far as the sample uses it.
HostCatalogue sampleCatalogue() {
  HostCatalogue c;
  c.add(1, 1, 101).opaque(0.3).layer(0.3, u"core");
  c.add(9, 1, 109).opaque(0.3).layer(0.3, u"core");
  // Applies to the record added last, number 9, so it must stay directly behind that add; further
  // down it would change the type of another record.
  c.records.back().type = 5;
  c.add(4, 9, 904).transparent(1.2, 1.0);
  // The third number follows from the first: 6 gives 706, 61 gives 761. The tests meet 61 to 64 as
  // junction defaults, 66 as W5's own bridge, 6 on B1 and 17 on B2.
  for (int n : {6, 16, 17, 61, 62, 63, 64, 66}) c.add(n, 7, 700 + n);
  return c;
}

// Frees a whole chain, not just its first record. The link is read before the free because it lies
// in the memory being released.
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

// Stops at the first zero or after the given number of units, whichever comes first, so a field
// without a terminator is still read within its bounds.
std::u16string text(const vhChar* field, std::size_t units) {
  std::u16string t;
  for (std::size_t i = 0; i < units && field[i]; ++i) t += field[i];
  return t;
}

// Gives each test its own folder, a freshly written drawing and a running engine with the document
// open. The engine must start before the document is opened, and the document must go before the
// engine ends.
class WallsHost : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vhwallsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    drawing = dir / "walls.dwg";
    const std::string command = std::string(VHSAMPLE) + " walls " + drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream names(dir / "walls.names.txt");
    std::string name;
    std::uint64_t handle = 0;
    while (names >> name >> handle) handles[name] = handle;
    // Six walls, two bridges and the storey L0 make nine. The map merges equal names, so a
    // repeated name fails here as well as a missing one.
    ASSERT_EQ(handles.size(), 9u);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
    doc = open();
    ASSERT_NE(doc, nullptr) << std::string(buffer, buffer + 40);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped early or a reopening failed; doc is null then.
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle open() {
    vhDocOptions options{};
    options.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
    const std::u16string p = u16(drawing.string());
    return vhCreateDoc(p.c_str(), catalogue.first(), nullptr, &options, buffer);
  }
  Record record(const char* name) { return Record(vhGetEntityData(doc, handles.at(name))); }
  // Returns a copy, which stays valid after the record is freed. A missing record or another kind
  // fails the test and gives a zeroed wall, so a foreign payload is never read as a wall.
  vhWallData wall(const char* name) {
    Record r = record(name);
    EXPECT_TRUE(r && r->kind == VH_KIND_WALL) << name;
    return r && r->kind == VH_KIND_WALL ? *static_cast<vhWallData*>(r->payload) : vhWallData{};
  }

  fs::path dir, drawing;
  std::map<std::string, std::uint64_t> handles;
  // Built before SetUp opens the document and destroyed after TearDown, so the records passed to
  // the engine outlive every document opened with them.
  HostCatalogue catalogue = sampleCatalogue();
  vhChar buffer[256] = {};
  vhDocHandle doc = nullptr;
};

TEST_F(WallsHost, RecordsOfEveryWallAndBridge) {
  for (const char* name : {"W1", "W2", "W3", "W4", "W5", "W6"}) {
    SCOPED_TRACE(name);
    Record r = record(name);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, VH_KIND_WALL);
    EXPECT_EQ(text(r->name, VH_ENTITY_NAME_UNITS), u16(name));
    // A wall names its storey here, whereas a level record repeats its own handle.
    EXPECT_EQ(r->secondHandle, handles.at("L0"));
    const auto& w = *static_cast<vhWallData*>(r->payload);
    EXPECT_EQ(w.locationLine, 1);
    EXPECT_DOUBLE_EQ(w.width, 0.3);
    EXPECT_DOUBLE_EQ(w.height, 3.0);  // the storey's 2.7 and its 0.3 ceiling
  }
  const vhWallData w1 = wall("W1");
  EXPECT_DOUBLE_EQ(w1.length, 6.0);
  EXPECT_EQ(w1.structure, 1);
  EXPECT_DOUBLE_EQ(w1.value112, 1.5);
  EXPECT_EQ(w1.value120, 7);
  EXPECT_EQ(w1.value124, 8);
  EXPECT_EQ(w1.value128, 9);
  EXPECT_EQ(w1.side1Structure, 1);
  EXPECT_EQ(w1.side2Structure, 9);
  // The accented letter, the ampersand and the angle brackets would show a loss in the text's
  // encoding or escaping.
  EXPECT_EQ(text(w1.text1, VH_NAME_UNITS), u"Fa\u00e7ade & <Nord>");
  EXPECT_EQ(w1.value656, 4);
  EXPECT_DOUBLE_EQ(w1.value664, 2.25);
  EXPECT_EQ(text(w1.text2, VH_WALL_TEXT2_UNITS), u"N1");
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(w1.junctions[j].ownBridge, 0);
    // W1 has no bridge of its own, so junction index 0 gives 61 and index 3 gives 64. W5 below
    // sets its own at index 0 and reads 66 there, while index 1 still falls back to 62.
    EXPECT_EQ(w1.junctions[j].bridgeStructure, 61 + j) << "the storey's default of junction " << j + 1;
  }
  const vhWallData w5 = wall("W5");
  EXPECT_EQ(w5.wallType, 1);
  EXPECT_DOUBLE_EQ(w5.startHeight, 2.0);
  EXPECT_DOUBLE_EQ(w5.endHeight, 3.0);
  EXPECT_EQ(w5.structure2, 9);
  EXPECT_DOUBLE_EQ(w5.thickness2, 0.3);
  EXPECT_EQ(w5.junctions[0].ownBridge, 1);
  EXPECT_EQ(w5.junctions[0].bridgeStructure, 66);
  EXPECT_EQ(w5.junctions[1].bridgeStructure, 62);
  const vhWallData w6 = wall("W6");
  EXPECT_EQ(w6.wallType, 2);
  EXPECT_EQ(w6.structure, 4);

  Record b1 = record("B1"), b2 = record("B2");
  ASSERT_TRUE(b1 && b2);
  ASSERT_EQ(b1->kind, VH_KIND_THERMAL_BRIDGE);
  const auto& d1 = *static_cast<vhThermalBridgeData*>(b1->payload);
  EXPECT_EQ(d1.structure, 6);
  EXPECT_EQ(d1.joinsSlopedWall, 0);
  EXPECT_EQ(d1.leftWallHandle, handles.at("W1"));
  EXPECT_EQ(d1.rightWallHandle, handles.at("W4"));
  const auto& d2 = *static_cast<vhThermalBridgeData*>(b2->payload);
  EXPECT_EQ(d2.joinsSlopedWall, 1);  // on the sloped-top W5: its second number counts
  EXPECT_EQ(d2.structure2, 17);
  // B2 stands on a single wall, so both sides name W5.
  EXPECT_EQ(d2.leftWallHandle, handles.at("W5"));
  EXPECT_EQ(d2.rightWallHandle, handles.at("W5"));
}

TEST_F(WallsHost, ModifyUndoRedoSaveAndReopen) {
  Record r = record("W2");
  ASSERT_TRUE(r);
  auto& w = *static_cast<vhWallData*>(r->payload);
  // Copied before the edit, because w refers into the record that is handed over below.
  const vhWallData before = w;
  w.locationLine = 7;  // not a location-line code: the centre line
  w.wallType = 9;      // not a wall type: an ordinary wall
  w.value112 = 4.75;
  w.side1Structure = 9;
  for (vhChar& c : w.text1) c = u'x';  // no terminator in the field
  for (vhChar& c : w.text2) c = u'y';
  // release gives the record up to the engine; with get, the deleter would free it a second time.
  // Neither r nor w may be used after this.
  vhModifyEntity(doc, r.release(), 3);
  // Checked after the edit, after the redo and after reopening, so all three must give the same
  // decoded values.
  const auto expectModified = [&](const vhWallData& got) {
    EXPECT_EQ(got.locationLine, 1);
    EXPECT_EQ(got.wallType, 0);
    EXPECT_DOUBLE_EQ(got.value112, 4.75);
    EXPECT_EQ(got.side1Structure, 9);
    // The field was filled to its last unit; one x fewer comes back because the last unit holds
    // the terminator.
    EXPECT_EQ(text(got.text1, VH_NAME_UNITS), std::u16string(VH_NAME_UNITS - 1, u'x'));
    EXPECT_EQ(text(got.text2, VH_WALL_TEXT2_UNITS), std::u16string(VH_WALL_TEXT2_UNITS - 1, u'y'));
    EXPECT_DOUBLE_EQ(got.length, 4.0);
  };
  expectModified(wall("W2"));
  vhUndo(doc);
  const vhWallData undone = wall("W2");
  EXPECT_DOUBLE_EQ(undone.value112, before.value112);
  EXPECT_EQ(undone.side1Structure, before.side1Structure);
  EXPECT_EQ(text(undone.text1, VH_NAME_UNITS), u"");
  vhRedo(doc);
  expectModified(wall("W2"));

  // Saved over the file that open() reads, so the reopening below sees the edit. The names map
  // still serves, which also shows that the handles survive the save.
  ASSERT_TRUE(vhSaveDB(doc, u16(drawing.string()).c_str(), buffer));
  const vhWallData w1 = wall("W1");
  vhDestroyDocument(doc);
  doc = open();
  ASSERT_NE(doc, nullptr);
  expectModified(wall("W2"));
  const vhWallData again = wall("W1");
  EXPECT_EQ(text(again.text1, VH_NAME_UNITS), text(w1.text1, VH_NAME_UNITS));
  // Compares raw bytes, so units behind a text's terminator and any padding must match too, not
  // only the visible values.
  EXPECT_EQ(std::memcmp(&again, &w1, sizeof w1), 0) << "every field of W1 kept";
}

// The storey's DXF file holds each bridge once, though both of B1's walls list it: one outline and
// one solid hatch per bridge, B1 the square where the two wall strips cross, B2 its 0.3 square on
// W5.
TEST_F(WallsHost, EachBridgeIsWrittenOnceIntoItsStoreysDxfFile) {
  const fs::path out = dir / "dxf";
  fs::create_directories(out);
  ASSERT_TRUE(vhExportDxf(doc, u16(out.string()).c_str(), buffer));
  const std::vector<DxfEntity> all = readDxfEntities((out / "L0.dxf").string());
  const auto outlines = dxfEntitiesOn(all, "LWPOLYLINE", "VhThermalBridgeLayerName");
  const auto hatches = dxfEntitiesOn(all, "HATCH", "VhThermalBridgeLayerName");
  // B1 written once for W1 and again for W4 would make at least three.
  ASSERT_EQ(outlines.size(), 2u);
  ASSERT_EQ(hatches.size(), 2u);
  for (const DxfEntity& h : hatches) EXPECT_EQ(h.name, "SOLID");
  std::vector<std::vector<double>> boxes;
  for (const DxfEntity& e : outlines) boxes.push_back(dxfBox(e));
  // Sorted by the first coordinate, so the order of the entities in the file does not matter.
  std::sort(boxes.begin(), boxes.end());
  // Walls 0.3 wide reach 0.15 to each side of their centre line: B1 around (0, 0) spans -0.15 to
  // 0.15, B2 around (10, 0) spans 9.85 to 10.15 in x.
  const std::vector<std::vector<double>> expected = {{-0.15, -0.15, 0.15, 0.15}, {9.85, -0.15, 10.15, 0.15}};
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(boxes[i][j], expected[i][j], 1e-9) << "bridge " << i << " side " << j;
}

}  // namespace
