// Wall and slab footprints on solids built here: what a storey's planes cut out of walls and
// slabs, which walls go on to the next storey, curtain walls clipped to the storey, columns
// linked to walls and the notches they leave in slabs put back, and the overlaps of footprints
// between walls of different IFC storeys taken from the lower one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Bnd_Box.hxx>
#include <gp_Pln.hxx>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "engine_test_support.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc_model_test_support.h"

namespace {
using namespace ifcmodeltest;

// Lower corner and edge lengths of an upright box, not two corners: {4.8, 0, 0, 0.4, 0.3, 3} spans
// x 4.8 to 5.2.
struct Block {
  double x, y, z, dx, dy, dz;
};

TopoDS_Solid solid(const Block& b) { return box(gp_Pnt(b.x, b.y, b.z), b.dx, b.dy, b.dz); }

// The shapes' owner: solids are only handed out while the object they belong to lives.
const std::shared_ptr<IfcWall>& owner() {
  // One owner, made on the first call and kept until the program ends, serves the shapes of all
  // records here, so a record may have a null product and still hand out its solids.
  static const auto object = std::make_shared<IfcWall>();
  return object;
}

// Measures the solid and stores the result as the record's box. Such a box carries the shape's
// tolerance, so a test that probes an exact limit replaces it afterwards.
template <class Record>
void giveBox(Record& record, const TopoDS_Solid& s) {
  Bnd_Box b;
  VhIfcProductData::computeBoundingBoxOf(s, b);
  record.SetBBox(b);
}

// Every wall and slab made here, let go of its footprints and columns at the end, as the reader
// lets go of its own.
struct Made {
  std::vector<std::shared_ptr<VhIfcWallData>> walls;
  std::vector<std::shared_ptr<VhIfcSlabData>> slabs;
  // A wall lists its footprints and a footprint leads back through wall(), and walls and columns
  // are linked both ways too. These links are undone record by record while the lists still hold
  // the records; only then are the lists emptied. A second call finds nothing to do.
  void release() {
    for (const auto& w : walls) releaseFootprints(*w);
    for (const auto& s : slabs) releaseFootprints(*s);
    walls.clear();
    slabs.clear();
  }
  ~Made() { release(); }
};
// Filled by wall() and by the tests that assemble a record themselves. A record left out of it
// keeps its links when the test ends.
Made made;

// Builds a record around one solid, without thermal package or openings. The shape belongs to
// owner(), not to the product, so the product may stay null.
template <class Element>
std::shared_ptr<Element> element(const TopoDS_Solid& s, std::shared_ptr<IfcBuildingElement> product = nullptr) {
  auto data = std::make_shared<Element>(std::move(product), shapeData({rep(L"Body", {s})}, {}, owner()), nullptr,
                                        VhIfcBuildingElementData::Openings_t{});
  giveBox(*data, s);
  return data;
}

std::shared_ptr<VhIfcWallData> wall(const TopoDS_Solid& s, std::shared_ptr<IfcBuildingElement> product = nullptr) {
  auto data = element<VhIfcWallData>(s, std::move(product));
  // The location line is computed from the record itself, so this comes after the shape and the
  // box are in place.
  data->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(data));
  made.walls.push_back(data);
  return data;
}

// Columns are not entered in the global list: their links with walls are let go from the wall's
// side.
std::shared_ptr<VhIfcColumnData> column(const Block& b) {
  const TopoDS_Solid s = solid(b);
  auto data = std::make_shared<VhIfcColumnData>(std::make_shared<IfcColumn>(), shapeData({rep(L"Body", {s})}, {}, owner()));
  giveBox(*data, s);
  return data;
}

// Each storey gets an IFC object of its own, so a footprint's storey can be compared with the
// storey's product.
std::shared_ptr<VhIfcBuildingStoreyData> storey(double elevation, double height) {
  auto s = std::make_shared<VhIfcBuildingStoreyData>(std::make_shared<IfcBuildingStorey>(), nullptr);
  s->SetElevation(elevation);
  s->SetHeight(height);
  return s;
}

// Plain sum over the list: 0 for an empty one, and overlapping footprints count twice.
template <class Footprints>
double footprintArea(const Footprints& footprints) {
  double area = 0.0;
  for (const auto& f : footprints) area += localAreaOf(f->face);
  return area;
}

// Holds the reader and the lists its conversion methods add to. The test framework makes a new
// fixture for each test but not for each case in a test's loop, so what a case leaves in the lists
// is still there for the next one unless the test clears it.
class Footprints : public ::testing::Test {
protected:
  // Runs even when a failed ASSERT has left the test body early, so the links between walls,
  // footprints and columns are undone in that case too.
  void TearDown() override { made.release(); }
  // The lists of one wall's conversion emptied for the next case.
  void startOver() {
    // The slab lists and the carried columns are left alone: the slab test clears its own lists,
    // and no test that loops over cases fills the carried ones.
    converted.clear();
    continuing.clear();
    wallFootprints.clear();
  }
  VhIfcDataReader reader{vhIfcImportCallbacks{}, nullptr};
  VhIfcDataReader::WallList converted, continuing;
  VhIfcDataReader::WallFootprintList wallFootprints;
  VhIfcDataReader::SlabFootprintList floorSlabs, ceilingSlabs;
  VhIfcDataReader::ColumnList carried;
};

// The limit is the storey's elevation plus its height plus 0.1. With a storey from 0 to 3, a top
// at 3.1 ends there while 3.1001 goes on. The offsets move the wall in x and y only, so the
// heights compared stay the same far from the origin.
TEST_F(Footprints, AWallIsCutAtTheFloorAndGoesOnWhenItRisesMoreThanATenthAboveTheStorey) {
  struct Case {
    const char* name;
    double offset, wallBottom, wallTop;
    bool footprint, goesOn;
  } cases[] = {
      {"storey high", 0.0, 0.0, 3.0, true, false},
      {"exactly a tenth above", 0.0, 0.0, 3.1, true, false},
      {"just above that", 0.0, 0.0, 3.1001, true, true},
      {"far from the origin", 5e6, 0.0, 3.1001, true, true},
      {"farther still", 1e7, 0.0, 3.0, true, false},
      {"starting above the floor", 0.0, 0.5, 3.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    auto s = storey(0.0, 3.0);
    auto w = wall(solid({c.offset, c.offset, c.wallBottom, 5.0, 0.3, c.wallTop - c.wallBottom}));
    // The box as the model states it, without the shape's tolerance around it.
    Bnd_Box exact;
    // Replaces the box that wall() measured. At a top of exactly 3.1, the slightest widening would
    // put the wall beyond the limit and turn the expected result round.
    exact.Update(c.offset, c.offset, c.wallBottom, c.offset + 5.0, c.offset + 0.3, c.wallTop);
    w->SetBBox(exact);
    reader.buildWallFootPrint(w, s, converted, wallFootprints, continuing, carried);
    // A wall counts as converted even when the floor plane misses it: the one starting at 0.5 is
    // entered here and yields no footprint.
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(continuing.size(), c.goesOn ? 1u : 0u);
    EXPECT_EQ(wallFootprints.size(), c.footprint ? 1u : 0u);
    EXPECT_EQ(w->FootPrints().size(), wallFootprints.size());
    // The EXPECT on the size does not stop the test, so the list is checked again before front()
    // is used on it.
    if (c.footprint && !wallFootprints.empty()) {
      EXPECT_NEAR(localAreaOf(wallFootprints.front()->face), 1.5, 1e-6);
      EXPECT_NEAR(zOf(wallFootprints.front()->face), 0.0, 1e-6);
      EXPECT_EQ(wallFootprints.front()->storey, s->Product());
      EXPECT_EQ(wallFootprints.front()->wall(), w);
    }
  }
}

// A wall on the floor slab starts above the storey's plane; it stands on the floor where a space
// beside it has its floor at its foot or higher, and is then laid onto the plane whole.
TEST_F(Footprints, AWallStandingOnTheFloorOfASpaceBesideItIsCutAboveItsFoot) {
  // The gap is measured in y from the wall's north face at 0.3. A footprint is expected where the
  // gap is 0 and the room's floor is not below the wall's foot: 0.25 against 0.18 passes, 0.18
  // against 2.1 and 0 against 0.5 do not. With a gap of 2 the room starts at 2.3 and no longer
  // counts as beside the wall.
  struct Case {
    const char* name;
    double offset, wallBottom, wallTop, spaceBottom, spaceGap;
    bool footprint;
  } cases[] = {
      {"on the slab, the room's floor on it", 0.0, 0.18, 2.74, 0.18, 0.0, true},
      {"the room on a finish above it", 5e5, 0.18, 2.74, 0.25, 0.0, true},
      {"far from the origin", 1e7, 0.18, 2.74, 0.18, 0.0, true},
      {"hanging from the ceiling over the room", 0.0, 2.1, 2.74, 0.18, 0.0, false},
      {"above a room whose floor lies lower", 0.0, 0.5, 2.74, 0.0, 0.0, false},
      {"no room beside it", 0.0, 0.18, 2.74, 0.18, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    auto s = storey(0.0, 2.74);
    auto w = wall(solid({c.offset, c.offset, c.wallBottom, 5.0, 0.3, c.wallTop - c.wallBottom}));
    // The room north of the wall, or the gap away from it.
    auto space = std::make_shared<VhIfcSpaceData>(nullptr, nullptr, u"L");
    // The space has neither product nor shape, so its box is all there is to tell where the room
    // lies and how high its floor is.
    Bnd_Box room;
    room.Update(c.offset, c.offset + 0.3 + c.spaceGap, c.spaceBottom, c.offset + 5.0, c.offset + 4.3 + c.spaceGap, 2.74);
    space->SetBBox(room);
    s->Spaces().push_back(space);
    reader.buildWallFootPrint(w, s, converted, wallFootprints, continuing, carried);
    ASSERT_EQ(wallFootprints.size(), c.footprint ? 1u : 0u);
    if (c.footprint) {
      EXPECT_NEAR(localAreaOf(wallFootprints.front()->face), 1.5, 1e-6);
      EXPECT_NEAR(zOf(wallFootprints.front()->face), 0.0, 1e-6);
    }
  }
}

TEST_F(Footprints, ACurtainWallIsClippedToTheStoreyAndKeepsOnlyItsPlanHull) {
  // The expected heights show a margin of 0.01 at each end of the storey. In the unbounded case
  // the wall keeps its top at 5 and is cut at -0.01, which gives 5.01; in the storey of height 3
  // it runs from -0.01 to 3.01, which gives 3.02.
  struct Case {
    const char* name;
    double bottom, top, height;
    bool converted;
    double partHeight;
  } cases[] = {
      {"through the storey", -1.0, 5.0, 3.0, true, 3.02},
      {"wholly below the floor", -3.0, -0.5, 3.0, false, 0.0},
      {"wholly above the top", 3.5, 6.0, 3.0, false, 0.0},
      {"unbounded storey: clipped below only", -1.0, 5.0, 1000.0, true, 5.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    auto s = storey(0.0, c.height);
    // The curtain wall product sets this wall apart from the plain ones, which are not clipped to
    // the storey.
    auto w = wall(solid({2.0, 1.0, c.bottom, 4.0, 0.1, c.top - c.bottom}), std::make_shared<IfcCurtainWall>());
    reader.buildWallFootPrint(w, s, converted, wallFootprints, continuing, carried);
    // Unlike a plain wall without a footprint, a curtain wall with no part in the storey is not
    // entered as converted either.
    EXPECT_EQ(converted.size(), c.converted ? 1u : 0u);
    if (!c.converted) {
      EXPECT_TRUE(wallFootprints.empty());
      EXPECT_TRUE(continuing.empty());
      continue;
    }
    // The height is read from the wall record passed in: the conversion writes the clipped part's
    // height back to it.
    EXPECT_NEAR(w->height, c.partHeight, 2e-3);
    ASSERT_EQ(wallFootprints.size(), 1u);
    EXPECT_NEAR(localAreaOf(wallFootprints.front()->face), 0.4, 1e-6);
    EXPECT_NEAR(zOf(wallFootprints.front()->face), 0.0, 1e-9);
  }
}

TEST_F(Footprints, AWallIsLinkedWithTheColumnsItMeets) {
  // In plan the wall ends at x 5. The first column spans 4.8 to 5.2 and runs into it, which links
  // the two without support. The second starts at 5.0 and shares the whole 0.3 wide end, which
  // makes it supported as well. Neither shares two sides with the wall, so neither cuts it.
  struct Case {
    const char* name;
    Block column;
    bool linked, supported, cut;
  } cases[] = {
      {"overlapping the wall", {4.8, 0.0, 0.0, 0.4, 0.3, 3.0}, true, false, false},
      {"against its end: one shared edge", {5.0, 0.0, 0.0, 0.3, 0.3, 3.0}, true, true, false},
      {"standing apart", {7.0, 0.0, 0.0, 0.3, 0.3, 3.0}, false, false, false},
  };
  for (const Case& c : cases) {
    // The lists are not emptied between these cases: the checks read the new wall and column, not
    // the lists.
    SCOPED_TRACE(c.name);
    auto s = storey(0.0, 3.0);
    auto w = wall(solid({0.0, 0.0, 0.0, 5.0, 0.3, 3.0}));
    auto col = column(c.column);
    s->Columns().push_back(col);
    reader.buildWallFootPrint(w, s, converted, wallFootprints, continuing, carried);
    EXPECT_EQ(w->Columns().size(), c.linked ? 1u : 0u);
    EXPECT_EQ(col->Walls(0.0).size(), c.linked ? 1u : 0u);
    EXPECT_EQ(col->Supported(0.0), c.supported);
    EXPECT_EQ(w->CutByColumns(), c.cut);
  }
}

// A wall set into a column's corner shares two of its sides: the column cuts the wall.
TEST_F(Footprints, AColumnSharingTwoSidesWithAWallCutsIt) {
  auto s = storey(0.0, 3.0);
  // The plan is 5 by 0.6 with the corner from x 4.7 to 5 and y 0.3 to 0.6 left out. The column
  // fills that corner exactly and so shares the sides at x 4.7 and at y 0.3.
  auto w = wall(prism({{0, 0, 0}, {5, 0, 0}, {5, 0.3, 0}, {4.7, 0.3, 0}, {4.7, 0.6, 0}, {0, 0.6, 0}}, 3.0));
  auto col = column({4.7, 0.3, 0.0, 0.3, 0.3, 3.0});
  // The column is handed over in the carried list and not through the storey's own columns: both
  // sources have to be searched.
  carried.push_back(col);
  reader.buildWallFootPrint(w, s, converted, wallFootprints, continuing, carried);
  EXPECT_EQ(w->Columns().size(), 1u);
  EXPECT_TRUE(w->CutByColumns());
  EXPECT_FALSE(col->Supported(0.0));
}

// A wall 5 long, 0.3 thick and 3 high with a window hole through it (x 2..3, z 1..2); the
// guests stand in the storey without opening element.
TEST_F(Footprints, AGuestInAHoleOfTheWallIsAttachedWithItsOpeningPrism) {
  struct Case {
    const char* name;
    gp_Pnt centre;
    bool attached;
  } cases[] = {
      {"in the hole", {2.5, 0.15, 1.5}, true},
      {"on the wall beside the hole", {4.0, 0.15, 1.5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    auto s = storey(0.0, 3.0);
    // The cutter runs from y -0.1 to 0.4, past both wall faces at 0 and 0.3, so the hole goes
    // right through and no faces of the two solids coincide.
    const TopoDS_Shape holed =
        OCCUtilities::differenceShapes(solid({0, 0, 0, 5, 0.3, 3}), solid({2, -0.1, 1, 1, 0.5, 1}), 0.001);
    std::vector<TopoDS_Solid> solids;
    OCCUtilities::retrieveSolidsOfShape(holed, solids);
    ASSERT_EQ(solids.size(), 1u);
    // This wall is not made by wall() because it needs a thickness and a product. The guest is
    // only 0.1 thick, while its opening is expected to be as deep as the wall, 0.3.
    auto package = std::make_shared<clsVhIfcThermalPackageData>();
    package->thickness = 0.3;
    auto w = std::make_shared<VhIfcWallData>(std::make_shared<IfcWall>(), shapeData({rep(L"Body", {solids.front()})}, {}, owner()),
                                             package, VhIfcBuildingElementData::Openings_t{});
    giveBox(*w, solids.front());
    w->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(w));
    made.walls.push_back(w);
    auto guest = std::make_shared<VhIfcNoOpeningGuestData>(nullptr, nullptr);
    guest->SetCentreOfMass(c.centre);
    giveBox(*guest, solid({c.centre.X() - 0.5, 0.1, 1.0, 1.0, 0.1, 1.0}));
    s->NoOpeningGuests().push_back(guest);
    reader.buildWallFootPrint(w, s, converted, wallFootprints, continuing, carried);
    // The wall needs a real product for this check: with a null one, a guest without a host would
    // compare equal and look attached.
    EXPECT_EQ(guest->Host() == w->Product(), c.attached);
    EXPECT_EQ(w->NoOpeningGuests().size(), c.attached ? 1u : 0u);
    if (c.attached) {
      EXPECT_NEAR(volumeOf(guest->Opening()), 1.0 * 1.0 * 0.3, 1e-6);
    }
    ASSERT_EQ(wallFootprints.size(), 1u);
    // The hole starts at z 1, above the cut at the floor, so the footprint keeps its full 5 by 0.3
    // with or without a guest.
    EXPECT_NEAR(localAreaOf(wallFootprints.front()->face), 1.5, 1e-6);
  }
}

std::shared_ptr<IfcWall> wallIn(const std::shared_ptr<IfcBuildingStorey>& ifcStorey) {
  auto product = std::make_shared<IfcWall>();
  auto relation = std::make_shared<IfcRelContainedInSpatialStructure>();
  relation->m_RelatingStructure = ifcStorey;
  relation->m_RelatedElements.push_back(product);
  product->m_ContainedInStructure_inverse.push_back(relation);
  // The inverse list of the IFC model holds weak pointers. Without this list the relation would be
  // gone on return and the wall could no longer be traced to its storey.
  static std::vector<std::shared_ptr<IfcRelContainedInSpatialStructure>> keep;
  keep.push_back(relation);
  return product;
}

std::shared_ptr<IfcBuildingStorey> ifcStorey(double elevation) {
  auto s = std::make_shared<IfcBuildingStorey>();
  s->m_Elevation = std::make_shared<IfcLengthMeasure>(elevation);
  return s;
}

TEST(WallFootprintOverlaps, FootprintsOfALowerStoreyLoseWhatHigherStoreysCover) {
  const auto ground = ifcStorey(0.0);
  const auto upper = ifcStorey(3.0);
  const auto top = ifcStorey(6.0);
  // Takes a corner and a size, while the face builder wants lower and upper bounds, hence the
  // sums.
  auto face = [](double x, double y, double dx, double dy) {
    return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp::DZ()), x, x + dx, y, y + dy).Face();
  };
  // The footprint is given no storey directly; its storey can be found only through the wall's
  // product and the relation that places it.
  auto footprint = [](const TopoDS_Face& f, const std::shared_ptr<IfcBuildingStorey>& in) {
    auto w = std::make_shared<VhIfcWallData>(wallIn(in), nullptr, nullptr, VhIfcBuildingElementData::Openings_t{});
    return std::make_shared<VhIfcWallFootPrintData>(f, nullptr, w);
  };
  // In the last case the ground strip from x 0 to 5 loses 2 to 2.3 and 4 to 5. What remains is 2
  // by 0.3 and 1.7 by 0.3, so 0.6 and 0.51, followed by the upper wall's 0.9 and the top one's
  // 0.3: the list is put in order from the lowest storey up. Within one storey the shared 0.09
  // stays in both footprints.
  struct Case {
    const char* name;
    std::vector<std::pair<TopoDS_Face, std::shared_ptr<IfcBuildingStorey>>> footprints;
    std::vector<double> areas;  // in the list's new order
  } cases[] = {
      {"one storey: unchanged", {{face(0, 0, 4, 0.3), ground}, {face(3.7, 0, 0.3, 4), ground}}, {1.2, 1.2}},
      {"half covered from above",
       {{face(0, 0, 4, 0.3), ground}, {face(2, 0, 2, 0.3), upper}},
       {0.6, 0.6}},
      {"wholly covered: gone", {{face(1, 0, 1, 0.3), ground}, {face(0, 0, 4, 0.3), upper}}, {1.2}},
      {"cut in two by a higher one, the highest kept whole",
       {{face(2, -1, 0.3, 3), upper}, {face(0, 0, 5, 0.3), ground}, {face(4, 0, 1, 0.3), top}},
       {0.6, 0.51, 0.9, 0.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<VhIfcWallFootPrintData>> list;
    for (const auto& [f, in] : c.footprints) list.push_back(footprint(f, in));
    finishWallFootPrints(list);
    // The list may grow or shrink: a footprint cut in two takes two places, a wholly covered one
    // takes none.
    ASSERT_EQ(list.size(), c.areas.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_NEAR(localAreaOf(list[i]->face), c.areas[i], 1e-6) << i;
  }
}

TEST_F(Footprints, SlabsAreMetAtTheFloorOrElseAtTheCeilingAndBroughtDownOntoTheFloor) {
  // A slab from -0.2 to 0.05 is crossed by the floor plane at 0. One from 2.9 to 3.2 is missed
  // there and crossed by the ceiling plane at 3. With a storey height of 0 both planes coincide,
  // and the same slab is met by neither.
  struct Case {
    const char* name;
    std::vector<Block> parts;
    double height;
    std::size_t floor, ceiling;
    double area;
  } cases[] = {
      {"floor slab", {{0, 0, -0.2, 10, 8, 0.25}}, 3.0, 1, 0, 80.0},
      {"cut in two", {{0, 0, -0.2, 4, 8, 0.25}, {6, 0, -0.2, 4, 8, 0.25}}, 3.0, 2, 0, 64.0},
      {"roof-level slab met by the top plane", {{0, 0, 2.9, 10, 8, 0.3}}, 3.0, 0, 1, 80.0},
      {"storey of height 0: no ceiling", {{0, 0, 2.9, 10, 8, 0.3}}, 0.0, 0, 0, 0.0},
      {"far from the origin", {{5e6, 5e6, -0.2, 10, 8, 0.25}}, 3.0, 1, 0, 80.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    floorSlabs.clear();
    ceilingSlabs.clear();
    auto s = storey(0.0, c.height);
    std::vector<TopoDS_Shape> bodies;
    for (const Block& b : c.parts) bodies.push_back(solid(b));
    auto slab = std::make_shared<VhIfcSlabData>(std::make_shared<IfcSlab>(), shapeData({rep(L"Body", bodies)}, {}, owner()),
                                                nullptr, VhIfcBuildingElementData::Openings_t{});
    made.slabs.push_back(slab);
    reader.buildSlabFootPrints(gp_Pln(gp_Pnt(0, 0, 0), gp::DZ()), gp_Pln(gp_Pnt(0, 0, c.height), gp::DZ()), slab, s,
                               floorSlabs, ceilingSlabs, carried);
    EXPECT_EQ(floorSlabs.size(), c.floor);
    EXPECT_EQ(ceilingSlabs.size(), c.ceiling);
    EXPECT_EQ(slab->FootPrints().size(), c.floor + c.ceiling);
    EXPECT_NEAR(footprintArea(floorSlabs) + footprintArea(ceilingSlabs), c.area, 1e-6);
    // The cut was made at 3, yet the face has to lie on the floor plane like those of the floor
    // slabs.
    for (const auto& f : ceilingSlabs) EXPECT_NEAR(zOf(f->face), 0.0, 1e-9);
    // Met once already: the slab is not tried on the ceiling again.
    if (c.ceiling > 0) {
      // Only the output list is emptied; the slab still holds the footprint of the first call, so
      // a new entry here would mean it was cut twice.
      ceilingSlabs.clear();
      reader.buildSlabFootPrints(gp_Pln(gp_Pnt(0, 0, 0), gp::DZ()), gp_Pln(gp_Pnt(0, 0, c.height), gp::DZ()), slab, s,
                                 floorSlabs, ceilingSlabs, carried);
      EXPECT_TRUE(ceilingSlabs.empty());
    }
  }
}

TEST(ColumnNotches, AColumnStandingOnTheOutlineGivesItsNotchBack) {
  // The full slab is 10 by 8, so 80, and a notch of 0.4 by 0.4 takes 0.16 from it. A filled notch
  // gives 80 again; the column at 20, 20 lies clear of the notch and leaves 79.84. The column at y
  // 8 only touches the straight side and must add nothing.
  struct Case {
    const char* name;
    double offset;
    std::vector<gp_Pnt> outline;  // of the slab, relative to the offset
    Block column;
    double area;
  } cases[] = {
      {"corner column", 0.0, {{0, 0, 0}, {10, 0, 0}, {10, 7.6, 0}, {9.6, 7.6, 0}, {9.6, 8, 0}, {0, 8, 0}},
       {9.6, 7.6, -1, 0.4, 0.4, 4}, 80.0},
      {"corner column far away", 5e6, {{0, 0, 0}, {10, 0, 0}, {10, 7.6, 0}, {9.6, 7.6, 0}, {9.6, 8, 0}, {0, 8, 0}},
       {9.6, 7.6, -1, 0.4, 0.4, 4}, 80.0},
      {"column in the middle of a side",
       0.0,
       {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {5.4, 8, 0}, {5.4, 7.6, 0}, {5, 7.6, 0}, {5, 8, 0}, {0, 8, 0}},
       {5, 7.6, -1, 0.4, 0.4, 4}, 80.0},
      {"column touching one side only", 0.0, {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}},
       {4, 8, -1, 0.4, 0.4, 4}, 80.0},
      {"column off the slab", 0.0, {{0, 0, 0}, {10, 0, 0}, {10, 7.6, 0}, {9.6, 7.6, 0}, {9.6, 8, 0}, {0, 8, 0}},
       {20, 20, -1, 0.4, 0.4, 4}, 79.84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<gp_Pnt> outline;
    // The outline's own z is replaced by -0.2, and the prism is 0.4 high, so the plane at 0 cuts
    // through its middle and not along one of its faces.
    for (const gp_Pnt& p : c.outline) outline.emplace_back(p.X() + c.offset, p.Y() + c.offset, -0.2);
    const TopoDS_Solid slab = prism(outline, 0.4);
    const gp_Pln plane(gp_Pnt(0, 0, 0), gp::DZ());
    std::vector<TopoDS_Face> faces = OCCUtilities::sectionSolidsByPlane({slab}, plane);
    ASSERT_EQ(faces.size(), 1u);
    Block b = c.column;
    b.x += c.offset;
    b.y += c.offset;
    // The face is changed in place, so the area is read from the same list entry afterwards.
    fillColumnNotches(faces.front(), {column(b)}, plane);
    EXPECT_NEAR(localAreaOf(faces.front()), c.area, 1e-6);
  }
  // A column through a hole of the slab's section has no neighbouring side: the hole is filled.
  auto closed = [](std::vector<gp_Pnt> p) {
    // The first point is repeated at the end, since the polyline has to be closed to bound a face
    // or a hole.
    p.push_back(p.front());
    return polyline(p);
  };
  TopoDS_Face holed = OCCUtilities::buildFaceFrom(closed({{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}}),
                                                  {closed({{5, 4, 0}, {5.4, 4, 0}, {5.4, 4.4, 0}, {5, 4.4, 0}})});
  // Makes sure the hole is there before it is filled; otherwise an area of 80 at the end would
  // prove nothing.
  ASSERT_NEAR(localAreaOf(holed), 79.84, 1e-6);
  fillColumnNotches(holed, {column({5, 4, -1, 0.4, 0.4, 4})}, gp_Pln(gp_Pnt(0, 0, 0), gp::DZ()));
  EXPECT_NEAR(localAreaOf(holed), 80.0, 1e-6);
}

}  // namespace
