// The legends as a host drives them, through the public headers only: the one-room example made
// by vhsample, a legend layout installed and updated, the labels of its four walls read back from
// the storey's DXF file through undo and redo, the legends' erase, a forced relabel, a kind
// switched off and on, save and reopen, the layer list's legend marks, and the records the host
// frees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "in_child.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_legends.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_preview.h"

namespace fs = std::filesystem;

namespace {

vhChar g_buffer[512];

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string utf8(const vhChar* text) {
  std::string s;
  for (; text && *text; ++text) s += static_cast<char>(*text);
  return s;
}

// A layout the host builds on its own heap, as a host does, so that freeing it shows what the
// engine kept.
struct HeapLayout {
  LegendLayoutData* data = nullptr;
  HeapLayout() {
    data = static_cast<LegendLayoutData*>(std::calloc(1, sizeof(LegendLayoutData)));
    static const char16_t font[] = u"Arial";
    auto* copy = static_cast<vhChar*>(std::malloc(sizeof font));
    std::memcpy(copy, font, sizeof font);
    data->labelFont = copy;
    data->labelTextHeight = 0.2;
    for (int k = 0; k < 10; ++k) {
      data->layers[k] = {k == 0 ? 0x000000FFu : 0u, 25, {}};
      data->tags[k] = {VH_TAG_CIRCLE, {}, 0.8, 0.2, 1, {}};
      data->contents[k] = {0, 1, 6, 1, 1, 1};
    }
    for (int k = 0; k < 7; ++k) data->kindOn[k] = 1;
  }
  ~HeapLayout() { release(); }
  // Scribbles over the record and frees it.
  void release() {
    if (!data) return;
    std::free(const_cast<vhChar*>(data->labelFont));
    std::memset(static_cast<void*>(data), 0xAB, sizeof(LegendLayoutData));
    std::free(data);
    data = nullptr;
  }
};

class LegendsHost : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhlegendshostXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    removeInTheChild(dir);
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, g_buffer));
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle open(const fs::path& dwg) {
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), catalogue.first(), nullptr, nullptr, g_buffer);
    EXPECT_NE(d, nullptr) << utf8(g_buffer);
    if (d) docs.push_back(d);
    return d;
  }
  vhDocHandle example(const char* name) {
    const fs::path dwg = dir / (std::string(name) + ".dwg");
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + VHCAD_LEVEL_EXAMPLES + "/" + name +
                                ".txt " + dwg.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return open(dwg);
  }
  // A drawing vhsample makes of the description.
  vhDocHandle openText(const std::string& name, const std::string& text) {
    const fs::path txt = dir / (name + ".txt"), dwg = dir / (name + ".dwg");
    std::ofstream(txt) << text;
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + txt.string() + " " + dwg.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return open(dwg);
  }
  void close(vhDocHandle d) {
    vhDestroyDocument(d);
    std::erase(docs, d);
  }
  // The entities of the storey's DXF file by type ("MULTILEADER" ...), and its symbol names.
  std::map<std::string, int> dxfTypes(vhDocHandle d, std::vector<std::string>* layers = nullptr,
                                      std::vector<std::string>* texts = nullptr,
                                      std::vector<std::vector<std::string>>* tables = nullptr) {
    const fs::path out = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(out);
    EXPECT_TRUE(vhExportDxf(d, u16(out.string()).c_str(), g_buffer)) << utf8(g_buffer);
    return readDxf(out / "L0.dxf", layers, texts, tables);
  }
  // The entities by type of a DXF file, its layer names and its MTEXT contents.
  // With tables, the cell texts of each ACAD_TABLE in row order.
  static std::map<std::string, int> readDxf(const fs::path& file, std::vector<std::string>* layers = nullptr,
                                            std::vector<std::string>* texts = nullptr,
                                            std::vector<std::vector<std::string>>* tables = nullptr) {
    std::map<std::string, int> types;
    std::ifstream in(file);
    std::string code, value, previousValue;
    bool inEntities = false, inLayers = false;
    while (std::getline(in, code) && std::getline(in, value)) {
      if (!value.empty() && value.back() == '\r') value.pop_back();
      const int c = std::atoi(code.c_str());
      if (c == 2 && previousValue == "SECTION") inEntities = value == "ENTITIES";
      if (c == 2 && previousValue == "TABLE") inLayers = value == "LAYER";
      if (c == 0 && inEntities) ++types[value];
      if (c == 1 && inEntities && texts && previousValue == "MTEXT") texts->push_back(value);
      if (c == 0 && inEntities && tables && value == "ACAD_TABLE") tables->emplace_back();
      if (c == 1 && inEntities && tables && previousValue == "ACAD_TABLE") tables->back().push_back(value);
      if (c == 2 && inLayers && layers && previousValue == "LAYER") layers->push_back(value);
      if (c == 0 && value == "ENDTAB") inLayers = false;
      previousValue = c == 0 ? value : previousValue;
    }
    return types;
  }
  int labels(vhDocHandle d) { return dxfTypes(d)["MULTILEADER"]; }
  std::vector<std::vector<std::string>> tableCells(vhDocHandle d, std::vector<LegendTableEntry> entries);

  fs::path dir;
  std::vector<vhDocHandle> docs;
  int exports = 0;
  HostCatalogue catalogue;
};

TEST_F(LegendsHost, WallLabelsGoWithUndoAndRedoAndSurviveSaveAndReopen) {
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(labels(d), 0);
  HeapLayout layout;
  vhLegendLayoutUpdate(d, layout.data, 0, 0);
  EXPECT_EQ(labels(d), 4);
  vhUndo(d);
  EXPECT_EQ(labels(d), 0);
  vhRedo(d);
  EXPECT_EQ(labels(d), 4);
  const fs::path saved = dir / "saved.dwg";
  ASSERT_TRUE(vhSaveDB(d, u16(saved.string()).c_str(), g_buffer)) << utf8(g_buffer);
  close(d);
  vhDocHandle again = open(saved);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(labels(again), 4);
  // The reopened labels are tied to their walls: a forced update relabels them in place, one each.
  vhLegendLayoutUpdate(again, layout.data, 0, 1);
  EXPECT_EQ(labels(again), 4);
}

TEST_F(LegendsHost, ErasedLabelsStayAwayUntilForcedAndAKindSwitchesOffAndOn) {
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  // The storey made current, as the host does before it works on it.
  vhEntityData* levels = vhGetLevelsList(d);
  ASSERT_NE(levels, nullptr);
  vhSetCurrLevel(d, levels->handle);
  for (vhEntityData* r = levels; r;) {
    vhEntityData* next = r->next;
    FreeUnmanagedItemMemory(r);
    r = next;
  }
  HeapLayout layout;
  vhLegendLayoutUpdate(d, layout.data, 1, 0);
  ASSERT_EQ(labels(d), 4);
  vhDeleteLayoutEntities(d);
  EXPECT_EQ(labels(d), 0);
  vhLegendLayoutUpdate(d, layout.data, 1, 0);
  EXPECT_EQ(labels(d), 0);
  vhLegendLayoutUpdate(d, layout.data, 1, 1);
  EXPECT_EQ(labels(d), 4);
  layout.data->kindOn[VH_LEGEND_WALL] = 0;
  vhLegendLayoutUpdate(d, layout.data, 0, 0);
  EXPECT_EQ(labels(d), 0);
  layout.data->kindOn[VH_LEGEND_WALL] = 1;
  vhLegendLayoutUpdate(d, layout.data, 0, 0);
  EXPECT_EQ(labels(d), 4);
}

TEST_F(LegendsHost, TheCopyServesTheExportAfterTheHostFreedItsRecord) {
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  {
    HeapLayout layout;
    vhLegendLayoutInit(d, layout.data);
  }
  std::vector<std::string> layers;
  dxfTypes(d, &layers);
  for (const char* name : {"VhLayout-0", "VhLayout-6", "VhLayout-Tables"})
    EXPECT_NE(std::find(layers.begin(), layers.end(), name), layers.end()) << name;
  // Without a copy nothing of the legends is written.
  vhLegendLayoutInit(d, nullptr);
  std::vector<std::string> none;
  dxfTypes(d, &none);
  EXPECT_EQ(std::find(none.begin(), none.end(), "VhLayout-0"), none.end());
  // Null documents and a null update record change nothing.
  vhLegendLayoutInit(nullptr, nullptr);
  vhLegendLayoutUpdate(nullptr, nullptr, 0, 0);
  vhLegendLayoutUpdate(d, nullptr, 0, 1);
  EXPECT_EQ(labels(d), 0);
}

TEST_F(LegendsHost, TheLayerListMarksTheLegendLayers) {
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  HeapLayout layout;
  vhLegendLayoutUpdate(d, layout.data, 0, 0);
  std::map<std::string, vhLayerData> byName;
  for (vhLayerData* layer = vhGetLayersList(d); layer;) {
    vhLayerData* next = layer->next;
    byName[utf8(layer->name)] = *layer;
    FreeUnmanagedMemory(layer);
    layer = next;
  }
  for (int k = 0; k < 7; ++k) {
    const std::string name = "VhLayout-" + std::to_string(k);
    ASSERT_TRUE(byName.count(name)) << name;
    EXPECT_EQ(byName[name].legendLayout, 1) << name;
  }
  ASSERT_TRUE(byName.count("VhLayout-Tables"));
  EXPECT_EQ(byName["VhLayout-Tables"].legendLayout, 1);
  EXPECT_EQ(byName["VhLayout-0"].color & 0xFFFFFFu, 0x0000FFu);  // red
  EXPECT_EQ(byName["0"].legendLayout, 0);
}

TEST_F(LegendsHost, AThermalPackageIsFreedWithItsLayers) {
  auto* package = static_cast<vhEntityData*>(CallocUnmanagedMemory(sizeof(vhEntityData)));
  package->kind = VH_KIND_IFC_THERMAL_PACKAGE;
  package->payload = CallocUnmanagedMemory(VH_PAYLOAD_IFC_THERMAL_PACKAGE);
  vhEntityData* chain = nullptr;
  for (int i = 0; i < 3; ++i) {
    auto* layer = static_cast<vhEntityData*>(CallocUnmanagedMemory(sizeof(vhEntityData)));
    layer->kind = VH_KIND_IFC_STRUCTURE_QUERY;
    layer->payload = CallocUnmanagedMemory(VH_PAYLOAD_IFC_STRUCTURE_QUERY);
    layer->next = chain;
    chain = layer;
  }
  std::memcpy(static_cast<char*>(package->payload) + 520, &chain, sizeof chain);
  FreeUnmanagedItemMemory(package);  // the leak checker sees what stays
}

TEST_F(LegendsHost, RoomLabelsFollowTheCopyAfterTheHostFreedItsRecord) {
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  // Without a layout: the default lines (room, net area, net volume for a bounded room).
  std::vector<std::string> texts;
  dxfTypes(d, nullptr, &texts);
  const auto lines = [](const std::vector<std::string>& all) {
    for (const std::string& t : all)
      if (t.find("1 - ") != std::string::npos) {
        int n = 1;
        for (std::size_t at = t.find("\\P"); at != std::string::npos; at = t.find("\\P", at + 2)) ++n;
        return n;
      }
    return 0;
  };
  EXPECT_EQ(lines(texts), 3);
  {
    HeapLayout layout;
    static std::uint8_t codes[] = {9};
    auto* own = static_cast<std::uint8_t*>(std::malloc(1));
    own[0] = codes[0];
    layout.data->roomLabelCount = 1;
    layout.data->roomLabelCodes = own;
    vhLegendLayoutInit(d, layout.data);
    own[0] = 14;
    std::free(own);
  }
  texts.clear();
  dxfTypes(d, nullptr, &texts);
  EXPECT_EQ(lines(texts), 1);
}

// The storey's legend tables after an update with these entries (entry 0 stays empty), as the
// cell texts of each table in the storey's DXF file, row by row.
std::vector<std::vector<std::string>> LegendsHost::tableCells(vhDocHandle d, std::vector<LegendTableEntry> entries) {
  entries.insert(entries.begin(), LegendTableEntry{});
  HeapLayout layout;
  std::vector<std::uint8_t> noFlags(entries.size(), 0);
  std::vector<LegendRowFormat> formats(entries.size(), LegendRowFormat{});
  for (LegendRowFormat& f : formats) f.textHeight = 0.2;
  layout.data->tableCount = static_cast<std::int32_t>(entries.size());
  layout.data->tables = entries.data();
  layout.data->tableFont = u"Arial";
  layout.data->tableShowsHeader = layout.data->tableIncludesExcluded = noFlags.data();
  layout.data->titleFormats = layout.data->headerFormats = layout.data->dataFormats = formats.data();
  vhLegendLayoutUpdate(d, layout.data, 0, 1);
  // The engine keeps its own copy: the release scribbles over the record only.
  layout.data->tables = nullptr;
  layout.data->tableFont = nullptr;
  layout.data->tableShowsHeader = layout.data->tableIncludesExcluded = nullptr;
  layout.data->titleFormats = layout.data->headerFormats = layout.data->dataFormats = nullptr;
  std::vector<std::vector<std::string>> cells;
  dxfTypes(d, nullptr, nullptr, &cells);
  return cells;
}

// A storey with rooms, a gable roof with two skylights and a dormer, a flat roof with a saw-tooth
// roof, a room beside them: the structures table lists the roofs, their guests' walls and glazings
// by size, the rooms' floors (of the parts where a room has them) and the ceiling of the room with
// a flat ceiling (those under the roof have none).
TEST_F(LegendsHost, TablesListTheRoofsAndTheirGuests) {
  catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"brick");
  catalogue.add(5, 2, 205).opaque(0.3).layer(0.3, u"floor");
  catalogue.add(6, 3, 306).opaque(0.3).layer(0.3, u"ceiling");
  for (int n : {2, 3, 4, 11, 12, 13, 14}) catalogue.add(n, 4, 400 + n).opaque(0.3).layer(0.3, u"roof");
  catalogue.add(13, 1, 113).opaque(0.3).layer(0.3, u"tooth end");
  catalogue.add(7, 6, 607).transparent(1.0, 1.0);
  catalogue.add(8, 6, 608).transparent(1.2, 0.8);
  const std::string storey =
      "level L0 elevation 0 height 3.0 ceiling 0.3 floor-structure 5 ceiling-structure 6\n"
      "wall W1 0 0 12 0 structure 1\nwall W2 12 0 12 8 structure 1\nwall W3 12 8 0 8 structure 1\n"
      "wall W4 0 8 0 0 structure 1\nwall W5 4 0 4 8 structure 1\n"
      "room R1 2 4 number 1 floor-split 0 4 4 4 floor-parts on\nroom R2 8 4 number 2\n"
      "wall W6 14 0 18 0 structure 1\nwall W7 18 0 18 4 structure 1\nwall W8 18 4 14 4 structure 1\n"
      "wall W9 14 4 14 0 structure 1\nroom R3 16 2 number 3\n"
      "roof RH elevation 3.0\n"
      "edge -0.15 -0.15 30 structure 2 thickness 0.3\nedge 12.15 -0.15 0 structure 2 thickness 0.3\n"
      "edge 12.15 8.15 30 structure 3 thickness 0.3\nedge -0.15 8.15 0 structure 3 thickness 0.3\n"
      "skylight SK1 6 2 RH width 1 length 1 structure 7 own-width own-length\n"
      "skylight SK2 10 2 RH width 0.8 length 1.2 structure 7 own-width own-length\n"
      "dormer D1 2 0.5 RH width 2.4 front-height 1.0 pitch 40 roof-structure 2 roof-thickness 0.3 wall-structure 1 "
      "wall-thickness 0.3 window 1.2 0.8 0.1 window-structure 8\n"
      "roof RF elevation 3.0\n"
      "edge 20 -3 0 structure 4 thickness 0.3\nedge 40 -3 0 structure 4 thickness 0.3\n"
      "edge 40 5 0 structure 4 thickness 0.3\nedge 20 5 0 structure 4 thickness 0.3\n"
      "sawtooth ST1 22 -2 RF direction 1 0 teeth 3 tooth 4 1 6 faces 30 60 thickness 0.3 0.3 0.3 0.3 "
      "structures 11 12 13 14 windows1 2 1.0 0.8 window-structures 8 8\n";
  vhDocHandle d = openText("roofs-tables", storey);
  ASSERT_NE(d, nullptr);
  std::uint8_t columns[] = {1, 5};
  const auto cells = tableCells(d, {{u"Structures", 0x2 | 0x4 | 0x8 | 0x80 | 0x200 | 0x400, 2, columns}});
  ASSERT_EQ(cells.size(), 1u);
  // Title row (merged over both columns), then a row per structure and size: walls, floors, roofs,
  // glazings, each by code, the sizes ascending. The skylights' glazing is not a curtain wall: its
  // length is the catalogue's.
  const std::vector<std::string> expected{
      "Structures", "", "101M", "", "113M", "", "205P", "", "306S", "", "402S", "", "403S", "", "404S", "", "411S", "",
      "412S", "", "413S", "", "414S", "", "607W", "80 x 100", "607W", "100 x 100", "608W", "100 x 80",
      "608W", "120 x 80"};
  EXPECT_EQ(cells[0], expected);
}

// A table entry whose count names columns the host gave no list for has no columns: the update,
// the engine's kept copy and the storey's export go on with the other tables.
TEST_F(LegendsHost, ATableEntryWithoutItsColumnListHasNoColumns) {
  inChild([this] {
    vhDocHandle d = example("one-room");
    ASSERT_NE(d, nullptr);
    std::uint8_t columns[] = {10};
    const auto cells = tableCells(d, {{u"Rooms", 0x1, 1, columns}, {u"Without", 0x1, 3, nullptr}});
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].front(), "Rooms");
    // Updated again (the copy replaced) and exported once more.
    EXPECT_EQ(tableCells(d, {{u"Without", 0x2, 3, nullptr}}).size(), 0u);
  });
}

// A room group over two storeys is one row of each storey's rooms table, in place of its room
// (rows by zone, then by room or group number).
TEST_F(LegendsHost, ARoomGroupIsOneRowOfTheRoomsTable) {
  catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"brick");
  // The storeys' floors and ceilings are of structure 0.
  catalogue.add(0, 2, 201).opaque(0.3).layer(0.3, u"floor");
  catalogue.add(0, 3, 301).opaque(0.3).layer(0.3, u"ceiling");
  vhDocHandle d = example("hall");
  ASSERT_NE(d, nullptr);
  std::uint8_t columns[] = {10};
  const auto cells = tableCells(d, {{u"Rooms", 0x1, 1, columns}});
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"Rooms", "2 - Office", "4 - Hall"}));
}

TEST_F(LegendsHost, PreviewsAreSavedWithTheirSamples) {
  void* preview = vhSimpleDocument_Create(nullptr, g_buffer);
  ASSERT_NE(preview, nullptr) << utf8(g_buffer);
  HeapLayout layout;
  const char16_t* texts[20] = {u"Code", u"U", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               u"12M", u"0.350 W/m²K"};
  ASSERT_TRUE(vhSimpleDocument_PreviewLegendLabel(preview, layout.data, 0, texts));
  ASSERT_TRUE(vhSimpleDocument_PreviewLegendLabel(preview, layout.data, 3, texts));
  const fs::path label = dir / "label.dxf";
  ASSERT_TRUE(vhSimpleDocument_Save(preview, 1, 33, u16(label.string()).c_str(), g_buffer)) << utf8(g_buffer);
  std::map<std::string, int> types = readDxf(label);
  EXPECT_EQ(types["MULTILEADER"], 1);
  EXPECT_EQ(types["INSERT"], 2);  // the scale bar and the reference mark
  std::ifstream in(label);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("_SCALE"), std::string::npos);
  EXPECT_NE(all.find("_REFERENCE"), std::string::npos);
  // A record without tables previews no table; null records and documents answer false.
  const char16_t* table[13] = {u"Walls", u"Code", u"U", nullptr, nullptr, nullptr, nullptr, u"12M", u"0.35"};
  EXPECT_FALSE(vhSimpleDocument_PreviewLegendTable(preview, layout.data, 1, table));
  EXPECT_FALSE(vhSimpleDocument_PreviewLegendLabel(preview, nullptr, 0, texts));
  EXPECT_FALSE(vhSimpleDocument_PreviewLegendLabel(nullptr, layout.data, 0, texts));
  vhSimpleDocument_Destroy(preview);
}

}  // namespace
