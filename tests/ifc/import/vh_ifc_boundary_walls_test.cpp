// Walls made of the rooms' boundary segments: a wall along no IFC wall is a thin wall without
// structure named by its room; an IFC wall's layers are turned towards the conditioned room, a
// wall covering on the room side joins the wall and moves its face line into the room, and the
// settings stack the parallel walls standing close behind it into one build-up.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcRoot.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "elements/vh_wall_obj.h"
#include "ifc/convert/vh_ifc_boundary_wall_segments.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc_import_engine.h"
#include "ifc_model_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"

namespace {

using PackagePtr = VhIfcDataReader::PackagePtr;

// Counts how often the reader asks for a structure. SetUp puts it back to zero because a global
// outlives the single test.
int g_structureQuestions = 0;
// Answers 70 for every build-up, so a made wall with structure 70 went through this callback,
// while 0 together with an unchanged counter shows that nobody asked.
extern "C" void answerWallStructure(vhEntityData*, vhEntityData* structure) {
  ++g_structureQuestions;
  static_cast<vhThermalStructData*>(structure->payload)->structureId = 70;
}

std::shared_ptr<clsVhIfcMaterialLayerData> layer(const char16_t* name, double thickness) {
  auto made = std::make_shared<clsVhIfcMaterialLayerData>();
  made->name = OdString(name);
  made->thickness = thickness;
  return made;
}

// The offset counts from the wall's location line, positive to the left of its direction and
// negative to the right. The layers keep the order given here, and the orientation test compares
// that order.
PackagePtr package(std::vector<std::shared_ptr<clsVhIfcMaterialLayerData>> layers, double offset = 0.0) {
  auto made = std::make_shared<clsVhIfcThermalPackageData>();
  made->name = OdString(u"build-up");
  made->layers = std::move(layers);
  made->offsetFromReferenceLine = offset;
  made->elementKind = 1;
  return made;
}

// A null package gives an empty list, so a failed lookup shows up as a readable difference between
// lists and not as a crash.
std::vector<std::string> layerNames(const PackagePtr& p) {
  std::vector<std::string> out;
  if (p)
    for (const auto& l : p->layers) out.push_back(l->name.toUtf8());
  return out;
}

// Corners come in as x0, y0, x1, y1, but the face maker wants both x bounds first and then both y
// bounds, hence the changed order. The face lies in the plane z = 0, the storey's elevation.
TopoDS_Face rectangle(double x0, double y0, double x1, double y1) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), x0, x1, y0, y1).Face();
}

// Values copied out of a drawn wall, so that tests can compare them without holding the drawing
// object open. The code is the wall's location line type, which the covering test expects to equal
// the side code of the segment it was made from.
struct MadeWall {
  std::string name;
  OdGePoint2d start, end;
  int code, structure;
  double width;
};

class BoundaryWalls : public ImportEngineTest {
protected:
  // Each test builds its reader with these callbacks, so they are filled here, before any test
  // body runs. A fatal assertion in SetUp also keeps the test body from running on a null
  // database.
  void SetUp() override {
    ImportEngineTest::SetUp();
    db = VhCadEngine::instance().createDatabase(true, OdDb::kMetric);
    ASSERT_FALSE(db.isNull());
    callbacks.resolveThermalStruct = &answerWallStructure;
    g_structureQuestions = 0;
  }
  // A room and its record point at each other, and so do a room and its footprint. Shared pointers
  // never free such a ring, so the links are cut before the list is cleared. The database goes
  // before the base class tears down its part.
  void TearDown() override {
    for (const auto& s : spaces) {
      s->FootPrints().clear();
      s->SetVhSpaceData(nullptr);
    }
    spaces.clear();
    storey.reset();
    db.release();
    ImportEngineTest::TearDown();
  }
  // Makes a storey from z = 0 to 3 with a level in the drawing and lists it in the reader. The
  // fatal assertion leaves only this helper, not the calling test, so after a failure the storey
  // is not in the reader's list.
  void makeStorey(VhIfcDataReader& reader) {
    storey = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
    storey->SetElevation(0.0);
    storey->SetHeight(3.0);
    storey->SetObjectId(reader.createStoreyLevel(db.get(), storey, OdDbObjectId()));
    ASSERT_FALSE(storey->objectId().isNull());
    reader.storeys.push_back(storey);
  }
  // A room over the rectangle, 3 m high, of the category, with its solid and footprint.
  std::shared_ptr<VhIfcSpaceData> room(int id, double x0, double y0, double x1, double y1, std::uint8_t category) {
    auto product = std::make_shared<IfcSpace>();
    product->m_entity_id = id;
    // A GlobalId has 22 characters: 4 for the word, 1 for a one-digit id and 17 for the filling.
    // An id of two digits would make it 23, so rooms keep to one digit.
    product->m_GlobalId =
        std::make_shared<IfcGloballyUniqueId>(L"room" + std::to_wstring(id) + std::wstring(17, L'r'));
    // The box takes a corner and three sizes, not two corners, hence the differences. A room from
    // y = -4 to -0.15 gets the depth 3.85.
    const TopoDS_Solid solid = ifcmodeltest::box(gp_Pnt(x0, y0, 0), x1 - x0, y1 - y0, 3.0);
    auto space = std::make_shared<VhIfcSpaceData>(
        product, ifcmodeltest::shapeData({ifcmodeltest::rep(L"Body", {solid})}, {}, product), OdString(u"S"));
    // The record is given the room and the room is given the record, which closes the ring that
    // TearDown opens again. In these tests category 2 stands for a conditioned room and 4 for an
    // unconditioned one.
    auto record = std::make_shared<clsVhSpaceData>(space);
    record->type = category;
    record->typeData = 1;
    space->SetVhSpaceData(record);
    space->FootPrints().push_back(std::make_shared<VhIfcSpaceFootPrintData>(rectangle(x0, y0, x1, y1), nullptr, space));
    storey->Spaces().push_back(space);
    // This list is what TearDown walks to cut the rings; a room left out of it would keep itself
    // alive.
    spaces.push_back(space);
    return space;
  }
  // An IFC wall with the package, its location line from a to b, its solid the box given.
  std::shared_ptr<VhIfcWallData> wall(int id, const PackagePtr& p, gp_Pnt a, gp_Pnt b, const TopoDS_Solid& solid) {
    auto product = std::make_shared<IfcWall>();
    product->m_entity_id = id;
    // Here the filling is one shorter than for rooms, because wall ids have two digits: 4 + 2 + 16
    // = 22.
    product->m_GlobalId =
        std::make_shared<IfcGloballyUniqueId>(L"wall" + std::to_wstring(id) + std::wstring(16, L'w'));
    auto made = std::make_shared<VhIfcWallData>(product, ifcmodeltest::shapeData({ifcmodeltest::rep(L"Body", {solid})}, {}, product),
                                                p, VhIfcBuildingElementData::Openings_t{});
    // The shape data carries only the body, so the location line is set by hand. Its direction
    // matters, since the sign of the package's offset is read against it.
    made->SetLocationLine(BRepBuilderAPI_MakeEdge(a, b).Edge());
    // The stacking tests hand over only the front wall and the storey, so a wall standing behind
    // can be found only through this list.
    storey->Walls().push_back(made);
    return made;
  }
  // Stores the same two points twice, as a flat segment and as 3D ends at z = 0, and the two must
  // agree. Their order gives the direction: the segments with side code 2 in these tests run with
  // their room on the right, as from (5, 0.15) to (0, 0.15) with the room to the north.
  static VhIfcBoundaryWallSegment segment(const std::shared_ptr<VhIfcSpaceData>& space,
                                          const std::shared_ptr<VhIfcSpaceData>& across, std::uint8_t code,
                                          OdGePoint2d p, OdGePoint2d q) {
    VhIfcBoundaryWallSegment s;
    s.space = space;
    s.adjacentSpace = across;
    s.sideCode = code;
    s.segment.set(p, q);
    s.start = gp_XYZ(p.x, p.y, 0);
    s.end = gp_XYZ(q.x, q.y, 0);
    return s;
  }
  // Reads back every wall in the model space, skipping other entities, so the size of the result
  // is the number of walls drawn so far in this database. The level check uses EXPECT because
  // ASSERT cannot be used in a function that returns a value. The storey must still be set when
  // this is called.
  std::vector<MadeWall> walls() const {
    std::vector<MadeWall> out;
    OdDbBlockTableRecordPtr modelSpace = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = modelSpace->newIterator(); !it->done(); it->step()) {
      VhWallObjPtr w = VhWallObj::cast(it->entity().get());
      if (w.isNull()) continue;
      const OdGeLineSeg2d line = w->getLocationLine();
      out.push_back({w->getName().toUtf8(), line.startPoint(), line.endPoint(), w->locationLineType(),
                     w->structureNumber(), w->width()});
      EXPECT_EQ(w->levelId(), storey->objectId());
    }
    return out;
  }

  OdDbDatabasePtr db;
  // Value-initialised, so every callback except the one SetUp fills is null.
  vhIfcImportCallbacks callbacks{};
  std::shared_ptr<VhIfcBuildingStoreyData> storey;
  std::vector<std::shared_ptr<VhIfcSpaceData>> spaces;
};

// The group names no IFC wall, only a room and one segment. The wall made from it has to take the
// room's GlobalId and the width 0.001, and the host must not be asked for a structure.
TEST_F(BoundaryWalls, AWallAlongNoIfcWallIsThinWithoutStructureAndNamedByItsRoom) {
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader);
  const auto a = room(1, 0, 0, 5, 4, 2);
  VhIfcBoundaryWallData group;
  group.segments = {segment(a, nullptr, 1, {0, 0}, {5, 0})};
  reader.createBoundaryWalls(db.get(), storey, 1.0, group);
  const auto made = walls();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].name, a->Guid().toUtf8());
  EXPECT_EQ(made[0].structure, 0);
  EXPECT_DOUBLE_EQ(made[0].width, 0.001);
  EXPECT_EQ(g_structureQuestions, 0);

  // No level: nothing.
  const OdDbObjectId level = storey->objectId();
  storey->SetObjectId(OdDbObjectId());
  reader.createBoundaryWalls(db.get(), storey, 1.0, group);
  // The level goes back before the count, because walls() compares the level of each wall with the
  // storey's.
  storey->SetObjectId(level);
  EXPECT_EQ(walls().size(), 1u);
}

// Only the first case turns the layers: the offset -0.15 puts the layer line on y = -0.15, the
// outline of the unconditioned south room, so "outer" would lie on its side and the result starts
// with "inner". An offset of 0.15 puts the line on the conditioned room's outline and the order
// already fits.
TEST_F(BoundaryWalls, LayersAreTurnedTowardsTheConditionedRoomUnlessTheSettingsKeepThem) {
  // A wall 0.3 thick along y = 0 between a conditioned room north and an unconditioned one
  // south; its layer set counts from its south face (offset -0.15 from the location line, to the
  // right) or from its north face (0.15, to the left). The layers run from the room whose
  // outline that face is.
  struct Case {
    const char* name;
    double offset;
    std::uint8_t southCategory;
    bool keep;
    std::vector<std::string> layers;
  } cases[] = {
      {"layer line in the unconditioned room", -0.15, 4, false, {"inner", "outer"}},
      {"layer line in the conditioned room", 0.15, 4, false, {"outer", "inner"}},
      {"the settings keep the layers", -0.15, 4, true, {"outer", "inner"}},
      {"two conditioned rooms", -0.15, 2, false, {"outer", "inner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IfcImportSettings settings{};
    settings.ignoreLayerSetDirection = c.keep ? 1 : 0;
    VhIfcDataReader reader(callbacks, &settings);
    makeStorey(reader);
    // Both rooms end exactly on the wall's faces, at 0.15 and -0.15, so each layer line coincides
    // with one outline.
    const auto north = room(1, 0, 0.15, 5, 4, 2);
    const auto south = room(2, 0, -4, 5, -0.15, c.southCategory);
    const auto w = wall(10, package({layer(u"outer", 0.2), layer(u"inner", 0.1)}, c.offset), gp_Pnt(0, 0, 0),
                        gp_Pnt(5, 0, 0), ifcmodeltest::box(gp_Pnt(0, -0.15, 0), 5, 0.3, 3));
    // The segment belongs to the south room in every case, also when that room is the
    // unconditioned one, so the result cannot depend on the segment's own room being the
    // conditioned one.
    const auto s = segment(south, north, 1, {0, 0}, {5, 0});
    EXPECT_EQ(layerNames(reader.orientWallPackage(w, w->LocationLine(), s)), c.layers);
    // The wall's own package is never changed.
    EXPECT_EQ(layerNames(w->thermalPackageData()), (std::vector<std::string>{"outer", "inner"}));
    // The next case makes its own storey and rooms. The drawing can stay, since orienting a
    // package draws no wall here.
    storey.reset();
    spaces.clear();
  }
}

// Both cases have 0.3 of brick and 0.015 of plaster, which gives the width 0.315. For the outside
// wall the line moves from 0.15 to 0.165, the plaster's own room-side face; for the wall between
// rooms it stays on y = 0.
TEST_F(BoundaryWalls, ARoomSideCoveringJoinsTheWallAndMovesAnOutsideWallsFaceIntoTheRoom) {
  struct Case {
    const char* name;
    std::uint8_t code;
    OdGePoint2d from, to;      // the segment
    double lineY, width;       // the made wall's location line and width
  } cases[] = {
      // The outside wall's face line on y = 0.15 towards the room (north): 0.015 further in.
      {"outside wall", 2, {5, 0.15}, {0, 0.15}, 0.165, 0.315},
      // A middle-line wall keeps its line; its width still takes the covering.
      {"wall between rooms", 1, {0, 0}, {5, 0}, 0.0, 0.315},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VhIfcDataReader reader(callbacks, nullptr);
    makeStorey(reader);
    const auto north = room(1, 0, 0.15, 5, 4, 2);
    const auto w = wall(10, package({layer(u"brick", 0.3)}), gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0),
                        ifcmodeltest::box(gp_Pnt(0, -0.15, 0), 5, 0.3, 3));
    // The plaster fills y = 0.15 to 0.165 over the wall's full length and height, so it touches
    // the brick on the room side. It names the north room as its owner, and that room lists it in
    // turn.
    auto covering = std::make_shared<VhIfcCoveringData>(nullptr, package({layer(u"plaster", 0.015)}),
                                                        ifcmodeltest::box(gp_Pnt(0, 0.15, 0), 5, 0.015, 3), north,
                                                        VhIfcBuildingElementData::Openings_t{});
    north->WallCoverings().push_back(covering);
    VhIfcBoundaryWallData group;
    group.wall = w;
    group.segments = {segment(north, nullptr, c.code, c.from, c.to)};
    reader.createBoundaryWalls(db.get(), storey, 1.0, group);
    auto made = walls();
    ASSERT_EQ(made.size(), 1u);
    // With an IFC wall in the group the name comes from that wall, not from the room as for a thin
    // wall.
    EXPECT_EQ(made[0].name, w->Guid().toUtf8());
    EXPECT_EQ(made[0].code, c.code);
    EXPECT_EQ(made[0].structure, 70);
    // Sums of decimal fractions are not exact in binary, hence a tolerance and not equality.
    EXPECT_NEAR(made[0].width, c.width, 1e-9);
    EXPECT_NEAR(made[0].start.y, c.lineY, 1e-9);
    EXPECT_NEAR(made[0].end.y, c.lineY, 1e-9);
    // Cuts the ring between the room and the covering it owns; TearDown does not clear coverings.
    north->WallCoverings().clear();
    // Next case in a fresh drawing.
    db = VhCadEngine::instance().createDatabase(true, OdDb::kMetric);
    storey.reset();
    for (const auto& s : spaces) s->FootPrints().clear();
    spaces.clear();
  }
}

// The brick fills y = -0.15 to 0.15 and the block -0.4 to -0.2. From the face line to the block's
// near face it is 0.35, against 0.3 of brick plus the stack offset 0.1. The gap of 0.05 passes a
// largest air gap of 0.1 and gives 0.3 + 0.05 + 0.2 = 0.55, but with 0.04 the brick stays alone.
TEST_F(BoundaryWalls, TheSettingsStackAParallelWallStandingCloseBehindIntoOneBuildUp) {
  // An outside wall 0.3 thick along y = 0 (its face towards the room on y = 0.15); a parallel
  // wall 0.2 thick stands 0.05 behind it. Stack offset 0.1: the far wall is reached
  // (0.35 - 0.4 <= 0.005).
  struct Case {
    const char* name;
    bool composite;
    double maxGap;
    std::vector<std::string> layers;
    double width;
  } cases[] = {
      {"a gap within the largest air gap", true, 0.1, {"brick", "air", "block"}, 0.55},
      {"a gap above the largest air gap", true, 0.04, {"brick"}, 0.3},
      {"stacking off", false, 0.1, {"brick"}, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IfcImportSettings settings{};
    settings.compositeWallPackages = c.composite ? 1 : 0;
    settings.wallStackOffset = 0.1;
    settings.maxWallAirGap = c.maxGap;
    VhIfcDataReader reader(callbacks, &settings);
    makeStorey(reader);
    const auto north = room(1, 0, 0.15, 5, 4, 2);
    const auto w = wall(10, package({layer(u"brick", 0.3)}), gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0),
                        ifcmodeltest::box(gp_Pnt(0, -0.15, 0), 5, 0.3, 3));
    const auto behind = wall(11, package({layer(u"block", 0.2)}), gp_Pnt(0, -0.3, 0), gp_Pnt(5, -0.3, 0),
                             ifcmodeltest::box(gp_Pnt(0, -0.4, 0), 5, 0.2, 3));
    // Not const, because the stacking call can write a room into the segment's other side.
    VhIfcBoundaryWallSegment s = segment(north, nullptr, 2, {5, 0.15}, {0, 0.15});
    // The edge runs the same way as the segment, and the vector (0, 1, 0) given with it points
    // into the room, away from the walls to be stacked.
    const TopoDS_Edge face = BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0.15, 0), gp_Pnt(0, 0.15, 0)).Edge();
    PackagePtr result = w->thermalPackageData();
    // In the row with stacking off the call is left out, and the wall's own package is what gets
    // compared.
    if (c.composite) result = reader.makeCompositeWallPackage(w, face, gp_Vec(0, 1, 0), s, storey, result);
    std::vector<std::string> names = layerNames(result);
    // The test does not fix what the air layer is called: any name that is neither of the two wall
    // layers counts as air. The width check below still covers its thickness.
    for (std::string& n : names)
      if (n != "brick" && n != "block") n = "air";
    EXPECT_EQ(names, c.layers);
    EXPECT_NEAR(result->layerWidth(), c.width, 1e-9);
    EXPECT_FALSE(behind->IsComposite()) << "no room behind it to take over";
    // No room lies to the south, so the segment must come back without one across.
    EXPECT_EQ(s.adjacentSpace, nullptr);
    storey.reset();
    for (const auto& sp : spaces) sp->FootPrints().clear();
    spaces.clear();
  }
}

// The same two walls as in the stacking test, now with a room whose outline lies on the far wall's
// back face at y = -0.4. That room becomes the one across, and the far wall is marked as used up.
TEST_F(BoundaryWalls, ARoomBehindTheStackBecomesTheOneAcrossAndTheStackedWallMakesNoWallsOfItsOwn) {
  IfcImportSettings settings{};
  settings.compositeWallPackages = 1;
  settings.wallStackOffset = 0.1;
  settings.maxWallAirGap = 0.1;
  VhIfcDataReader reader(callbacks, &settings);
  makeStorey(reader);
  const auto north = room(1, 0, 0.15, 5, 4, 2);
  const auto south = room(2, 0, -4, 5, -0.4, 4);
  const auto w = wall(10, package({layer(u"brick", 0.3)}), gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0),
                      ifcmodeltest::box(gp_Pnt(0, -0.15, 0), 5, 0.3, 3));
  // Two layers of equal thickness, so that only their order can show whether the far wall was
  // turned.
  const auto behind = wall(11, package({layer(u"block", 0.1), layer(u"render", 0.1)}), gp_Pnt(0, -0.3, 0),
                           gp_Pnt(5, -0.3, 0), ifcmodeltest::box(gp_Pnt(0, -0.4, 0), 5, 0.2, 3));
  VhIfcBoundaryWallSegment s = segment(north, nullptr, 2, {5, 0.15}, {0, 0.15});
  const TopoDS_Edge face = BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0.15, 0), gp_Pnt(0, 0.15, 0)).Edge();
  const PackagePtr result = reader.makeCompositeWallPackage(w, face, gp_Vec(0, 1, 0), s, storey, w->thermalPackageData());
  // The segment was made without a room across, so this one was written by the call.
  EXPECT_EQ(s.adjacentSpace, south);
  EXPECT_TRUE(behind->IsComposite());
  // With a room behind the stack the far wall's layers stay as they are.
  std::vector<std::string> names = layerNames(result);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[2], "block");
  EXPECT_EQ(names[3], "render");
  // The stacked wall's own group makes nothing.
  VhIfcBoundaryWallData group;
  group.wall = behind;
  // Without the mark this would be an ordinary outside wall of the south room. Since the stacking
  // call itself draws nothing, an empty drawing shows that the group was passed over.
  group.segments = {segment(south, nullptr, 2, {0, -0.4}, {5, -0.4})};
  reader.createBoundaryWalls(db.get(), storey, 1.0, group);
  EXPECT_TRUE(walls().empty());
}

// The footprint made by room() has no floor faces and so no wall edge loops. The IFC wall is
// handed over all the same, which shows that walls are drawn from the rooms' edges and not from
// the list of IFC walls.
TEST_F(BoundaryWalls, AStoreyWhoseRoomsHaveNoWallEdgesGetsNoWalls) {
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader);
  const auto a = room(1, 0.15, 0.15, 4.85, 3.85, 2);
  const auto south = wall(10, package({layer(u"brick", 0.3)}), gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0),
                          ifcmodeltest::box(gp_Pnt(0, -0.15, 0), 5, 0.3, 3));
  reader.buildSpaceBoundaryWalls(db.get(), storey, 1.0, {south}, {}, {a});
  EXPECT_TRUE(walls().empty());
}

// South and east must both appear under the shared GlobalId, so edges may not be merged by name.
// North has no GlobalId and west has no wall, so both take the room's. Only west lacks a
// structure, which leaves three with 70.
TEST_F(BoundaryWalls, EachIfcWallKeepsItsOwnEdgesAndNoWallIsNamedDash) {
  // One room inside four outside walls 0.3 thick round (0,0)-(5,4): two walls share one GlobalId,
  // one has none, and the west side runs along no wall.
  VhIfcDataReader reader(callbacks, nullptr);
  makeStorey(reader);
  const auto a = room(1, 0.15, 0.15, 4.85, 3.85, 2);
  auto piece = std::make_shared<VhIfcSpaceSlabFace>(nullptr, rectangle(0, 0, 5, 4));
  // The wall edge face reaches to the walls' middle lines, (0,0) to (5,4), while the room's own
  // outline lies 0.15 further in.
  piece->wallEdgeFace = rectangle(0, 0, 5, 4);
  a->FootPrints().front()->floorFaces.push_back(piece);
  const auto brick = [] { return package({layer(u"brick", 0.3)}); };
  const auto south = wall(10, brick(), gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), ifcmodeltest::box(gp_Pnt(0, -0.15, 0), 5, 0.3, 3));
  const auto east = wall(11, brick(), gp_Pnt(5, 0, 0), gp_Pnt(5, 4, 0), ifcmodeltest::box(gp_Pnt(4.85, 0, 0), 0.3, 4, 3));
  const auto north = wall(12, brick(), gp_Pnt(5, 4, 0), gp_Pnt(0, 4, 0), ifcmodeltest::box(gp_Pnt(0, 3.85, 0), 5, 0.3, 3));
  // Both products now point at the same id object, so only the wall objects themselves tell the
  // two apart.
  std::dynamic_pointer_cast<IfcRoot>(east->Product())->m_GlobalId = std::dynamic_pointer_cast<IfcRoot>(south->Product())->m_GlobalId;
  std::dynamic_pointer_cast<IfcRoot>(north->Product())->m_GlobalId.reset();
  auto edge = [&](gp_Pnt p, gp_Pnt q, std::shared_ptr<VhIfcProductData> element) {
    return VhIfcSpaceSlabFaceWallEdge::makeUnoriented(BRepBuilderAPI_MakeEdge(p, q).Edge(), std::move(element), a, nullptr);
  };
  // One closed loop, counter-clockwise from (0,0), with each edge ending where the next begins.
  // The last edge carries no element and stands for the west side.
  piece->wallEdgeLoops.push_back({edge(gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), south), edge(gp_Pnt(5, 0, 0), gp_Pnt(5, 4, 0), east),
                                  edge(gp_Pnt(5, 4, 0), gp_Pnt(0, 4, 0), north), edge(gp_Pnt(0, 4, 0), gp_Pnt(0, 0, 0), nullptr)});
  reader.buildSpaceBoundaryWalls(db.get(), storey, 1.0, {south, east, north}, {}, {a});
  // A multiset, because two pairs of equal names are expected; a plain set would hide a wall lost
  // from either pair.
  std::multiset<std::string> names;
  int structured = 0;
  for (const MadeWall& w : walls()) {
    names.insert(w.name);
    if (w.structure == 70) ++structured;
  }
  const std::string shared = south->Guid().toUtf8(), own = a->Guid().toUtf8();
  EXPECT_EQ(names, (std::multiset<std::string>{shared, shared, own, own}));
  EXPECT_EQ(structured, 3);
}

}  // namespace
