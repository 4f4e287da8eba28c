// The boundary of a room piece split into wall-edge records against walls built here: walls whose
// face the room touches, lies just beside or turns away from, curtain walls the outline runs
// inside, cut lines shared with another piece, and contact parts too short to count; then the
// wall stubs taken off the boundary. Every geometric case runs at the origin and at drawing
// coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <Standard_ConstructionError.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "ifc/convert/vh_ifc_slab_face_boundary.h"
#include "ifc/convert/vh_ifc_wall_stubs.h"
#include "wall_edge_test_support.h"

namespace {

using namespace walledgetest;

// The room: 4 x 5, its outline counter-clockwise from the origin, so its south side runs +x, its
// east side +y, its north side -x and its west side -y.
const std::vector<XY> kRoom = {{0, 0}, {4, 0}, {4, 5}, {0, 5}};

Seen record(int wall, XY from, XY to, XY lineFrom, XY lineTo) {
  Seen s;
  s.wall = wall;
  s.from = from;
  s.to = to;
  s.lineFrom = lineFrom;
  s.lineTo = lineTo;
  return s;
}
Seen free(XY from, XY to) { return record(0, from, to, from, to); }
Seen flagged(Seen s, bool inner, bool keep) {
  s.inner = inner;
  s.keep = keep;
  return s;
}

const Seen kFreeEast = free({4, 0}, {4, 5}), kFreeNorth = free({4, 5}, {0, 5}), kFreeWest = free({0, 5}, {0, 0});

// The four 0.3 walls round the room, overlapping at the corners as walls do.
void fourWalls(Plan& plan) {
  plan.box(1, -0.3, -0.3, 4.3, 0, 0.3);
  plan.box(2, 4, 0, 4.3, 5, 0.3);
  plan.box(3, -0.3, 5, 4.3, 5.3, 0.3);
  plan.box(4, -0.3, 0, 0, 5, 0.3);
}

struct BoundaryCase {
  const char* name;
  void (*walls)(Plan&);
  bool innerEast;  // the east side is a cut line shared with another piece
  std::vector<Seen> expected;
};

const BoundaryCase kBoundaryCases[] = {
    {"four walls: four records on the middle lines",
     fourWalls,
     false,
     {record(1, {0, 0}, {4, 0}, {0, -0.15}, {4, -0.15}), record(2, {4, 0}, {4, 5}, {4.15, 0}, {4.15, 5}),
      record(3, {4, 5}, {0, 5}, {4, 5.15}, {0, 5.15}), record(4, {0, 5}, {0, 0}, {-0.15, 5}, {-0.15, 0})}},
    {"a gap of 0.02 to the wall: the whole side on its middle line",
     [](Plan& plan) { plan.box(1, -0.3, -0.32, 4.3, -0.02, 0.3); },
     false,
     {record(1, {0, 0}, {4, 0}, {0, -0.17}, {4, -0.17}), kFreeEast, kFreeNorth, kFreeWest}},
    {"the same gap on a part left by another wall: no record for it",
     [](Plan& plan) {
       plan.box(5, 2, -0.3, 4.3, 0, 0.3);
       plan.box(1, -0.3, -0.32, 2, -0.02, 0.3);
     },
     false,
     {free({0, 0}, {2, 0}), record(5, {2, 0}, {4, 0}, {2, -0.15}, {4, -0.15}), kFreeEast, kFreeNorth, kFreeWest}},
    {"a wall at 5 degrees is passed over",
     [](Plan& plan) {
       // 4.6 long and 0.3 wide about (2, -0.3), turned by 5 degrees: its east end reaches into the room.
       const double c = std::cos(5.0 * std::numbers::pi / 180.0), s = std::sin(5.0 * std::numbers::pi / 180.0);
       auto p = [&](double u, double v) { return XY{2 + u * c - v * s, -0.3 + u * s + v * c}; };
       plan.wall(1, {p(-2.3, -0.15), p(2.3, -0.15), p(2.3, 0.15), p(-2.3, 0.15)}, p(-2.3, 0), p(2.3, 0), 0.3);
     },
     false,
     {free({0, 0}, {4, 0}), kFreeEast, kFreeNorth, kFreeWest}},
    {"a wall along a middle stretch: free, wall, free",
     [](Plan& plan) { plan.box(1, 1, -0.3, 3, 0, 0.3); },
     false,
     {free({0, 0}, {1, 0}), record(1, {1, 0}, {3, 0}, {1, -0.15}, {3, -0.15}), free({3, 0}, {4, 0}), kFreeEast,
      kFreeNorth, kFreeWest}},
    {"a curtain wall the side runs inside: kept in place on itself",
     [](Plan& plan) { plan.box(1, -0.1, -0.05, 4.1, 0.05, 0.1, true); },
     false,
     {flagged(record(1, {0, 0}, {4, 0}, {0, 0}, {4, 0}), false, true), kFreeEast, kFreeNorth, kFreeWest}},
    {"a contact part of 0.005 vanishes without record",
     [](Plan& plan) { plan.box(1, 3.995, -0.3, 8, 0, 0.3); },
     false,
     {free({0, 0}, {3.995, 0}), kFreeEast, kFreeNorth, kFreeWest}},
    {"a contact part of 0.012 is the wall's",
     [](Plan& plan) { plan.box(1, 3.988, -0.3, 8, 0, 0.3); },
     false,
     {free({0, 0}, {3.988, 0}), record(1, {3.988, 0}, {4, 0}, {3.988, -0.15}, {4, -0.15}), kFreeEast, kFreeNorth,
      kFreeWest}},
    {"a cut line inside the space: an inner record, no wall looked for",
     fourWalls,
     true,
     {record(1, {0, 0}, {4, 0}, {0, -0.15}, {4, -0.15}), flagged(free({4, 0}, {4, 5}), true, false),
      record(3, {4, 5}, {0, 5}, {4, 5.15}, {0, 5.15}), record(4, {0, 5}, {0, 0}, {-0.15, 5}, {-0.15, 0})}},
};

class BoundaryAnalysis : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(BoundaryAnalysis, GivesTheRecordsOfEachSide) {
  const BoundaryCase& c = GetParam();
  for (const XY& offset : kOffsets) {
    SCOPED_TRACE(offset.x);
    Plan plan(offset);
    c.walls(plan);
    auto piece = plan.piece(kRoom);
    std::vector<TopoDS_Edge> inner;
    if (c.innerEast) inner.push_back(plan.segment({4, 5}, {4, 0}));
    analyseSlabFaceBoundary(plan.space(), plan.footprints(), inner, piece, gp_Trsf());
    ASSERT_EQ(piece->boundaryEdges.size(), 1u);
    EXPECT_EQ(piece->boundaryEdges[0].size(), 4u);
    expectSameRecords(boundaryRecords(plan, *piece), c.expected);
    EXPECT_TRUE(piece->stubEdges.empty());
    // Each side's records run along it in order.
    for (const auto& entry : piece->boundaryEdges[0]) {
      const XY s = plan.start(entry.edge), e = plan.end(entry.edge);
      const double ux = e.x - s.x, uy = e.y - s.y;
      double reached = -1.0;
      for (const auto& r : entry.wallEdges) {
        const XY from = plan.start(r->edge());
        const double along = (from.x - s.x) * ux + (from.y - s.y) * uy;
        EXPECT_GT(along, reached);
        reached = along;
        EXPECT_TRUE(r->space() == plan.space());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, BoundaryAnalysis, ::testing::ValuesIn(kBoundaryCases), [](const auto& info) { return caseName(info.param.name); });

// The room runs through a door in its south wall to the wall's far face (the door's reveal): that
// face's record lies on the wall's middle line too, on the room's side of the face, not half a
// width beyond the wall.
TEST(BoundaryAnalysis, ARoomRunningIntoADoorsRevealHasItsFarFaceOnTheWallsMiddleLine) {
  for (const XY& offset : kOffsets) {
    SCOPED_TRACE(offset.x);
    Plan plan(offset);
    plan.box(1, -0.3, -0.3, 4.3, 0, 0.3);
    auto piece = plan.piece({{0, 0}, {1, 0}, {1, -0.3}, {1.9, -0.3}, {1.9, 0}, {4, 0}, {4, 5}, {0, 5}});
    analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, piece, gp_Trsf());
    int faces = 0;
    for (const Seen& r : boundaryRecords(plan, *piece)) {
      if (r.wall != 1) continue;
      ++faces;
      SCOPED_TRACE(describe(r));
      EXPECT_NEAR(r.lineFrom.y, -0.15, 1e-6);
      EXPECT_NEAR(r.lineTo.y, -0.15, 1e-6);
    }
    EXPECT_EQ(faces, 3);
  }
}

TEST(BoundaryAnalysis, ACeilingPieceMeetsTheWallsMovedUpToIt) {
  Plan plan(kOffsets[1]);
  fourWalls(plan);
  auto piece = plan.piece(kRoom);
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0, 0, 3.0));
  piece->face = TopoDS::Face(piece->face.Moved(TopLoc_Location(up)));
  analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, piece, up);
  int walls = 0;
  for (const auto& entry : piece->boundaryEdges.at(0))
    for (const auto& r : entry.wallEdges) walls += r->element() ? 1 : 0;
  EXPECT_EQ(walls, 4);
  // Unmoved, the walls lie 3 m below the piece and none is met.
  auto low = plan.piece(kRoom);
  low->face = piece->face;
  analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, low, gp_Trsf());
  for (const auto& entry : low->boundaryEdges.at(0))
    for (const auto& r : entry.wallEdges) EXPECT_FALSE(r->element());
}

// A piece standing on edge has sides with no plan direction: the failure is not swallowed here but
// goes up to the conversion's loop, which reports it.
TEST(BoundaryAnalysis, AnEdgeWithoutPlanDirectionRaises) {
  Plan plan(kOffsets[0]);
  fourWalls(plan);
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 0, 3), gp_Pnt(0, 0, 3), true);
  auto piece = std::make_shared<VhIfcSpaceSlabFace>(nullptr, BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face());
  EXPECT_THROW(analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, piece, gp_Trsf()), Standard_ConstructionError);
}

// A wall 0.2 thick standing 1 m into the room from the middle of its south wall.
TEST(WallStubs, AStubIsTakenOffAndTheHostWallJoinedInFrontOfIt) {
  for (const XY& offset : kOffsets) {
    SCOPED_TRACE(offset.x);
    Plan plan(offset);
    fourWalls(plan);
    plan.box(9, 1.9, 0, 2.1, 1, 0.2);
    auto piece = plan.piece({{0, 0}, {1.9, 0}, {1.9, 1}, {2.1, 1}, {2.1, 0}, {4, 0}, {4, 5}, {0, 5}});
    analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, piece, gp_Trsf());
    std::vector<Seen> stubs;
    for (const auto& r : piece->stubEdges) stubs.push_back(seen(plan, r));
    expectSameRecords(stubs, {flagged(free({1.9, 0}, {1.9, 1}), false, true),
                              flagged(free({2.1, 1}, {2.1, 0}), false, true),
                              flagged(free({1.9, 1}, {2.1, 1}), false, true)});
    expectSameRecords(boundaryRecords(plan, *piece),
                      {record(1, {0, 0}, {1.9, 0}, {0, -0.15}, {2, -0.15}),
                       record(1, {2.1, 0}, {4, 0}, {2, -0.15}, {4, -0.15}),
                       record(2, {4, 0}, {4, 5}, {4.15, 0}, {4.15, 5}), record(3, {4, 5}, {0, 5}, {4, 5.15}, {0, 5.15}),
                       record(4, {0, 5}, {0, 0}, {-0.15, 5}, {-0.15, 0})});
  }
}

// Records made by hand on one wire: entry 0 along +x at y 0.1, a short entry down, entry 2 back
// along -x at y -0.1; the wall's lines lie at y 0.
struct HandWire {
  Plan plan{kOffsets[1]};
  std::shared_ptr<VhIfcSpaceSlabFace> piece = std::make_shared<VhIfcSpaceSlabFace>(nullptr, TopoDS_Face());
  std::shared_ptr<VhIfcWallData> wall = plan.box(7, -1, -0.1, 3, 0.1, 0.2);
  std::shared_ptr<VhIfcWallData> other = plan.box(8, -1, -0.1, 3, 0.1, 0.2);

  VhIfcSpaceSlabFaceWallEdge::Ptr add(std::size_t entry, const std::shared_ptr<VhIfcWallData>& element, XY from, XY to,
                                      XY lineFrom, XY lineTo) {
    auto r = std::make_shared<VhIfcSpaceSlabFaceWallEdge>(element, plan.segment(from, to),
                                                          plan.segment(lineFrom, lineTo), plan.space(), nullptr);
    piece->boundaryEdges.at(0).at(entry).wallEdges.push_back(r);
    return r;
  }
  void entries(const std::vector<std::pair<XY, XY>>& edges) {
    piece->boundaryEdges.emplace_back();
    for (const auto& [a, b] : edges) piece->boundaryEdges[0].push_back({plan.segment(a, b), {}});
  }
};

TEST(WallStubs, OppositeLinesOverlappingInPartAreSplitAndTheOverlapTakenOff) {
  HandWire w;
  w.entries({{{0, 0.1}, {2, 0.1}}, {{2, 0.1}, {2, -0.1}}, {{2, -0.1}, {1, -0.1}}});
  w.add(0, w.wall, {0, 0.1}, {2, 0.1}, {0, 0}, {2, 0});
  w.add(2, w.wall, {2, -0.1}, {1, -0.1}, {2, 0}, {1, 0});
  resolveWallStubs(w.piece);
  expectSameRecords(boundaryRecords(w.plan, *w.piece), {record(7, {0, 0.1}, {1, 0.1}, {0, 0}, {1, 0})});
  std::vector<Seen> stubs;
  for (const auto& r : w.piece->stubEdges) stubs.push_back(seen(w.plan, r));
  expectSameRecords(stubs, {flagged(free({1, 0.1}, {2, 0.1}), false, true),
                            flagged(free({2, -0.1}, {1, -0.1}), false, true),
                            flagged(free({2, 0.1}, {2, -0.1}), false, true)});
}

TEST(WallStubs, LeavesASingleEdgeWireAndRecordsOfTwoWallsAlone) {
  const struct {
    const char* name;
    bool oneEntry;
    bool twoWalls;
  } cases[] = {{"opposite lines on one edge", true, false}, {"opposite lines of two walls", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandWire w;
    if (c.oneEntry) {
      w.entries({{{0, 0.1}, {2, 0.1}}});
      w.add(0, w.wall, {0, 0.1}, {2, 0.1}, {0, 0}, {2, 0});
      w.add(0, w.wall, {2, 0.1}, {0, 0.1}, {2, 0}, {0, 0});
    } else {
      w.entries({{{0, 0.1}, {2, 0.1}}, {{2, 0.1}, {2, -0.1}}, {{2, -0.1}, {0, -0.1}}});
      w.add(0, w.wall, {0, 0.1}, {2, 0.1}, {0, 0}, {2, 0});
      w.add(2, w.other, {2, -0.1}, {0, -0.1}, {2, 0}, {0, 0});
    }
    const std::vector<Seen> before = boundaryRecords(w.plan, *w.piece);
    resolveWallStubs(w.piece);
    expectSameRecords(boundaryRecords(w.plan, *w.piece), before);
    EXPECT_TRUE(w.piece->stubEdges.empty());
  }
}

TEST(WallStubs, AShortFreeRecordInsideTheNextSidesWallIsDropped) {
  for (const XY& offset : kOffsets) {
    SCOPED_TRACE(offset.x);
    Plan plan(offset);
    auto south = plan.box(1, -0.3, -0.3, 4.3, 0, 0.3);
    // The east wall's footprint reaches 0.01 into the room's corner along its south side.
    auto east = plan.box(2, 3.99, 0, 4.3, 5.3, 0.3);
    auto piece = std::make_shared<VhIfcSpaceSlabFace>(nullptr, TopoDS_Face());
    piece->boundaryEdges.emplace_back();
    auto& wire = piece->boundaryEdges[0];
    wire.push_back({plan.segment({0, 0}, {4, 0}), {}});
    wire.push_back({plan.segment({4, 0}, {4, 5}), {}});
    auto make = [&](const std::shared_ptr<VhIfcWallData>& w, XY a, XY b, XY la, XY lb) {
      return std::make_shared<VhIfcSpaceSlabFaceWallEdge>(w, plan.segment(a, b), plan.segment(la, lb), plan.space(),
                                                          nullptr);
    };
    wire[0].wallEdges = {make(nullptr, {0, 0}, {0.01, 0}, {0, 0}, {0.01, 0}),
                         make(south, {0.01, 0}, {3.99, 0}, {0.01, -0.15}, {3.99, -0.15}),
                         make(nullptr, {3.99, 0}, {4, 0}, {3.99, 0}, {4, 0})};
    wire[1].wallEdges = {make(east, {4, 0}, {4, 5}, {4.15, 0}, {4.15, 5})};
    resolveWallStubs(piece);
    expectSameRecords(boundaryRecords(plan, *piece),
                      {free({0, 0}, {0.01, 0}), record(1, {0.01, 0}, {3.99, 0}, {0.01, -0.15}, {3.99, -0.15}),
                       record(2, {4, 0}, {4, 5}, {4.15, 0}, {4.15, 5})});
  }
}

}  // namespace
