// The building document as a host drives it, through the public headers only: creation with the
// catalogues and options, the element layers, the structure colours across saves, the
// architecture settings functions, view modes and every null-handle answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "host_texts.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_building_data.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_legends.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_preview.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

namespace {
namespace fs = std::filesystem;

// The table is a function-local static, built on the first call. The engine calls translate with
// only a key and an output text, so the texts must be reachable without a context argument. The
// tests compare whole messages: "vhCreateDoc: " joined to "Engine not initialised" is one expected
// string, so changing a text here changes expectations below.
const HostTextTable& hostTexts() {
  static const HostTextTable texts = {
      {u"strVhCreateDoc", u"vhCreateDoc: "},
      {u"strVhCadErrVhCadEngineNotInitializes", u"Engine not initialised"},
      {u"strVhCadErrThermStructsLoadingFailed", u"Thermal structures not loaded"},
      {u"strVhCadErrUndefinedError", u"Undefined error"}};
  return texts;
}

extern "C" void translate(const vhChar* key, vhChar* text) { copyHostText(hostTexts(), key, text); }


// Holds copies of a layer's colours, because layers() frees each engine record as soon as it has
// read it.
struct LayerSeen {
  uint32_t color, default1, default2;
};

// Gives each test its own temporary directory and a running engine. Handles made through create()
// are remembered in docs, and whatever a test has not destroyed by its end is destroyed in
// TearDown. All calls share one message buffer, so error() is meaningful only right after the call
// that failed.
class BuildingHost : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vhbuildXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
  }
  // The order matters: documents go while the engine still runs, then the engine, then the
  // directory holding their drawings. GoogleTest also runs this after a failed ASSERT in a test
  // body, so an early return there does not leave documents open.
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }

  std::u16string path(const char* name) const { return u16((dir / name).string()); }
  // A null catalogue is passed on as a null first record. Only a successful creation is
  // remembered, so a refused one leaves nothing for TearDown to destroy.
  vhDocHandle create(const std::u16string& p, HostCatalogue* catalogue, const vhDocOptions* options = nullptr) {
    vhDocHandle d = vhCreateDoc(p.c_str(), catalogue ? catalogue->first() : nullptr, nullptr, options, buffer);
    if (d) docs.push_back(d);
    return d;
  }
  // Takes the handle out of docs as well, otherwise TearDown would destroy the same document a
  // second time.
  void destroy(vhDocHandle d) {
    vhDestroyDocument(d);
    std::erase(docs, d);
  }
  // Copies the engine's linked list into a map by name and frees it record by record. The next
  // pointer has to be read before its record is freed. Names are narrowed unit by unit, which is
  // right only for ASCII layer names.
  std::map<std::string, LayerSeen> layers(vhDocHandle d) {
    std::map<std::string, LayerSeen> seen;
    vhLayerData* first = vhGetLayersList(d);
    for (vhLayerData* l = first; l;) {
      const std::u16string name(l->name);
      seen[std::string(name.begin(), name.end())] = {l->color, l->defaultColor1, l->defaultColor2};
      vhLayerData* next = l->next;
      FreeUnmanagedMemory(l);
      l = next;
    }
    return seen;
  }
  // Narrows the UTF-16 message unit by unit up to its terminator, so it reproduces ASCII texts
  // only.
  std::string error() const { return std::string(buffer, buffer + std::u16string(buffer).size()); }

  fs::path dir;
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  std::vector<vhDocHandle> docs;
};

// Packs a colour with red in the low byte and a full alpha byte on top: rgb(253, 238, 181) gives
// 0xFFB5EEFD.
constexpr uint32_t rgb(int r, int g, int b) { return 0xFF000000u | r | (g << 8) | (b << 16); }

}  // namespace

// Uses a plain TEST, since the fixture would keep an engine running. Initialising and terminating
// first registers the translate callback, and the first expected message shows that it is still
// consulted after termination. The preview's message is not in the host's table.
TEST(BuildingHostWithoutEngine, DocumentsAndPreviewsNeedTheEngine) {
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  EXPECT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
  vhTerminateCAD();
  EXPECT_EQ(vhCreateDoc(u"", nullptr, nullptr, nullptr, buffer), nullptr);
  EXPECT_EQ(std::u16string(buffer), u"vhCreateDoc: Engine not initialised");
  EXPECT_EQ(vhSimpleDocument_Create(u"", buffer), nullptr);
  EXPECT_EQ(std::u16string(buffer), u"VhSimpleDocument::vhCreateDocument: VhCadEngine not initialized!");
}

TEST_F(BuildingHost, LayersFollowTheOptions) {
  struct Case {
    uint8_t flags;
    std::size_t elementLayers;
    bool bridges, smallElements;
  } cases[] = {{0, 12, false, false}, {1, 18, true, false}, {3, 20, true, true}};
  for (const Case& c : cases) {
    vhDocOptions options{};
    options.layerFlags = c.flags;
    vhDocHandle d = create(u"", nullptr, &options);
    ASSERT_NE(d, nullptr) << error();
    const auto seen = layers(d);
    EXPECT_EQ(seen.size(), c.elementLayers + 1) << int(c.flags);  // and layer "0"
    EXPECT_EQ(seen.count("VhThermalBridgeLayerName"), c.bridges ? 1u : 0u);
    EXPECT_EQ(seen.count("VhSlitLayerName"), c.smallElements ? 1u : 0u);
    const LayerSeen walls = seen.at("VhWallsLayerName");
    EXPECT_EQ(walls.color, rgb(253, 238, 181));
    EXPECT_EQ(walls.default1, rgb(253, 238, 181));
    EXPECT_EQ(walls.default2, rgb(254, 235, 194));
    // Layer "0" is listed with the element layers but carries no default colour.
    EXPECT_EQ(seen.at("0").default1, 0u);
    destroy(d);
  }
  // Variant 1 from the options of a new drawing.
  vhDocOptions variant{};
  variant.layerColorVariant = 1;
  vhDocHandle d = create(u"", nullptr, &variant);
  ASSERT_NE(d, nullptr);
  // Under variant 1 the layer's own colour is the one reported as defaultColor2 in the loop above,
  // 254, 235, 194 for walls.
  EXPECT_EQ(layers(d).at("VhWallsLayerName").color, rgb(254, 235, 194));
  EXPECT_EQ(layers(d).at("VhDoorsLayerName").color, rgb(125, 101, 100));
}

TEST_F(BuildingHost, StructureColoursKeepAcrossSavesAndANewOneTakesTheNext) {
  HostCatalogue first;
  for (int n = 1; n <= 4; ++n) first.add(n, 1, n);
  const std::u16string drawing = path("colours.dwg");
  vhDocOptions options{};
  options.colorSchemeIndex = 1;  // the new drawing's settings take scheme 1
  vhDocHandle d = create(drawing, &first, &options);
  ASSERT_NE(d, nullptr) << error();
  // The first four wall colours of scheme 1, in the order the structures are listed. Creation
  // writes them back into the host's own records, which is where the loop reads them.
  const uint32_t expected[] = {0xC89FA696, 0xC890D4FF, 0xC88EC7A3, 0xC8496B80};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(first.records[n].color, expected[n]) << n;
    EXPECT_EQ(first.records[n].scheme1Color, expected[n]) << n;
  }
  // The scheme 0 colour is filled in as well, although the drawing uses scheme 1.
  EXPECT_EQ(first.records[0].scheme0Color, 0xC8FF0000u);
  // A new colour for structure 2, and scheme 0 for new structures, kept by the save.
  HostCatalogue update;
  update.add(2, 1, 2).color(0xC8123456);
  EXPECT_TRUE(vhUpdateThermStructures(d, update.first(), 0, buffer)) << error();
  // Index 0 was accepted just before and 2 is refused. The fifth structure's colour after
  // reopening shows that the refused call did not displace scheme 0.
  EXPECT_FALSE(vhUpdateThermStructures(d, update.first(), 2, buffer));
  EXPECT_EQ(error(), "UpdateThermStructures: the colour scheme index names no scheme");
  ASSERT_TRUE(vhSaveDB(d, drawing.c_str(), buffer)) << error();
  destroy(d);

  HostCatalogue again;
  for (int n = 1; n <= 5; ++n) again.add(n, 1, n);
  d = create(drawing, &again);
  ASSERT_NE(d, nullptr) << error();
  // Structure 1 keeps its scheme 1 colour although the settings moved to scheme 0 before the save:
  // a filed colour wins over the scheme now in force.
  EXPECT_EQ(again.records[0].color, expected[0]);
  EXPECT_EQ(again.records[1].color, 0xC8123456u);
  EXPECT_EQ(again.records[3].color, expected[3]);
  // The fifth takes the next of scheme 0's wall list: the filed cursor stood at 4.
  EXPECT_EQ(again.records[4].color, 0xC80EE6F1u);
}

TEST_F(BuildingHost, RefusedCataloguesLeaveNoDocument) {
  HostCatalogue looped;
  looped.add(1, 1, 1);
  looped.add(2, 1, 2);
  // The second record points back to the first, so following next would run 1, 2, 1, 2 without
  // end. Creation has to detect this and answer null.
  looped.records[1].next = &looped.records[0];
  EXPECT_EQ(create(u"", &looped), nullptr);
  EXPECT_EQ(error(), "vhCreateDoc: Thermal structures not loaded");
  HostCatalogue nan;
  nan.add(1, 1, 1).opaque(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(create(u"", &nan), nullptr);
  EXPECT_EQ(error(), "vhCreateDoc: Thermal structures not loaded");
}

TEST_F(BuildingHost, SettingsRoundTripAndSurviveTheSave) {
  const std::u16string drawing = path("settings.dwg");
  vhDocHandle d = create(drawing, nullptr);
  ASSERT_NE(d, nullptr) << error();
  const vhThermalColorMapData scale{0.3, 1.1, 20, {}};
  vhSetThermalColorMap(d, &scale);
  vhThermalColorMapData got = vhGetThermalColorMap(d);
  // The bounds come back in float precision. 0.3 has no exact float, so the value read is about
  // 0.300000012 and a comparison with the double 0.3 would fail.
  EXPECT_EQ(got.lowerBound, static_cast<double>(0.3f));
  EXPECT_EQ(got.upperBound, static_cast<double>(1.1f));
  EXPECT_EQ(got.stepCount, 20);
  // Not a number, no span, a falling span, no steps.
  const vhThermalColorMapData bad[] = {
      {std::nan(""), 1.0, 5, {}}, {1.0, 1.0, 5, {}}, {1.2, 0.4, 5, {}}, {0.1, 1.0, 0, {}}};
  for (const auto& b : bad) vhSetThermalColorMap(d, &b);
  // The bad maps carry 5 or 0 steps, so a count still at 20 proves that none of them replaced the
  // valid one.
  EXPECT_EQ(vhGetThermalColorMap(d).stepCount, 20);

  int32_t colour = 0x1234;
  EXPECT_FALSE(vhGetThermalBridgesViewColor(d, 7, &colour));
  // The odd start value shows that a refused kind leaves the caller's variable untouched.
  EXPECT_EQ(colour, 0x1234);
  EXPECT_TRUE(vhGetThermalBridgesViewColor(d, 9, &colour));
  EXPECT_EQ(static_cast<uint32_t>(colour), 0xC8808080u);
  EXPECT_TRUE(vhGetThermalBridgesViewColor(d, 2, &colour));
  EXPECT_EQ(static_cast<uint32_t>(colour), 0xC8C0C0C0u);

  // Class 7 is accepted and readable while the document is open; only the save and reopening below
  // lose it, whereas class 1 survives.
  vhSetAcColor(d, 7, 0x0A0B0C);
  vhSetAcColor(d, 1, 0x010203);
  EXPECT_TRUE(vhGetAcColor(d, 7, &colour));
  const vhAcDefJointsData joints{3, 4, 0.25, 0.5, 1, {}};
  vhSetAcDefJointsData(d, &joints);
  vhAcDefJointsData nanJoints = joints;
  // Despite the variable's name the value is infinity. The set must be ignored as a whole, which
  // shows after reopening when value1 is still 0.25.
  nanJoints.value1 = std::numeric_limits<double>::infinity();
  vhSetAcDefJointsData(d, &nanJoints);
  // 0x101 is 257, more than a byte can hold; it reads back as 1 after reopening.
  vhSetIntervColorMapSetts(d, 0x101);
  EXPECT_EQ(vhGetRoofSlopeWidthMethod(d), 1);
  vhSetRoofSlopeWidthMethod(d, 0);
  // 7 is no valid method and is ignored, so the 0 set just before stays. The 0 also differs from
  // the initial 1, so finding it after reopening proves that it was filed.
  vhSetRoofSlopeWidthMethod(d, 7);
  EXPECT_EQ(vhGetRoofSlopeWidthMethod(d), 0);
  vhSetRoomViewMode(d, 0x102);
  ASSERT_TRUE(vhSaveDB(d, drawing.c_str(), buffer)) << error();
  destroy(d);

  d = create(drawing, nullptr);
  ASSERT_NE(d, nullptr) << error();
  got = vhGetThermalColorMap(d);
  EXPECT_EQ(got.lowerBound, static_cast<double>(0.3f));
  EXPECT_EQ(got.stepCount, 20);
  EXPECT_FALSE(vhGetAcColor(d, 7, &colour));  // not one of the five AC classes: dropped
  EXPECT_TRUE(vhGetAcColor(d, 1, &colour));
  EXPECT_EQ(colour, 0x010203);
  vhAcDefJointsData back{};
  EXPECT_TRUE(vhGetAcDefJointsData(d, &back));
  EXPECT_EQ(back.code2, 4);
  EXPECT_EQ(back.value1, 0.25);
  EXPECT_EQ(back.flag, 1);
  // Starts at a value that is neither 0 nor 1, so the 1 checked below can only come from the
  // getter.
  uint8_t interv = 7;
  EXPECT_TRUE(vhGetIntervColorMapSetts(d, &interv));
  EXPECT_EQ(interv, 1);
  EXPECT_EQ(vhGetRoofSlopeWidthMethod(d), 0);
  // Getters answer false for a null out pointer instead of writing through it.
  EXPECT_FALSE(vhGetIntervColorMapSetts(d, nullptr));
  EXPECT_FALSE(vhGetAcColor(d, 1, nullptr));
  EXPECT_FALSE(vhGetAcDefJointsData(d, nullptr));
  EXPECT_FALSE(vhGetThermalBridgesViewColor(d, 9, nullptr));
}

TEST_F(BuildingHost, ViewModesPerViewport) {
  vhDocHandle d = create(u"", nullptr);
  ASSERT_NE(d, nullptr) << error();
  HWND window = vhwinCreateSurface(200, 150, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  vhViewData record{};
  record.hwnd = window;
  record.hdc = GetDC(window);
  // copy() adds no terminator. The record was zero-initialised and at most 255 units are copied,
  // so the name still ends in a zero.
  std::u16string(u"[VhMainWindow]").copy(record.name, 255);
  vhViewHandle view = vhAddView(d, record, 0, buffer);
  ASSERT_NE(view, nullptr) << error();
  EXPECT_EQ(vhGetViewMode(view), 1);
  vhSetViewMode(view, 5);
  EXPECT_EQ(vhGetViewMode(view), 5);
  vhSetViewMode(view, 300);  // does not fit the filed byte
  EXPECT_EQ(vhGetViewMode(view), 5);
  vhViewHandle closed = vhAddView(d, record, 0, buffer);
  ASSERT_NE(closed, nullptr) << error();
  vhDestroyView(closed);
  vhSetViewMode(closed, 2);  // a closed view: nothing, and no crash
  // 0xFFFF cannot be mistaken for a mode, since modes must fit in a byte.
  EXPECT_EQ(vhGetViewMode(closed), 0xFFFF);
  vhToggleAzimuthCtrl(view, 0x100);  // low byte 0: the north arrow is hidden, keeping its green
  EXPECT_EQ(static_cast<uint32_t>(vhAzimuthCtrlColor(view)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(vh3DOrbitCtrlColor(view)), 0xFF000000u);  // no orbit in a plan view
  vhDestroyView(view);
  DestroyWindow(window);
}

TEST_F(BuildingHost, AClosedBuildingsHandleAnswersLikeNull) {
  vhDocHandle d = create(u"", nullptr);
  ASSERT_NE(d, nullptr) << error();
  // Goes through the fixture's destroy(), so TearDown no longer holds the handle and the stale
  // calls below are the only ones made on it.
  destroy(d);
  // The handle names freed memory now: every building function must find it gone first.
  vhInitDB(d, 1, 2, 3);
  EXPECT_FALSE(vhUpdateThermStructures(d, nullptr, 0, buffer));
  EXPECT_EQ(vhGetThermalColorMap(d).stepCount, -1);
  uint8_t byte = 9;
  EXPECT_FALSE(vhGetIntervColorMapSetts(d, &byte));
  EXPECT_EQ(byte, 9);
  int32_t colour = 5;
  EXPECT_FALSE(vhGetAcColor(d, 1, &colour));
  EXPECT_EQ(colour, 5);
  EXPECT_EQ(vhGetShadowSettings(d), nullptr);
  EXPECT_EQ(vhGetLevelsList(d), nullptr);
  EXPECT_EQ(vhGetEntityData(d, 1), nullptr);
  EXPECT_FALSE(vhExeAddLevelCommand(d, nullptr));
  EXPECT_FALSE(vhExeMeasureCommand(d, 0));
  vhDestroyDocument(d);  // a second time: nothing is deleted twice
}

TEST_F(BuildingHost, NullHandlesAnswerTheirFailureValues) {
  EXPECT_FALSE(vhTestCAD());
  EXPECT_FALSE(vhExportIFC());
  vhInitDB(nullptr, 1, 2, 3);
  EXPECT_FALSE(vhUpdateThermStructures(nullptr, nullptr, 0, buffer));
  vhSetThermalColorMap(nullptr, nullptr);
  const vhThermalColorMapData none = vhGetThermalColorMap(nullptr);
  EXPECT_EQ(none.lowerBound, 0.0);
  EXPECT_EQ(none.upperBound, 0.0);
  // A step count of -1 marks the failure. The zero bounds alone would not, and a stored map has at
  // least one step because the setter refuses zero.
  EXPECT_EQ(none.stepCount, -1);
  uint8_t byte = 9;
  EXPECT_FALSE(vhGetIntervColorMapSetts(nullptr, &byte));
  EXPECT_EQ(byte, 9);
  vhSetIntervColorMapSetts(nullptr, 1);
  int32_t colour = 5;
  EXPECT_FALSE(vhGetThermalBridgesViewColor(nullptr, 1, &colour));
  EXPECT_FALSE(vhGetAcColor(nullptr, 1, &colour));
  EXPECT_EQ(colour, 5);
  vhSetAcColor(nullptr, 1, 1);
  vhAcDefJointsData joints{};
  EXPECT_FALSE(vhGetAcDefJointsData(nullptr, &joints));
  vhSetAcDefJointsData(nullptr, &joints);
  EXPECT_EQ(vhGetRoofSlopeWidthMethod(nullptr), 0);
  vhSetRoofSlopeWidthMethod(nullptr, 1);
  vhSetRoomViewMode(nullptr, 1);
  vhSetViewMode(nullptr, 1);
  EXPECT_EQ(vhGetViewMode(nullptr), 0xFFFF);
  // A plain document is no building: the building functions answer as for null.
  vhDocHandle plain = vhCreateDocBase(u"", buffer);
  ASSERT_NE(plain, nullptr);
  // This document was not made through create(), so it is handed to TearDown by hand.
  docs.push_back(plain);
  EXPECT_EQ(vhGetThermalColorMap(plain).stepCount, -1);
  EXPECT_FALSE(vhGetAcColor(plain, 1, &colour));
}

TEST_F(BuildingHost, LayerVariantAndSchemeIndexTakeOnlyValidValues) {
  // -1 leaves the drawing's variant alone; 1 is kept and colours the layers made on reopening.
  const struct {
    int32_t variant;
    uint32_t bridgeColour;
  } cases[] = {{-1, rgb(160, 81, 22)}, {1, rgb(227, 126, 51)}};
  for (const auto& c : cases) {
    const std::u16string drawing = path("variant.dwg");
    vhDocHandle d = create(drawing, nullptr);
    ASSERT_NE(d, nullptr) << error();
    ASSERT_TRUE(vhUpdateCadLayers(d, nullptr, c.variant, buffer)) << error();
    ASSERT_TRUE(vhSaveDB(d, drawing.c_str(), buffer)) << error();
    destroy(d);
    vhDocOptions energy{};
    energy.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
    d = create(drawing, nullptr, &energy);
    ASSERT_NE(d, nullptr) << error();
    EXPECT_EQ(layers(d).at("VhThermalBridgeLayerName").color, c.bridgeColour) << c.variant;
    destroy(d);
  }
  // A scheme index naming no scheme is not stored: the settings keep their own (scheme 1).
  vhDocOptions options{};
  options.colorSchemeIndex = 5;
  HostCatalogue walls;
  walls.add(1, 1, 1);
  ASSERT_NE(create(u"", &walls, &options), nullptr) << error();
  // This is the first wall colour of scheme 1, the same as expected[0] in the structure colour
  // test, so index 5 had no effect.
  EXPECT_EQ(walls.records[0].color, 0xC89FA696u);
}

namespace {
// The redraw callback takes no argument, so it can only count in a global. A test sets it to zero
// just before the call it measures.
int g_previewRedraws = 0;
extern "C" void previewRedraw() { ++g_previewRedraws; }

vhPreviewViewData previewRecord(HWND window) {
  vhPreviewViewData record{};
  record.hwnd = window;
  record.hdc = GetDC(window);
  record.backgroundColor = 0x00FFFFFF;
  record.redraw = &previewRedraw;
  return record;
}
}  // namespace

TEST_F(BuildingHost, PreviewShowsSavesAndGoesWithItsViews) {
  void* preview = vhSimpleDocument_Create(u"", buffer);
  ASSERT_NE(preview, nullptr) << error();
  HWND windows[2] = {vhwinCreateSurface(120, 80, nullptr, nullptr), vhwinCreateSurface(60, 40, nullptr, nullptr)};
  const vhPreviewRect rect{0, 0, 120, 80};
  void* views[2];
  for (int i = 0; i < 2; ++i) {
    const vhPreviewViewData record = previewRecord(windows[i]);
    views[i] = vhSimpleView_Create(preview, &record, &rect, buffer);
    ASSERT_NE(views[i], nullptr) << error();
  }
  const vhPreviewRect flat{0, 0, 0, 80};
  vhSimpleView_Resize(views[0], &flat);  // kept the old size, still resized and updated
  vhSimpleView_Update(views[0]);
  // Creating, resizing and updating the views may already have triggered redraws; resetting here
  // makes the next check count the zoom alone.
  g_previewRedraws = 0;
  vhSimpleView_ZoomExtents(views[1]);
  EXPECT_EQ(g_previewRedraws, 1);

  const std::u16string dwg = path("preview.dwg"), dxf = path("preview.dxf");
  ASSERT_TRUE(vhSimpleDocument_Save(preview, VH_SAVE_DWG, VH_FILE_VERSION_2010, dwg.c_str(), buffer)) << error();
  ASSERT_TRUE(vhSimpleDocument_Save(preview, VH_SAVE_DXF, VH_FILE_VERSION_2010, dxf.c_str(), buffer)) << error();
  const std::string dxfPath((dir / "preview.dxf").string());
  // An independent reader confirms the file: ezdxf must open it and report AC1024, the version
  // code of DXF 2010. The path is passed as an unquoted argument, which works because the
  // temporary directory's name contains no spaces.
  const std::string check = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                            "sys.exit(0 if d.dxfversion=='AC1024' else 1)\" " + dxfPath;
  EXPECT_EQ(std::system(check.c_str()), 0) << "ezdxf does not read the preview as DXF 2010";
  const auto size = fs::file_size(dxfPath);
  // preview.dxf is a regular file, so a path below it cannot be created and the save has to fail.
  // The unchanged file size afterwards shows that the failure did not touch the earlier export.
  const std::u16string inside = path("preview.dxf/inside.dxf");
  EXPECT_FALSE(vhSimpleDocument_Save(preview, VH_SAVE_DXF, VH_FILE_VERSION_2010, inside.c_str(), buffer));
  // rfind with start position 0 tests for a prefix only; the rest of the message is left open.
  EXPECT_EQ(error().rfind("VhSimpleDocument::vhSave: ", 0), 0u) << error();
  EXPECT_EQ(fs::file_size(dxfPath), size);

  // The preview reopens from its own file; destroying it takes both views with it, and the one
  // body behind the three destroy functions then ignores the stale handles.
  void* reopened = vhSimpleDocument_Create(dwg.c_str(), buffer);
  ASSERT_NE(reopened, nullptr) << error();
  vhDestroyDocument(reopened);
  vhSimpleDocument_Destroy(preview);
  vhSimpleView_Destroy(views[0]);
  vhSimpleDocument_Destroy(preview);
  vhSimpleView_Update(views[1]);
  for (HWND w : windows) DestroyWindow(w);

  EXPECT_EQ(vhSimpleView_Create(nullptr, nullptr, nullptr, buffer), nullptr);
  EXPECT_FALSE(vhSimpleDocument_Save(nullptr, 0, 33, dwg.c_str(), buffer));
  EXPECT_FALSE(vhSimpleDocument_PreviewLegendLabel(nullptr, nullptr, 0, nullptr));
  EXPECT_FALSE(vhSimpleDocument_PreviewLegendTable(nullptr, nullptr, 0, nullptr));
  vhSimpleView_Resize(nullptr, &rect);
  vhSimpleView_ZoomExtents(nullptr);
}

TEST_F(BuildingHost, ExportsOfLaterSubsystemsAnswerTheirFailureValues) {
  vhDocHandle d = create(u"", nullptr);
  ASSERT_NE(d, nullptr) << error();
  // Shadows are there, but a drawing never saved has no store for their results.
  const vhShadowSettings shadows{45, 15, 0.0, 0.0};
  vhShadowSettings* stored = vhGetShadowSettings(d);
  ASSERT_NE(stored, nullptr);
  // The settings come back as a record the host must free. Here only its presence matters, so it
  // is released at once.
  FreeUnmanagedMemory(stored);
  EXPECT_FALSE(vhComputeShadows(d, &shadows));
  EXPECT_EQ(vhGetShadowData(d, 1, 0), nullptr);
  vhEntityData record{};
  EXPECT_FALSE(vhSetShadowData(d, &record));
  EXPECT_FALSE(vhSetShadowData(d, nullptr));
  // The building data are there: a request that asks for nothing answers an empty root.
  const char request[VH_BUILDING_REQUEST_BYTES] = {};
  vhEntityData* tree = vhGetBuildingData(d, request);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->kind, VH_KIND_BUILDING_DATA);
  FreeUnmanagedItemMemory(tree);
  EXPECT_FALSE(vhPrepare3Dview(d));
  // The legends are there: a zeroed layout labels with its default tag, and a table of no rows is
  // refused.
  LegendLayoutData layout{};
  vhLegendLayoutInit(d, &layout);
  vhLegendLayoutUpdate(d, &layout, 1, 0);
  void* preview = vhSimpleDocument_Create(u"", buffer);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(vhSimpleDocument_PreviewLegendLabel(preview, &layout, 0, nullptr));
  EXPECT_FALSE(vhSimpleDocument_PreviewLegendTable(preview, &layout, 0, nullptr));
  vhSimpleDocument_Destroy(preview);

  // The IFC import is there: a file that does not exist is not loaded (ifc_import_host_test.cpp
  // has the rest).
  IfcImportSettings settings{};
  IfcImportResult* result = vhImportIFC(&settings, u"", nullptr, u"model.ifc", EngineCallbacks{&translate, nullptr, nullptr},
                                        vhIfcImportCallbacks{}, 0, buffer);
  // A failed import still returns a result record: the failure is in its status, not in a null
  // pointer, and the host frees the record either way.
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->status, 1);
  FreeUnmanagedMemory(result);

  // The one-element list gives the null handle its type and a name for the calls below.
  for (vhDocHandle none : {static_cast<vhDocHandle>(nullptr)}) {
    EXPECT_EQ(vhGetShadowSettings(none), nullptr);
    EXPECT_FALSE(vhComputeShadows(none, &shadows));
    EXPECT_EQ(vhGetShadowData(none, 1, 0), nullptr);
    EXPECT_EQ(vhGetBuildingData(none, "all"), nullptr);
    EXPECT_FALSE(vhPrepare3Dview(none));
  }
}
