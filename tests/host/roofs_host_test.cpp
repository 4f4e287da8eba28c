// The roofs examples as a host drives them, through the public headers only: vhsample writes
// examples/levels/roofs.txt, roofs-far.txt, roofs-curved.txt and roofs-legacy.txt, the host opens
// them with a catalogue holding roof structure 1, 0.3 thick, and reads the roofs' records with
// their slope items, makes a gable by vhModifyEntity and undoes it, refacets the curved roof,
// asks for the error list, the drawing log and the storeys' DXF, and finds the legacy roof
// replaced by a standard roof.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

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
  static const HostTextTable texts = {{u"strVhCadErrUndefinedError", u"Undefined error"},
                                      {u"strVhCadErrRoofCurvedNoSlopes", u"The curved roof gives no facet"}};
  copyHostText(texts, key, text);
}

const double kCos30 = std::cos(std::numbers::pi / 6.0);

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

std::u16string text(const vhChar* field, std::size_t units) {
  std::u16string t;
  for (std::size_t i = 0; i < units && field[i]; ++i) t += field[i];
  return t;
}

std::vector<const vhRoofSlopeData*> items(const vhEntityData* chain) {
  std::vector<const vhRoofSlopeData*> out;
  for (const vhEntityData* i = chain; i; i = i->next) out.push_back(static_cast<const vhRoofSlopeData*>(i->payload));
  return out;
}

class RoofsHost : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhroofsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"roof");
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{&translate, nullptr, nullptr}, buffer));
  }
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  void openExample(const std::string& name) { openDescription(fs::path(VH_EXAMPLES) / (name + ".txt")); }
  void openDescription(const fs::path& description) {
    const std::string name = description.stem().string();
    const fs::path drawing = dir / (name + ".dwg");
    const std::string command =
        std::string(VHSAMPLE) + " building " + description.string() + " " + drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream names(dir / (name + ".names.txt"));
    std::string n;
    std::uint64_t handle = 0;
    while (names >> n >> handle) handles[n] = handle;
    const std::u16string p = u16(drawing.string());
    vhDocOptions options{};
    doc = vhCreateDoc(p.c_str(), catalogue.first(), nullptr, &options, buffer);
    ASSERT_NE(doc, nullptr) << std::string(buffer, buffer + 40);
  }
  Record record(const char* name) { return Record(vhGetEntityData(doc, handles.at(name))); }
  // The top areas of the roof's slope items, in item order.
  std::vector<double> topAreas(const char* name) {
    Record r = record(name);
    EXPECT_TRUE(r && r->kind == VH_KIND_ROOF_STANDARD) << name;
    std::vector<double> areas;
    if (!r || r->kind != VH_KIND_ROOF_STANDARD) return areas;
    for (const vhRoofSlopeData* s : items(static_cast<vhRoofData*>(r->payload)->slopes)) areas.push_back(s->topArea);
    return areas;
  }

  // The drawing log's text.
  std::string log() {
    const fs::path path = dir / "log.xml";
    EXPECT_TRUE(vhMakeLog(doc, u16(path.string()).c_str(), buffer));
    std::stringstream xml;
    xml << std::ifstream(path).rdbuf();
    return xml.str();
  }
  // The storey's roof outlines inside the box, by their vertex counts.
  std::vector<std::size_t> roofOutlines(double x0, double y0, double x1, double y1) {
    const fs::path folder = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(folder);
    EXPECT_TRUE(vhExportDxf(doc, u16(folder.string()).c_str(), buffer));
    std::vector<std::size_t> counts;
    for (const DxfEntity& e : readDxfEntities((folder / "L0.dxf").string())) {
      if (e.type != "LWPOLYLINE" || e.layer != "VhRoofsLayerName") continue;
      const std::vector<double> box = dxfBox(e);
      if (box[0] >= x0 - 1e-6 && box[1] >= y0 - 1e-6 && box[2] <= x1 + 1e-6 && box[3] <= y1 + 1e-6)
        counts.push_back(e.points.size());
    }
    return counts;
  }

  fs::path dir;
  int exports = 0;
  std::map<std::string, std::uint64_t> handles;
  HostCatalogue catalogue;
  vhChar buffer[256] = {};
  vhDocHandle doc = nullptr;
};

void expectAreas(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "item " << i;
}

TEST_F(RoofsHost, RoofRecordsAndSlopeItems) {
  openExample("roofs");
  Record rh = record("RH");
  ASSERT_TRUE(rh);
  ASSERT_EQ(rh->kind, VH_KIND_ROOF_STANDARD);
  EXPECT_EQ(rh->secondHandle, handles.at("L0"));
  EXPECT_EQ(text(rh->name, VH_ENTITY_NAME_UNITS), u"RH");
  const auto& roof = *static_cast<vhRoofData*>(rh->payload);
  EXPECT_DOUBLE_EQ(roof.elevationMeasure, 3.0);
  EXPECT_EQ(roof.elevationMeasureMode, 1);
  EXPECT_EQ(roof.referencePointInside, 1);
  const auto rhItems = items(roof.slopes);
  ASSERT_EQ(rhItems.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const vhRoofSlopeData& s = *rhItems[static_cast<std::size_t>(k)];
    EXPECT_EQ(s.slopeIndex, k);
    EXPECT_EQ(s.recordNumber, k + 1);
    EXPECT_EQ(s.slopeIndexCode, k);
    EXPECT_EQ(s.structureNumber, 1);
    EXPECT_DOUBLE_EQ(s.thickness, 0.3);
    EXPECT_NEAR(s.slopeAngle, 30.0, 1e-9);
    EXPECT_EQ(s.sloped, 1);
    EXPECT_EQ(s.subSlopeChain, nullptr);
  }
  expectAreas(topAreas("RH"), {27.7128, 18.4752, 27.7128, 18.4752});
  // A gable has no outline and no item: RJ's three slopes are numbered 1 to 3 from index 1.
  expectAreas(topAreas("RJ"), {31.7543, 28.8675, 31.7543});
  {
    Record rj = record("RJ");
    const auto rjItems = items(static_cast<vhRoofData*>(rj->payload)->slopes);
    EXPECT_EQ(rjItems[0]->slopeIndex, 1);
    EXPECT_EQ(rjItems[0]->recordNumber, 1);
  }
  expectAreas(topAreas("RG"), {46.188, 46.188});
  expectAreas(topAreas("RM"), {80.0 / kCos30});
  expectAreas(topAreas("RF"), {80.0});
  expectAreas(topAreas("RL"), {16 * std::sqrt(2.0), 4 * std::sqrt(2.0), 12 * std::sqrt(2.0), 12 * std::sqrt(2.0),
                               4 * std::sqrt(2.0), 16 * std::sqrt(2.0)});
  // Two collinear edges along the south side: the first takes their face, the second none.
  expectAreas(topAreas("RK"), {24 / kCos30, 16 / kCos30, 24 / kCos30, 16 / kCos30});

  // RD: its south slope cut in two by the division line, coded 100 and 101.
  Record rd = record("RD");
  const auto rdItems = items(static_cast<vhRoofData*>(rd->payload)->slopes);
  ASSERT_EQ(rdItems.size(), 4u);
  const auto subs = items(rdItems[0]->subSlopeChain);
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0]->recordNumber, 101);
  EXPECT_EQ(subs[1]->recordNumber, 102);
  EXPECT_EQ(subs[0]->slopeIndexCode, 100);
  EXPECT_EQ(subs[1]->slopeIndexCode, 101);
  EXPECT_NEAR(subs[0]->topArea, 13.8564, 1e-4);
  EXPECT_NEAR(subs[1]->topArea, 13.8564, 1e-4);

  // RC, drawn clockwise: its items by name, the excluded west slope among them with no top.
  Record rc = record("RC");
  std::map<std::u16string, const vhRoofSlopeData*> byName;
  for (const vhRoofSlopeData* s : items(static_cast<vhRoofData*>(rc->payload)->slopes))
    byName[text(s->name, VH_ROOF_SLOPE_NAME_UNITS)] = s;
  ASSERT_EQ(byName.size(), 4u);
  EXPECT_EQ(byName.at(u"W")->excluded, 1);
  EXPECT_DOUBLE_EQ(byName.at(u"W")->topArea, 0.0);
  // Structure 5 is not in the catalogue: the drawing's load made it -1.
  EXPECT_EQ(byName.at(u"N")->structureNumber, -1);
  EXPECT_NEAR(byName.at(u"N")->topArea, 27.7128, 1e-4);
  EXPECT_NEAR(byName.at(u"E")->topArea, 18.4752, 1e-4);
}

// The catalogue check: RC's missing slope structure gives the one roof marker.
TEST_F(RoofsHost, MissingSlopeStructureIsReported) {
  openExample("roofs");
  Record errors(vhGetErrorEntitiesData(doc));
  std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> roofMarkers;
  for (const vhEntityData* r = errors.get(); r; r = r->next) {
    if (r->kind != VH_KIND_MARKER) continue;
    const auto* b = static_cast<const std::uint8_t*>(r->payload);
    if (b[0] == VH_KIND_ROOF_STANDARD) roofMarkers.push_back({r->handle, {b[0], b[1], b[2]}});
  }
  ASSERT_EQ(roofMarkers.size(), 1u);
  EXPECT_EQ(roofMarkers[0].first, handles.at("RC"));
  EXPECT_EQ(roofMarkers[0].second, (std::vector<std::uint8_t>{4, 8, 31}));
}

TEST_F(RoofsHost, GableByModifyEntityAndUndo) {
  openExample("roofs");
  Record rh = record("RH");
  ASSERT_TRUE(rh);
  auto* first = static_cast<vhRoofSlopeData*>(static_cast<vhRoofData*>(rh->payload)->slopes->payload);
  first->sloped = 0;
  vhModifyEntity(doc, rh.release(), 3);
  expectAreas(topAreas("RH"), {31.7543, 28.8675, 31.7543});
  vhUndo(doc);
  expectAreas(topAreas("RH"), {27.7128, 18.4752, 27.7128, 18.4752});

  // A pitch above 90 degrees is refused, the roof unchanged.
  Record again = record("RH");
  auto* slope = static_cast<vhRoofSlopeData*>(static_cast<vhRoofData*>(again->payload)->slopes->payload);
  slope->slopeAngle = 120.0;
  vhModifyEntity(doc, again.release(), 3);
  expectAreas(topAreas("RH"), {27.7128, 18.4752, 27.7128, 18.4752});
}

TEST_F(RoofsHost, FarStoreysGiveTheSameSlopes) {
  openExample("roofs-far");
  const std::vector<double> l = topAreas("RL");
  ASSERT_EQ(l.size(), 6u);
  for (const char* name : {"RL1", "RL2"}) {
    SCOPED_TRACE(name);
    const std::vector<double> far = topAreas(name);
    ASSERT_EQ(far.size(), l.size());
    for (std::size_t i = 0; i < l.size(); ++i) EXPECT_NEAR(far[i], l[i], 1e-9 * l[i]);
  }
}

TEST_F(RoofsHost, LogAndStoreyDxf) {
  openExample("roofs");
  const fs::path log = dir / "roofs.xml";
  ASSERT_TRUE(vhMakeLog(doc, u16(log.string()).c_str(), buffer));
  std::stringstream xml;
  xml << std::ifstream(log).rdbuf();
  EXPECT_NE(xml.str().find("<elevationMeasure>3.0000000000</elevationMeasure>"), std::string::npos);
  // RH's reference point is the midpoint of its first edge, on its low eave: the elevation stays.
  EXPECT_NE(xml.str().find("<elevation>3.0000000000</elevation>"), std::string::npos);
  const fs::path dxf = dir / "dxf";
  fs::create_directories(dxf);
  ASSERT_TRUE(vhExportDxf(doc, u16(dxf.string()).c_str(), buffer));
  EXPECT_TRUE(fs::exists(dxf / "L0.dxf"));
}

// The barrel RV: its record with the side areas; refaceted at 2.0 through vhModifyEntity, and a
// width of 0 refused at once with the roof as before; the storey's DXF with a polyline of five
// vertices per facet.
TEST_F(RoofsHost, CurvedRoofRecordAndRefacet) {
  openExample("roofs-curved");
  const auto params = [&]() {
    Record r = record("RV");
    EXPECT_TRUE(r && r->kind == VH_KIND_CURVED_ROOF);
    return r && r->kind == VH_KIND_CURVED_ROOF ? *static_cast<vhCurvedRoofParams*>(r->payload) : vhCurvedRoofParams{};
  };
  {
    Record rv = record("RV");
    ASSERT_TRUE(rv);
    EXPECT_EQ(rv->secondHandle, handles.at("L0"));
    EXPECT_EQ(text(rv->name, VH_ENTITY_NAME_UNITS), u"RV");
  }
  const vhCurvedRoofParams p = params();
  EXPECT_DOUBLE_EQ(p.facetWidth, 1.0);
  EXPECT_EQ(p.structureNumber, 1);
  EXPECT_DOUBLE_EQ(p.thickness, 0.3);
  EXPECT_NEAR(p.startSideArea, 46.2936, 1e-4);
  EXPECT_NEAR(p.endSideArea, 46.2936, 1e-4);
  EXPECT_EQ(roofOutlines(0, 0, 8, 10), std::vector<std::size_t>(10, 5));
  // RW, drawn 0.2 thick, takes its structure's 0.3 when the drawing opens; its sides' shadow
  // structures are not in the catalogue.
  {
    Record rw = record("RW");
    ASSERT_TRUE(rw && rw->kind == VH_KIND_CURVED_ROOF);
    const auto& w = *static_cast<vhCurvedRoofParams*>(rw->payload);
    EXPECT_DOUBLE_EQ(w.thickness, 0.3);
    EXPECT_EQ(w.structureNumber, 1);
    EXPECT_EQ(w.startSideAttribute, -1);
    EXPECT_EQ(w.endSideAttribute, -1);
    EXPECT_DOUBLE_EQ(w.endSideArea, 0.0);
    EXPECT_GT(w.startSideArea, 0.0);
  }

  const auto modify = [&](double width) {
    Record rv = record("RV");
    static_cast<vhCurvedRoofParams*>(rv->payload)->facetWidth = width;
    vhModifyEntity(doc, rv.release(), 3);
  };
  modify(2.0);
  EXPECT_NEAR(params().startSideArea, 45.9293, 1e-4);
  EXPECT_NEAR(params().endSideArea, 45.9293, 1e-4);
  EXPECT_EQ(roofOutlines(0, 0, 8, 10), std::vector<std::size_t>(4, 5));
  // A width of 0 once made the faceting loop for ever; now it is refused and nothing changes.
  modify(0.0);
  EXPECT_DOUBLE_EQ(params().facetWidth, 2.0);
  EXPECT_NEAR(params().endSideArea, 45.9293, 1e-4);
  EXPECT_EQ(roofOutlines(0, 0, 8, 10), std::vector<std::size_t>(4, 5));
}

// RO, a legacy roof with two of its four slope records stored, is a standard roof on L0 once the
// drawing is open: elevation 2.5, its south and east slopes over the gables' default records,
// and the slope width method 0.
TEST_F(RoofsHost, LegacyRoofIsReplacedOnOpen) {
  openExample("roofs-legacy");
  EXPECT_FALSE(vhExistObject(doc, handles.at("RO")));
  const std::string xml = log();
  EXPECT_EQ(xml.find("<VhRoofObj"), std::string::npos);
  const std::size_t at = xml.find("<VhRoofStandardObj id=\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(xml.find("<VhRoofStandardObj", at + 1), std::string::npos);
  const std::size_t from = at + std::string("<VhRoofStandardObj id=\"").size();
  const std::uint64_t handle = std::stoull(xml.substr(from, xml.find('"', from) - from), nullptr, 16);
  Record roof(vhGetEntityData(doc, handle));
  ASSERT_TRUE(roof);
  ASSERT_EQ(roof->kind, VH_KIND_ROOF_STANDARD);
  EXPECT_EQ(roof->secondHandle, handles.at("L0"));
  EXPECT_EQ(text(roof->name, VH_ENTITY_NAME_UNITS), u"RO");
  const auto& data = *static_cast<vhRoofData*>(roof->payload);
  EXPECT_DOUBLE_EQ(data.elevationMeasure, 2.5);
  const auto slopes = items(data.slopes);
  ASSERT_EQ(slopes.size(), 2u);
  EXPECT_EQ(slopes[0]->slopeIndex, 0);
  EXPECT_EQ(slopes[1]->slopeIndex, 1);
  EXPECT_NEAR(slopes[0]->topArea, 55.4256, 1e-4);
  EXPECT_NEAR(slopes[1]->topArea, 36.9504, 1e-4);
  EXPECT_NEAR(slopes[0]->highHeight, 2.8868, 1e-4);
  EXPECT_NEAR(slopes[1]->highHeight, 2.3094, 1e-4);
  EXPECT_EQ(vhGetRoofSlopeWidthMethod(doc), 0);

  // Saved and opened again: nothing left to convert, the roof as it was.
  const fs::path saved = dir / "saved.dwg";
  ASSERT_TRUE(vhSaveDB(doc, u16(saved.string()).c_str(), buffer));
  ASSERT_TRUE(vhOpenDB(doc, u16(saved.string()).c_str(), buffer));
  Record again(vhGetEntityData(doc, handle));
  ASSERT_TRUE(again && again->kind == VH_KIND_ROOF_STANDARD);
  EXPECT_EQ(items(static_cast<vhRoofData*>(again->payload)->slopes).size(), 2u);
  EXPECT_EQ(vhGetRoofSlopeWidthMethod(doc), 0);
}

// An outline of more edges than a slope index addresses gives no standard roof: the legacy roof
// stays as it was read, and the drawing opens with its other roof converted.
TEST_F(RoofsHost, LegacyRoofThatGivesNoRoofIsKept) {
  const fs::path description = dir / "legacy-many.txt";
  {
    std::ofstream out(description);
    out << "level L0 elevation 0 height 3.0\nlegacyroof RX\n";
    for (int k = 0; k < 101; ++k) {
      const double a = 2 * std::numbers::pi * k / 101;
      out << "edge " << 10 * std::cos(a) << " " << 10 * std::sin(a) << " 30 structure 1 thickness 0.3\n";
    }
    out << "legacyroof RY elevation 2.5\nedge 30 0 30\nedge 40 0 30\nedge 40 8 30\nedge 30 8 30\n";
  }
  openDescription(description);
  EXPECT_TRUE(vhExistObject(doc, handles.at("RX")));
  EXPECT_FALSE(vhExistObject(doc, handles.at("RY")));
  const std::string xml = log();
  EXPECT_NE(xml.find("<VhRoofObj"), std::string::npos);
  EXPECT_NE(xml.find("<VhRoofStandardObj"), std::string::npos);
  EXPECT_EQ(vhGetRoofSlopeWidthMethod(doc), 0);
}

}  // namespace

// --- skylights

namespace {

// The polyface meshes on the skylights layer: each mesh's eight vertices, in order.
std::vector<std::vector<std::pair<double, double>>> skylightMeshes(const std::string& path) {
  std::vector<std::vector<std::pair<double, double>>> meshes;
  const std::vector<DxfEntity> entities = readDxfEntities(path);
  for (std::size_t i = 0; i < entities.size(); ++i) {
    if (entities[i].type != "POLYLINE" || entities[i].layer != "VhSkylightLayerName") continue;
    std::vector<std::pair<double, double>> vertices;
    for (std::size_t k = i + 1; k < entities.size() && k <= i + 8 && entities[k].type == "VERTEX"; ++k)
      vertices.push_back(entities[k].points.front());
    meshes.push_back(vertices);
  }
  return meshes;
}

}  // namespace

// SK1 to SK4 on RH (roofs-skylights.txt): their kind-18 records with the host's handle and their
// own sizes, the glazing structure 7 (not in the catalogue) made -1 when the drawing opened; the
// storey's DXF with one polyface mesh per skylight that stands on a slope (SK3 placed though it
// does not fit, nothing for SK4); SK1 narrowed by its record; empty log elements.
TEST_F(RoofsHost, SkylightRecordsExportAndLog) {
  openExample("roofs-skylights");
  const std::uint64_t rh = handles.at("RH");
  for (const char* name : {"SK1", "SK2", "SK3", "SK4"}) {
    Record r = record(name);
    ASSERT_TRUE(r) << name;
    ASSERT_EQ(r->kind, VH_KIND_SKYLIGHT) << name;
    EXPECT_EQ(r->secondHandle, handles.at("L0")) << name;
    const auto& p = *static_cast<vhSkylightParams*>(r->payload);
    EXPECT_EQ(p.hostRoofHandle, rh) << name;
    EXPECT_EQ(p.structureNumber, -1) << name;
    EXPECT_EQ(p.ownWidth, 1) << name;
    EXPECT_EQ(p.ownLength, 1) << name;
  }
  Record sk2 = record("SK2");
  EXPECT_DOUBLE_EQ(static_cast<vhSkylightParams*>(sk2->payload)->width, 0.8);
  EXPECT_DOUBLE_EQ(static_cast<vhSkylightParams*>(sk2->payload)->length, 1.2);

  const auto exportMeshes = [&] {
    const fs::path folder = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(folder);
    EXPECT_TRUE(vhExportDxf(doc, u16(folder.string()).c_str(), buffer));
    return skylightMeshes((folder / "L0.dxf").string());
  };
  const auto expectCorner = [](const std::pair<double, double>& got, double x, double y, const char* what) {
    EXPECT_NEAR(got.first, x, 1e-6) << what;
    EXPECT_NEAR(got.second, y, 1e-6) << what;
  };
  auto meshes = exportMeshes();
  ASSERT_EQ(meshes.size(), 3u);
  for (const auto& m : meshes) ASSERT_EQ(m.size(), 8u);
  expectCorner(meshes[0][0], 5.5, 0.566987, "SK1 corner 0");
  expectCorner(meshes[0][2], 4.5, 1.433013, "SK1 corner 2");
  expectCorner(meshes[1][0], 9.519615, 4.4, "SK2 corner 0");
  expectCorner(meshes[1][2], 8.480385, 3.6, "SK2 corner 2");
  expectCorner(meshes[2][1], 3.5, 2.133975, "SK3 corner 1");
  expectCorner(meshes[2][3], 6.5, 3.866025, "SK3 corner 3");

  // A width of 0.6 by the host's record: SK1 from 4.7 to 5.3.
  Record sk1 = record("SK1");
  static_cast<vhSkylightParams*>(sk1->payload)->width = 0.6;
  vhModifyEntity(doc, sk1.release(), 3);
  meshes = exportMeshes();
  ASSERT_EQ(meshes.size(), 3u);
  expectCorner(meshes[0][0], 5.3, 0.566987, "narrowed SK1 corner 0");
  expectCorner(meshes[0][1], 4.7, 0.566987, "narrowed SK1 corner 1");

  const std::string xml = log();
  int skylights = 0;
  for (std::size_t at = xml.find("<VhSkylightObj id=\""); at != std::string::npos;
       at = xml.find("<VhSkylightObj id=\"", at + 1)) {
    ++skylights;
    const std::size_t open = xml.find('>', at);
    EXPECT_EQ(xml.compare(open + 1, 16, "</VhSkylightObj>"), 0) << xml.substr(at, 120);
  }
  EXPECT_EQ(skylights, 4);
}

// SKO on the legacy roof RO is hosted by the standard roof that replaces it.
TEST_F(RoofsHost, LegacyRoofsSkylightMovesOntoTheNewRoof) {
  openExample("roofs-legacy");
  Record sko = record("SKO");
  ASSERT_TRUE(sko);
  ASSERT_EQ(sko->kind, VH_KIND_SKYLIGHT);
  const std::uint64_t host = static_cast<vhSkylightParams*>(sko->payload)->hostRoofHandle;
  EXPECT_NE(host, handles.at("RO"));
  Record roof(vhGetEntityData(doc, host));
  ASSERT_TRUE(roof);
  EXPECT_EQ(roof->kind, VH_KIND_ROOF_STANDARD);
  EXPECT_EQ(text(roof->name, VH_ENTITY_NAME_UNITS), u"RO");
}

// --- dormers

namespace {

// The open polylines on the dormers layer, their vertices in order.
std::vector<std::vector<std::pair<double, double>>> layerPolylines(const std::string& path, const char* layer) {
  std::vector<std::vector<std::pair<double, double>>> out;
  for (const DxfEntity& e : readDxfEntities(path))
    if (e.type == "LWPOLYLINE" && e.layer == layer) out.push_back(e.points);
  return out;
}

}  // namespace

// D1 to D4 (roofs-dormers.txt) with the dormers' structures in the catalogue: their kind-27
// records; the window-fit markers of D2 and D3 alone in the error list; the storey's DXF with a
// seven-vertex polyline for each dormer on RG12 and none for D4 on the flat roof; D1 widened to
// 3.0 by its record.
TEST_F(RoofsHost, DormerRecordsReportAndExport) {
  catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
  catalogue.add(9, 9, 909).transparent(1.2, 0.8);
  openExample("roofs-dormers");
  for (const char* name : {"D1", "D2", "D3", "D4"}) {
    Record r = record(name);
    ASSERT_TRUE(r) << name;
    ASSERT_EQ(r->kind, VH_KIND_DORMER) << name;
    EXPECT_EQ(r->secondHandle, handles.at("L0")) << name;
    const auto& p = *static_cast<vhDormerParams*>(r->payload);
    EXPECT_DOUBLE_EQ(p.width, 2.4) << name;
    EXPECT_DOUBLE_EQ(p.roofSlopeAngle, 40.0) << name;
    EXPECT_DOUBLE_EQ(p.roofThickness, 0.3) << name;
    EXPECT_DOUBLE_EQ(p.wallThickness, 0.3) << name;
    EXPECT_EQ(p.roofStructure, 1) << name;
    EXPECT_EQ(p.wallStructure, 1) << name;
  }
  const auto window = [&](const char* name) { return *static_cast<vhDormerParams*>(record(name)->payload); };
  EXPECT_EQ(window("D1").windowStructure, 9);
  EXPECT_DOUBLE_EQ(window("D2").windowWidth, 1.8);
  EXPECT_DOUBLE_EQ(window("D3").windowHeight, 1.45);
  EXPECT_EQ(window("D4").hasWindow, 0);

  // The window-fit markers: 27, 11, 99 for D2 and D3, none for D1 and D4.
  std::map<std::uint64_t, int> fits;
  Record errors(vhGetErrorEntitiesData(doc));
  for (const vhEntityData* e = errors.get(); e; e = e->next) {
    if (e->kind != VH_KIND_MARKER) continue;
    const auto* b = static_cast<const std::uint8_t*>(e->payload);
    if (b[0] == 27 && b[1] == 11 && b[2] == 99) ++fits[e->handle];
  }
  EXPECT_EQ(fits, (std::map<std::uint64_t, int>{{handles.at("D2"), 1}, {handles.at("D3"), 1}}));

  const auto exportLines = [&] {
    const fs::path folder = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(folder);
    EXPECT_TRUE(vhExportDxf(doc, u16(folder.string()).c_str(), buffer));
    return layerPolylines((folder / "L0.dxf").string(), "VhDormerLayerName");
  };
  const auto expectLine = [](const std::vector<std::pair<double, double>>& got,
                             const std::vector<std::pair<double, double>>& want, double dx, const char* what) {
    ASSERT_EQ(got.size(), 7u) << what;
    for (std::size_t k = 0; k < 7; ++k) {
      EXPECT_NEAR(got[k].first, want[k].first + dx, 1e-6) << what << " " << k;
      EXPECT_NEAR(got[k].second, want[k].second, 1e-6) << what << " " << k;
    }
  };
  const std::vector<std::pair<double, double>> d1 = {{3, 4.654396}, {1.8, 2.910360}, {1.8, 0.5}, {4.2, 0.5},
                                                     {4.2, 2.910360}, {3, 4.654396}, {3, 0.5}};
  const std::vector<std::pair<double, double>> d3 = {{6, 7.345604}, {7.2, 9.089640}, {7.2, 11.5}, {4.8, 11.5},
                                                     {4.8, 9.089640}, {6, 7.345604}, {6, 11.5}};
  auto lines = exportLines();
  ASSERT_EQ(lines.size(), 3u);
  expectLine(lines[0], d1, 0.0, "D1");
  expectLine(lines[1], d1, 6.0, "D2");
  expectLine(lines[2], d3, 0.0, "D3");

  Record widened = record("D1");
  static_cast<vhDormerParams*>(widened->payload)->width = 3.0;
  vhModifyEntity(doc, widened.release(), 3);
  lines = exportLines();
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(lines[0].size(), 7u);
  EXPECT_NEAR(lines[0][0].first, 3.0, 1e-6);
  EXPECT_NEAR(lines[0][0].second, 5.090405, 1e-6);
  EXPECT_NEAR(lines[0][2].first, 1.5, 1e-6);
  EXPECT_NEAR(lines[0][2].second, 0.5, 1e-6);
  EXPECT_NEAR(lines[0][1].first, 1.5, 1e-6);
  EXPECT_NEAR(lines[0][1].second, 2.910360, 1e-6);
}

// ST1 to ST4 (roofs-sawtooth.txt) with their structures in the catalogue: their kind-24 records;
// the marker of ST2's windows, which do not fit, alone in the error list; the storey's DXF with
// two five-vertex polylines for each tooth of ST1, ST2 and ST3 and none for ST4 on the hipped
// roof; ST1 set to two teeth by its record.
TEST_F(RoofsHost, SawToothRecordsReportAndExport) {
  catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
  catalogue.add(9, 9, 909).transparent(1.2, 0.8);
  openExample("roofs-sawtooth");
  for (const char* name : {"ST1", "ST2", "ST3", "ST4"}) {
    Record r = record(name);
    ASSERT_TRUE(r) << name;
    ASSERT_EQ(r->kind, VH_KIND_SAW_TOOTH_ROOF) << name;
    EXPECT_EQ(r->secondHandle, handles.at("L0")) << name;
    const auto& p = *static_cast<vhSawToothRoofParams*>(r->payload);
    EXPECT_EQ(p.toothCount, 3) << name;
    EXPECT_DOUBLE_EQ(p.toothWidth, 4.0) << name;
    EXPECT_DOUBLE_EQ(p.toothGap, 1.0) << name;
    EXPECT_DOUBLE_EQ(p.toothLength, 6.0) << name;
    EXPECT_DOUBLE_EQ(p.face1.slopeAngle, 30.0) << name;
    EXPECT_DOUBLE_EQ(p.face2.slopeAngle, 60.0) << name;
    for (const double t : {p.face1.thickness, p.face2.thickness, p.end1.thickness, p.end2.thickness})
      EXPECT_DOUBLE_EQ(t, 0.3) << name;
    for (const int s : {p.face1.structure, p.face2.structure, p.end1.structure, p.end2.structure})
      EXPECT_EQ(s, 1) << name;
    EXPECT_EQ(p.face1.windowStructure, 9) << name;
    EXPECT_EQ(p.face1.windowCount, std::string(name) == "ST2" ? 3 : 2) << name;
    EXPECT_DOUBLE_EQ(p.face1.windowWidth, std::string(name) == "ST2" ? 2.0 : 1.0) << name;
    EXPECT_DOUBLE_EQ(p.face1.windowHeight, 0.8) << name;
  }

  // The parameters' markers: 24, 12, 's' for ST2 alone.
  std::map<std::uint64_t, int> misfits;
  Record errors(vhGetErrorEntitiesData(doc));
  for (const vhEntityData* e = errors.get(); e; e = e->next) {
    if (e->kind != VH_KIND_MARKER) continue;
    const auto* b = static_cast<const std::uint8_t*>(e->payload);
    if (b[0] == 24 && b[1] == 12 && b[2] == 's') ++misfits[e->handle];
  }
  EXPECT_EQ(misfits, (std::map<std::uint64_t, int>{{handles.at("ST2"), 1}}));

  using Polyline = std::vector<std::pair<double, double>>;
  const auto exportLines = [&] {
    const fs::path folder = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(folder);
    EXPECT_TRUE(vhExportDxf(doc, u16(folder.string()).c_str(), buffer));
    std::vector<Polyline> lines = layerPolylines((folder / "L0.dxf").string(), "VhSawToothRoofLayerName");
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  // Each tooth's two face areas, the first vertex repeated: tooth 0 of ST1 has (2, 4) (2, -2)
  // (5, -2) (5, 4) and (5, 4) (5, -2) (6, -2) (6, 4); the teeth follow 5 apart, ST2 and ST3 lie
  // 30 and 60 further.
  const auto expected = [](int st1Teeth) {
    std::vector<Polyline> want;
    for (const double roofX : {0.0, 30.0, 60.0})
      for (int tooth = 0; tooth < (roofX == 0.0 ? st1Teeth : 3); ++tooth) {
        const double x = roofX + 5.0 * tooth;
        want.push_back({{x + 2, 4}, {x + 2, -2}, {x + 5, -2}, {x + 5, 4}, {x + 2, 4}});
        want.push_back({{x + 5, 4}, {x + 5, -2}, {x + 6, -2}, {x + 6, 4}, {x + 5, 4}});
      }
    std::sort(want.begin(), want.end());
    return want;
  };
  const auto expectLines = [](const std::vector<Polyline>& got, const std::vector<Polyline>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t n = 0; n < got.size(); ++n) {
      ASSERT_EQ(got[n].size(), 5u) << n;
      for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(got[n][k].first, want[n][k].first, 1e-6) << n << " " << k;
        EXPECT_NEAR(got[n][k].second, want[n][k].second, 1e-6) << n << " " << k;
      }
    }
  };
  expectLines(exportLines(), expected(3));

  Record fewer = record("ST1");
  static_cast<vhSawToothRoofParams*>(fewer->payload)->toothCount = 2;
  vhModifyEntity(doc, fewer.release(), 3);
  expectLines(exportLines(), expected(2));
}

// A saw-tooth roof's or a dormer's record whose size or angle is NaN, an infinity or beyond any
// site: that field keeps the element's value, the record's other fields apply, and the element
// keeps its shape in the storey's DXF file.
TEST_F(RoofsHost, RoofGuestRecordsKeepTheirValuesForFieldsThatAreNoNumber) {
  catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"wall");
  catalogue.add(9, 9, 909).transparent(1.2, 0.8);
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 1.7e308};
  const auto polylines = [&](const char* layer) {
    const fs::path folder = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(folder);
    EXPECT_TRUE(vhExportDxf(doc, u16(folder.string()).c_str(), buffer));
    return layerPolylines((folder / "L0.dxf").string(), layer).size();
  };
  // Each field's place in the record, the field changed beside it, the element's layer.
  struct Kind {
    const char* example;
    const char* element;
    const char* layer;
    std::vector<std::size_t> fields;
    std::size_t changed;  // the glass position (a byte of 0 to 2) that the record changes each time
  };
  using S = vhSawToothRoofParams;
  using F = vhSawToothFaceParams;
  using D = vhDormerParams;
  const Kind kinds[] = {
      {"roofs-sawtooth", "ST1", "VhSawToothRoofLayerName",
       {offsetof(S, toothWidth), offsetof(S, toothGap), offsetof(S, toothLength), offsetof(S, end1.thickness),
        offsetof(S, end2.thickness), offsetof(S, face1) + offsetof(F, thickness),
        offsetof(S, face1) + offsetof(F, slopeAngle), offsetof(S, face1) + offsetof(F, windowWidth),
        offsetof(S, face2) + offsetof(F, windowHeight), offsetof(S, face2) + offsetof(F, slopeAngle)},
       offsetof(S, face1) + offsetof(F, windowPosition)},
      {"roofs-dormers", "D1", "VhDormerLayerName",
       {offsetof(D, roofThickness), offsetof(D, roofSlopeAngle), offsetof(D, wallThickness), offsetof(D, width),
        offsetof(D, frontHeight), offsetof(D, windowWidth), offsetof(D, windowHeight), offsetof(D, windowSillHeight)},
       offsetof(D, windowPosition)},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.example);
    openExample(k.example);
    const std::size_t lines = polylines(k.layer);
    ASSERT_GT(lines, 0u);
    Record original = record(k.element);
    ASSERT_TRUE(original);
    const auto* before = static_cast<const unsigned char*>(original->payload);
    std::uint8_t code = 0;
    for (const std::size_t at : k.fields)
      for (const double value : bad) {
        SCOPED_TRACE(std::to_string(at) + " " + std::to_string(value));
        Record edit = record(k.element);
        auto* bytes = static_cast<unsigned char*>(edit->payload);
        std::memcpy(bytes + at, &value, sizeof value);
        code = static_cast<std::uint8_t>((code + 1) % 3);
        bytes[k.changed] = code;
        vhModifyEntity(doc, edit.release(), 3);
        Record back = record(k.element);
        const auto* now = static_cast<const unsigned char*>(back->payload);
        EXPECT_EQ(std::memcmp(now + at, before + at, sizeof(double)), 0);
        EXPECT_EQ(now[k.changed], code);
      }
    EXPECT_EQ(polylines(k.layer), lines);
    vhDestroyDocument(doc);
    doc = nullptr;
  }
}
