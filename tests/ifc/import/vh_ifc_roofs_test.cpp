// Roof entities from IFC roofs, on roof slabs built here: one roof over the joined outline when
// the slopes fit together, else one per slope; the structures the host gives each slope, the
// thickness of the roof's package, the names; division lines and sub-slope structures over
// spaces of different kinds; the same roofs and questions from the pool's workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>

#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSpace.h>

#include "elements/plain_entity_export.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc_import_engine.h"
#include "ifc_model_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "roofs/vh_roof_standard_obj.h"
#include "win/WinDebugOutput.h"

namespace {

// --- the host: one new number per question, the questions noted
struct Question {
  int elementKind, boundaryKind, millimetres;
};
std::mutex g_hostMutex;
std::vector<Question> g_questions;
int g_nextStructure = 100;

extern "C" void answerRoofStructure(vhEntityData* package, vhEntityData* structure) {
  const std::lock_guard<std::mutex> hold(g_hostMutex);
  auto* payload = static_cast<vhThermalStructData*>(structure->payload);
  const auto* build = static_cast<const vhIfcThermalPackageData*>(package->payload);
  double total = 0.0;
  for (const vhEntityData* l = build->layers; l; l = l->next)
    total += static_cast<const vhIfcMaterialLayerData*>(l->payload)->thickness;
  g_questions.push_back({payload->elementKind, payload->boundaryKind, static_cast<int>(std::lround(total * 1000.0))});
  payload->structureId = g_nextStructure++;
}

// --- slabs and spaces
// A roof slab whose underside is the planar polygon, `thickness` thick measured upwards.
TopoDS_Solid slab(const std::vector<gp_Pnt>& underside, double thickness = 0.3) {
  return ifcmodeltest::prism(underside, thickness);
}

std::shared_ptr<clsVhIfcThermalPackageData> package(std::vector<double> layers) {
  auto p = std::make_shared<clsVhIfcThermalPackageData>();
  for (const double t : layers) {
    auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
    layer->name = OdString(u"Layer");
    layer->thickness = t;
    p->layers.push_back(layer);
  }
  return p;
}

std::shared_ptr<VhIfcRoofData> roofOf(std::vector<TopoDS_Shape> slabs, std::shared_ptr<clsVhIfcThermalPackageData> pkg,
                                      int id, const std::wstring& guid, const std::wstring& name = L"") {
  auto product = std::make_shared<IfcRoof>(id);
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
  if (!name.empty()) product->m_Name = std::make_shared<IfcLabel>(name);
  auto shape = ifcmodeltest::shapeData({ifcmodeltest::rep(L"Body", std::move(slabs))}, {}, product);
  return std::make_shared<VhIfcRoofData>(product, shape, std::move(pkg), VhIfcBuildingElementData::Openings_t{});
}

TopoDS_Face planFace(double x0, double y0, double x1, double y1, double z) {
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x0, y0, z), gp_Pnt(x1, y0, z), gp_Pnt(x1, y1, z), gp_Pnt(x0, y1, z), true);
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
}

// A space of the category over the rectangle, its footprint with one floor piece at z; the
// footprint does not point back at the space, so nothing holds the space but its handle.
std::shared_ptr<VhIfcSpaceData> spaceOver(std::uint8_t category, int id, double x0, double y0, double x1, double y1,
                                          double z = 0.0) {
  auto product = std::make_shared<IfcSpace>();
  product->m_entity_id = id;
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(L"space-" + std::to_wstring(id));
  auto space = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"s"));
  auto record = std::make_shared<clsVhSpaceData>(space);
  record->type = category;
  space->SetVhSpaceData(record);
  const TopoDS_Face face = planFace(x0, y0, x1, y1, z);
  auto footprint = std::make_shared<VhIfcSpaceFootPrintData>(face, nullptr, nullptr);
  footprint->floorFaces.push_back(std::make_shared<VhIfcSpaceSlabFace>(nullptr, face));
  space->FootPrints().push_back(footprint);
  return ifcmodeltest::releasingItsRecord(space);
}

struct MadeRoof {
  std::string name;
  std::size_t footprintPoints = 0;
  std::vector<std::tuple<bool, int, double, std::string>> edges;  // sloped, structure, thickness, name
  std::size_t slopes = 0, divisionLines = 0;
  std::vector<std::vector<std::pair<int, double>>> subSlopes;  // per slope: structure, thickness
  std::vector<std::pair<std::string, double>> slopeData;       // per slope: name, thickness
  double elevationMeasure = 0.0;
  int measureMode = 1;
  OdDbObjectId level;
};

class RoofEntities : public ImportEngineTest {
protected:
  void SetUp() override {
    ImportEngineTest::SetUp();
    if (HasFatalFailure()) return;
    db = VhCadEngine::instance().createDatabase(true, OdDb::kMetric);
    ASSERT_FALSE(db.isNull());
    roofLayer = addLayerRecord(db.get(), OdString(u"VhRoofsLayerName"));
    callbacks.resolveThermalStruct = &answerRoofStructure;
    g_questions.clear();
    g_nextStructure = 100;
    namesTruncatedFlag = false;
  }
  void TearDown() override {
    storey.reset();
    db.release();
    ImportEngineTest::TearDown();
  }
  // A storey at the elevation with its level.
  void makeStorey(VhIfcDataReader& reader, double elevation) {
    storey = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
    storey->SetElevation(elevation);
    storey->SetHeight(3.0);
    storey->SetObjectId(reader.createStoreyLevel(db.get(), storey, OdDbObjectId()));
    ASSERT_FALSE(storey->objectId().isNull());
  }
  std::vector<MadeRoof> roofs() const {
    std::vector<MadeRoof> out;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      VhRoofStandardObjPtr roof = VhRoofStandardObj::cast(it->entity().get());
      if (roof.isNull()) continue;
      MadeRoof r;
      r.name = roof->getName().toUtf8();
      OdArray<OdGePoint2d> footprint;
      std::vector<RoofSlope> edges;
      roof->getFootprintAndSlopes(footprint, edges);
      r.footprintPoints = footprint.size();
      for (const RoofSlope& e : edges)
        r.edges.emplace_back(e.isSloped(), e.record.structureNumber, e.record.thickness, e.getName().toUtf8());
      r.slopes = roof->slopes().size();
      r.divisionLines = roof->getDivisionLines().size();
      for (const RoofSlope& s : roof->slopes()) {
        std::vector<std::pair<int, double>> subs;
        for (const RoofSlope& sub : s.subSlopes) subs.emplace_back(sub.record.structureNumber, sub.record.thickness);
        r.slopeData.emplace_back(s.getName().toUtf8(), s.record.thickness);
        r.subSlopes.push_back(subs);
      }
      r.elevationMeasure = roof->elevationMeasure();
      r.measureMode = roof->elevationMeasureMode();
      r.level = roof->levelId();
      EXPECT_EQ(roof->layerId(), roofLayer);
      out.push_back(std::move(r));
    }
    return out;
  }

  OdDbDatabasePtr db;
  OdDbObjectId roofLayer;
  vhIfcImportCallbacks callbacks{};
  std::shared_ptr<VhIfcBuildingStoreyData> storey;
};

// The slab undersides of the roofs of the table, over a 10 x 6 plan, eaves at z0 + 3.
struct Gp {
  double x, y, z;
};
using Outline = std::vector<Gp>;

std::vector<gp_Pnt> at(const Outline& outline, double dx, double dy) {
  std::vector<gp_Pnt> out;
  for (const Gp& p : outline) out.emplace_back(p.x + dx, p.y + dy, p.z);
  return out;
}

// A hip roof pitched 45 degrees all round: ridge from (3, 3) to (7, 3) at 6.
const std::vector<Outline> kHip = {{{0, 0, 3}, {10, 0, 3}, {7, 3, 6}, {3, 3, 6}},
                                   {{10, 0, 3}, {10, 6, 3}, {7, 3, 6}},
                                   {{10, 6, 3}, {0, 6, 3}, {3, 3, 6}, {7, 3, 6}},
                                   {{0, 6, 3}, {0, 0, 3}, {3, 3, 6}}};
// A gable: two slopes meeting at the ridge y = 3, z = 5.
const std::vector<Outline> kGable = {{{0, 0, 3}, {10, 0, 3}, {10, 3, 5}, {0, 3, 5}},
                                     {{10, 6, 3}, {0, 6, 3}, {0, 3, 5}, {10, 3, 5}}};
// The same with the north eave half a metre higher.
const std::vector<Outline> kTwoEaves = {{{0, 0, 3}, {10, 0, 3}, {10, 3, 5}, {0, 3, 5}},
                                        {{10, 6, 3.5}, {0, 6, 3.5}, {0, 3, 5}, {10, 3, 5}}};
// One slope rising along both axes: four vertex heights.
const std::vector<Outline> kTwisted = {{{0, 0, 3}, {10, 0, 4}, {10, 6, 7}, {0, 6, 6}}};
// Two mono-pitch slopes at one eave height whose plans meet at the corner (4, 3) only.
const std::vector<Outline> kCornerToCorner = {{{0, 0, 3}, {4, 0, 3}, {4, 3, 4}, {0, 3, 4}},
                                              {{4, 3, 3}, {8, 3, 3}, {8, 6, 4}, {4, 6, 4}}};

struct RoofCase {
  const char* name;
  const std::vector<Outline>* slabs;
  bool withPackage;
  std::size_t entities;
  std::size_t footprintPoints;  // of the first entity
  std::size_t slopedEdges;      // of the first entity
  bool secondEave = false;      // one entity's eaves half a metre higher
};
void PrintTo(const RoofCase& c, std::ostream* out) { *out << c.name; }

const RoofCase kRoofCases[] = {
    {"hip_one_roof_over_the_rectangle", &kHip, true, 1, 4, 4},
    {"gable_ends_carry_default_edges", &kGable, true, 1, 4, 2},
    {"two_eave_heights_one_roof_per_slope", &kTwoEaves, true, 2, 4, 1, true},
    {"one_slope_of_four_heights_still_one_roof", &kTwisted, true, 1, 4, 0},
    {"slopes_touching_at_a_point_one_roof_each", &kCornerToCorner, true, 2, 4, 1},
    {"without_package_structure_0", &kHip, false, 1, 4, 4},
};

class RoofTable : public RoofEntities, public ::testing::WithParamInterface<std::tuple<RoofCase, double>> {};

TEST_P(RoofTable, MakesTheRoofsWithTheirEdgesStructuresAndNames) {
  const auto& [c, offset] = GetParam();
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader, 2.5);
  std::vector<TopoDS_Shape> slabs;
  for (const Outline& o : *c.slabs) slabs.push_back(slab(at(o, offset, offset)));
  const auto roof = roofOf(slabs, c.withPackage ? package({0.2, 0.05}) : nullptr, 41, L"roof-guid", L"Dach");
  // One heated room under the whole roof, its footprint on the storey's plane.
  roof->Spaces().push_back(spaceOver(2, 900, offset - 1, offset - 1, offset + 11, offset + 7, 2.5));
  reader.buildRoof(db.get(), roof, storey);

  const std::vector<MadeRoof> made = roofs();
  ASSERT_EQ(made.size(), c.entities);
  const MadeRoof& first = made.front();
  EXPECT_EQ(first.footprintPoints, c.footprintPoints);
  ASSERT_EQ(first.edges.size(), c.footprintPoints);
  std::size_t sloped = 0, named = 0;
  for (const auto& [isSloped, structure, thickness, name] : first.edges) {
    if (isSloped) ++sloped;
    if (name == "Dach") ++named;
    // An edge of an IFC slope carries its structure, the package's thickness and the slope's
    // name (the roof's, whose solids hold the slopes); every other edge is a default edge.
    if (name == "Dach") {
      EXPECT_EQ(structure, c.withPackage ? 100 : 0);
      EXPECT_NEAR(thickness, c.withPackage ? 0.25 : 0.001, 1e-12);
    } else {
      EXPECT_FALSE(isSloped);
      EXPECT_EQ(structure, 0);
      EXPECT_NEAR(thickness, 0.001, 1e-12);
    }
  }
  EXPECT_EQ(sloped, c.slopedEdges);
  EXPECT_GE(named, 1u);
  for (const MadeRoof& r : made) {
    // The roof's own slopes carry the data of the IFC slopes' edges.
    const bool carried = std::any_of(r.slopeData.begin(), r.slopeData.end(), [&](const auto& slope) {
      return slope.first == "Dach" && std::abs(slope.second - (c.withPackage ? 0.25 : 0.001)) < 1e-12;
    });
    EXPECT_TRUE(carried) << r.name;
  }
  for (const MadeRoof& r : made) {
    // Named by the GlobalId of the roof, never "-"; on the storey's level, its undersides at the
    // eaves (3 above the storey's 2.5).
    EXPECT_EQ(r.name, "roof-guid");
    EXPECT_EQ(r.level, storey->objectId());
    const bool higher = c.secondEave && std::abs(r.elevationMeasure - 1.0) < 1e-9;
    EXPECT_TRUE(higher || std::abs(r.elevationMeasure - 0.5) < 1e-9) << r.elevationMeasure;
    EXPECT_EQ(r.measureMode, 1);
    EXPECT_GE(r.slopes, 1u);
    EXPECT_EQ(r.divisionLines, 0u) << "one conditioned room and no covering: nothing to divide";
  }
  // Every slope lies over the one room: one situation, asked once (no package, no question).
  EXPECT_EQ(g_questions.size(), c.withPackage ? 1u : 0u);
  EXPECT_FALSE(namesTruncatedFlag.load());
}

INSTANTIATE_TEST_SUITE_P(Roofs, RoofTable, ::testing::Combine(::testing::ValuesIn(kRoofCases), ::testing::Values(0.0, 5e6, 1e7)),
                         [](const auto& info) {
                           const double offset = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) +
                                  (offset == 0.0 ? "_at_0" : offset == 5e6 ? "_at_5e6" : "_at_1e7");
                         });

// --- spaces of different kinds under one roof

// A mono-pitch roof over 10 x 6 falling to the south eave (z 3) from z 5.
const Outline kMono = {{0, 0, 3}, {10, 0, 3}, {10, 6, 5}, {0, 6, 5}};

// A roof covering of the room's part of the mono-pitch slope, 0.02 thick under the slab.
std::shared_ptr<VhIfcCoveringData> coveringUnder(double x1, const std::shared_ptr<VhIfcSpaceData>& space) {
  auto product = std::make_shared<IfcCovering>();
  product->m_entity_id = 700;
  const std::vector<gp_Pnt> underside = {{0, 0, 3}, {x1, 0, 3}, {x1, 6, 5}, {0, 6, 5}};
  return std::make_shared<VhIfcCoveringData>(product, package({0.02}), ifcmodeltest::prism(underside, -0.02), space,
                                             VhIfcBuildingElementData::Openings_t{});
}

struct DivisionCase {
  const char* name;
  std::uint8_t eastCategory;  // the space east of x = 6; the west one is a heated room
  bool coveredWest;
  std::size_t questions;
  std::vector<int> subSlopeStructures;  // of the sloped slope, sorted
  int measureMode;
};
void PrintTo(const DivisionCase& c, std::ostream* out) { *out << c.name; }

const DivisionCase kDivisionCases[] = {
    // The room is the main space: the attic's outline divides the slope; the attic's part is
    // asked with the attic (boundary 7), the room's part is the slope's own question.
    {"heated_room_and_unheated_attic", 4, false, 2, {100, 101}, 1},
    // Nothing to divide: no unconditioned space and no covering.
    {"two_conditioned_rooms", 2, false, 1, {}, 1},
    // A covered room: its part takes the roof's package with the covering (0.27 instead of 0.25),
    // asked anew, and the roof's elevation is measured at the slopes' tops.
    {"covered_room_and_unheated_attic", 4, true, 3, {101, 102}, 0},

};

class RoofDivisions : public RoofEntities, public ::testing::WithParamInterface<DivisionCase> {};

TEST_P(RoofDivisions, SplitTheSlopesWhereTheSpacesUnderThemDiffer) {
  const DivisionCase& c = GetParam();
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader, 0.0);
  const auto roof = roofOf({slab(at(kMono, 0, 0), 0.25)}, package({0.2, 0.05}), 42, L"mono-guid", L"Pultdach");
  const auto west = spaceOver(2, 901, 0, 0, 6, 6);
  const auto east = spaceOver(c.eastCategory, 902, 6, 0, 10, 6);
  if (c.coveredWest) west->RoofCoverings().push_back(coveringUnder(6, nullptr));
  roof->Spaces() = {west, east};
  reader.buildRoof(db.get(), roof, storey);

  const std::vector<MadeRoof> made = roofs();
  ASSERT_EQ(made.size(), 1u);
  const MadeRoof& r = made.front();
  EXPECT_EQ(g_questions.size(), c.questions);
  std::vector<int> structures;
  for (const auto& subs : r.subSlopes)
    for (const auto& [structure, thickness] : subs) {
      structures.push_back(structure);
      // The host numbers its answers from 100 in the order asked.
      ASSERT_LT(static_cast<std::size_t>(structure - 100), g_questions.size());
      EXPECT_NEAR(thickness, g_questions[structure - 100].millimetres / 1000.0, 1e-9) << structure;
    }
  std::sort(structures.begin(), structures.end());
  EXPECT_EQ(structures, c.subSlopeStructures);
  EXPECT_EQ(r.divisionLines > 0, !c.subSlopeStructures.empty());
  EXPECT_EQ(r.measureMode, c.measureMode);
  for (const Question& q : g_questions) EXPECT_EQ(q.elementKind, VhRoofBaseObj::kRoofStructureKind);
  // The slope's own question is the main space's, the room's; the attic's part is asked with
  // the attic (boundary 7), the covered room's part with its covering (0.27).
  ASSERT_FALSE(g_questions.empty());
  EXPECT_EQ(g_questions.front().boundaryKind, 1);
  EXPECT_EQ(g_questions.front().millimetres, 250);
  std::multiset<std::pair<int, int>> asked;
  for (const Question& q : g_questions) asked.emplace(q.boundaryKind, q.millimetres);
  EXPECT_EQ(asked.count({7, 250}), c.eastCategory == 4 ? 1u : 0u);
  EXPECT_EQ(asked.count({1, 270}), c.coveredWest ? 1u : 0u);
  west->RoofCoverings().clear();
}

INSTANTIATE_TEST_SUITE_P(Roofs, RoofDivisions, ::testing::ValuesIn(kDivisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoofDivisionLines, AnEdgeSharedByTwoPiecesOfASpaceGivesOneSegment) {
  // The attic's floor in two pieces side by side: their common edge x = 8 is one segment.
  const auto room = spaceOver(2, 1, 0, 0, 6, 6);
  const auto attic = spaceOver(4, 2, 6, 0, 8, 6);
  attic->FootPrints().front()->floorFaces.push_back(std::make_shared<VhIfcSpaceSlabFace>(nullptr, planFace(8, 0, 10, 6, 0)));
  const std::vector<OdGePoint2d> slope = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
  const std::vector<OdGeLineSeg2d> lines = computeSlopeDivisionLines(slope, {room, attic});
  int across = 0, atSix = 0;
  for (const OdGeLineSeg2d& line : lines) {
    const OdGePoint2d a = line.startPoint(), b = line.endPoint();
    if (std::abs(a.x - 8) < 1e-9 && std::abs(b.x - 8) < 1e-9) ++across;
    if (std::abs(a.x - 6) < 1e-9 && std::abs(b.x - 6) < 1e-9) ++atSix;
    for (const OdGeLineSeg2d& other : lines) {
      if (&other == &line) continue;
      EXPECT_FALSE(other.startPoint().isEqualTo(b) && other.endPoint().isEqualTo(a)) << "twice, reversed";
    }
  }
  EXPECT_LE(across, 1) << "the pieces fuse or their common edge counts once";
  EXPECT_EQ(atSix, 1) << "the attic's west side divides the slope";
  // Two heated rooms: no lines.
  EXPECT_TRUE(computeSlopeDivisionLines(slope, {room, spaceOver(3, 3, 6, 0, 10, 6)}).empty());
}

// --- names, the cache, a refused outline, the workers

TEST_F(RoofEntities, ALongSlopeNameIsCutTo24AndTheCachedRecordsStayAsComputed) {
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader, 0.0);
  const auto roof = roofOf({slab(at(kMono, 0, 0))}, package({0.2}), 43, L"long-guid",
                           L"A roof slope name of thirty-one");
  roof->Spaces().push_back(spaceOver(2, 903, 0, 0, 10, 6));
  reader.buildRoof(db.get(), roof, storey);
  const std::vector<MadeRoof> made = roofs();
  ASSERT_EQ(made.size(), 1u);
  bool named = false;
  for (const auto& edge : made.front().edges)
    if (std::get<3>(edge) == "A roof slope name of thi") named = true;
  EXPECT_TRUE(named);
  EXPECT_TRUE(namesTruncatedFlag.load());
  // The roof wrote into copies: the cache keeps the records as computed.
  ASSERT_EQ(reader.roofSlopeCache.count(43), 1u);
  for (const IfcRoofSlopeGroup& group : reader.roofSlopeCache.at(43))
    for (const auto& slope : group.slopes) {
      EXPECT_EQ(slope->slope.record.structureNumber, 0);
      EXPECT_EQ(slope->slope.getName(), RoofSlope().getName());
    }
}

TEST_F(RoofEntities, ALevelRoofKeepsTheDataOfItsIfcSlopeWhereverItsEdgeIs) {
  // A level roof is one slope carrying the data of its first edge; here the IFC slope's edge is
  // the third of the outline.
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader, 0.0);
  const OdArray<OdGePoint2d> outline = [] {
    OdArray<OdGePoint2d> points;
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 6), OdGePoint2d(0, 6)})
      points.append(p);
    return points;
  }();
  RoofSlope ifcSlope;
  ifcSlope.outline.setOuterLoop({outline[0], outline[1], outline[2], outline[3]});
  ifcSlope.record.sloped = 0;
  ifcSlope.record.structureNumber = 7;
  ifcSlope.record.thickness = 0.3;
  ifcSlope.setName(OdString(u"Flachdach"));
  std::vector<RoofSlope> edges = {defaultRoofEdgeSlope(), defaultRoofEdgeSlope(), ifcSlope, defaultRoofEdgeSlope()};
  const auto roof = roofOf({}, package({0.3}), 45, L"flat-roof");
  ASSERT_TRUE(reader.createRoofEntity(db.get(), OdString(u"flat-roof"), storey, 3.0, outline, edges, {}, {}, roof));
  const std::vector<MadeRoof> made = roofs();
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made.front().slopeData.size(), 4u);
  EXPECT_EQ(made.front().slopeData.front().first, "Flachdach");
  EXPECT_DOUBLE_EQ(made.front().slopeData.front().second, 0.3);
  EXPECT_NEAR(made.front().elevationMeasure, 3.0, 1e-12);
}

TEST_F(RoofEntities, AnOutlineTheSkeletonRefusesGivesOneRoofPerSlopeAndSaysWhy) {
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader, 0.0);
  // Two level half discs of 58 arc sides each: joined they make one outline of 118 edges, more
  // than a roof's slope index addresses; each alone is a roof of 59 edges.
  const auto halfDisc = [](double sign) {
    // Starting in the middle of the arc, so that the edge each level slope takes for its eave
    // is an arc edge, whichever way its wire runs.
    Outline o;
    for (int j = 0; j <= 58; ++j) {
      const double a = M_PI * ((j + 29) % 59) / 58.0;
      o.push_back({sign * 5.0 * std::cos(a), sign * 5.0 * std::sin(a), 3.0});
    }
    return o;
  };
  const auto roof = roofOf({slab(at(halfDisc(1.0), 0, 0)), slab(at(halfDisc(-1.0), 0, 0))}, package({0.2}), 44,
                           L"disc-guid", L"Dach");
  const DebugOutputCapture capture;
  reader.buildRoof(db.get(), roof, storey);
  const std::vector<MadeRoof> made = roofs();
  ASSERT_EQ(made.size(), 2u);
  for (const MadeRoof& r : made) EXPECT_EQ(r.footprintPoints, 59u);
  EXPECT_NE(capture.text().find(u"createRoofEntity: The roof's slopes cannot be built"), std::u16string::npos)
      << OdString(capture.text().c_str()).toUtf8();
}

TEST_F(RoofEntities, TheWorkersMakeTheSameRoofsAndAskTheSameQuestions) {
  const auto run = [&](bool parallel) {
    VhIfcDataReader reader(callbacks, nullptr);
    makeStorey(reader, 0.0);
    std::vector<std::shared_ptr<VhIfcRoofData>> list;
    const std::vector<const std::vector<Outline>*> shapes = {&kHip, &kGable, &kTwoEaves, &kCornerToCorner};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      std::vector<TopoDS_Shape> slabs;
      for (const Outline& o : *shapes[i]) slabs.push_back(slab(at(o, 20.0 * i, 0)));
      auto roof = roofOf(slabs, package({0.2 + 0.01 * i}), 50 + static_cast<int>(i),
                         L"roof-" + std::to_wstring(i), L"R" + std::to_wstring(i));
      roof->Spaces().push_back(spaceOver(2, 910 + static_cast<int>(i), 20.0 * i, 0, 20.0 * i + 5, 6));
      roof->Spaces().push_back(spaceOver(4, 920 + static_cast<int>(i), 20.0 * i + 5, 0, 20.0 * i + 10, 6));
      list.push_back(roof);
    }
    forEachIfcElement(list, parallel, [&](const std::shared_ptr<VhIfcRoofData>& roof) { reader.buildRoof(db.get(), roof, storey); });
    std::vector<std::string> out;
    for (const MadeRoof& r : roofs()) {
      std::string text = r.name + " " + std::to_string(r.footprintPoints) + " " + std::to_string(r.divisionLines);
      for (const auto& [sloped, structure, thickness, name] : r.edges)
        text += " " + std::to_string(sloped) + "/" + std::to_string(thickness) + "/" + name;
      for (const auto& subs : r.subSlopes) text += " subs " + std::to_string(subs.size());
      out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    std::vector<std::tuple<int, int, int>> questions;
    for (const Question& q : g_questions) questions.emplace_back(q.elementKind, q.boundaryKind, q.millimetres);
    std::sort(questions.begin(), questions.end());
    g_questions.clear();
    // Fresh database for the next run.
    db = VhCadEngine::instance().createDatabase(true, OdDb::kMetric);
    roofLayer = addLayerRecord(db.get(), OdString(u"VhRoofsLayerName"));
    return std::make_pair(out, questions);
  };
  const auto serial = run(false);
  const auto parallel = run(true);
  EXPECT_EQ(serial.first.size(), 6u);
  EXPECT_EQ(parallel.first, serial.first);
  EXPECT_EQ(parallel.second, serial.second);
}

}  // namespace
