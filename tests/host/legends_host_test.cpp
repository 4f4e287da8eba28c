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
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, g_buffer));
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle open(const fs::path& dwg) {
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), nullptr, nullptr, nullptr, g_buffer);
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
  void close(vhDocHandle d) {
    vhDestroyDocument(d);
    std::erase(docs, d);
  }
  // The entities of the storey's DXF file by type ("MULTILEADER" ...), and its symbol names.
  std::map<std::string, int> dxfTypes(vhDocHandle d, std::vector<std::string>* layers = nullptr,
                                      std::vector<std::string>* texts = nullptr) {
    const fs::path out = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(out);
    EXPECT_TRUE(vhExportDxf(d, u16(out.string()).c_str(), g_buffer)) << utf8(g_buffer);
    return readDxf(out / "L0.dxf", layers, texts);
  }
  // The entities by type of a DXF file, its layer names and its MTEXT contents.
  static std::map<std::string, int> readDxf(const fs::path& file, std::vector<std::string>* layers = nullptr,
                                            std::vector<std::string>* texts = nullptr) {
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
      if (c == 2 && inLayers && layers && previousValue == "LAYER") layers->push_back(value);
      if (c == 0 && value == "ENDTAB") inLayers = false;
      previousValue = c == 0 ? value : previousValue;
    }
    return types;
  }
  int labels(vhDocHandle d) { return dxfTypes(d)["MULTILEADER"]; }

  fs::path dir;
  std::vector<vhDocHandle> docs;
  int exports = 0;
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
