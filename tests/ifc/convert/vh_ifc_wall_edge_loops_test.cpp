// Wall-edge loops closed along the walls: junctions of consecutive lines, lines trimmed or
// extended to their corner, steps and gaps between parallel lines bridged at their mid-line,
// small gaps snapped, and the face the closed loops bound; then a room analysed against its walls
// closing into its face on the walls' middle lines, a stub taken off first.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Circ.hxx>

#include "ifc/convert/vh_ifc_slab_face_boundary.h"
#include "ifc/convert/vh_ifc_wall_edge_loops.h"
#include "ifc_model_test_support.h"
#include "wall_edge_test_support.h"

namespace {

using namespace walledgetest;
using Record = VhIfcSpaceSlabFaceWallEdge;

constexpr double kAngle = kWallEdgeAngleTolerance;
constexpr double kDistance = kWallEdgeTolerance;

Record::Ptr line(const Plan& plan, XY a, XY b) {
  return Record::makeUnoriented(plan.segment(a, b), nullptr, plan.space(), nullptr);
}

TEST(WallEdgeJunction, ClassifiesCrossingsTouchesGapsAndLinesThatNeverMeet) {
  const struct {
    const char* name;
    XY a0, a1, b0, b1;
    int code;
    XY point;
  } cases[] = {
      {"perpendicular, 0.05 short of the corner", {0, 0}, {0.95, 0}, {1, 0.05}, {1, 1}, kJunctionCrossing, {1, 0}},
      {"crossing segments", {0, 0}, {1.2, 0}, {1, -0.2}, {1, 1}, kJunctionCrossing, {1, 0}},
      {"collinear, touching within 0.001", {0, 0}, {1, 0}, {1.0005, 0}, {2, 0}, kJunctionTouching, {1, 0}},
      {"collinear with a gap", {0, 0}, {1, 0}, {1.5, 0}, {2, 0}, kJunctionParallelGap, {1, 0}},
      {"1.9 degrees off: parallel", {0, 0}, {1, 0}, {1.5, 0}, {2.5, std::tan(1.9 * std::numbers::pi / 180)},
       kJunctionParallelGap, {1, 0}},
      {"2.1 degrees off: crossing", {0, 0}, {1, 0}, {1.5, 0}, {2.5, std::tan(2.1 * std::numbers::pi / 180)},
       kJunctionCrossing, {1.5, 0}},
      {"rays running apart", {0, 0}, {1, 0}, {-1, -1}, {-1, -2}, kJunctionNone, {0, 0}},
  };
  for (const XY& offset : kOffsets) {
    Plan plan(offset);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      gp_Pnt point, second;
      const int code = classifyEdgeJunction(plan.segment(c.a0, c.a1), plan.segment(c.b0, c.b1), point, second, kAngle,
                                            kDistance);
      EXPECT_EQ(code, c.code);
      if (code == kJunctionNone) continue;
      EXPECT_LT(point.Distance(plan.at(c.point.x, c.point.y)), 1e-7);
      if (code == kJunctionParallelGap) {
        EXPECT_LT(second.Distance(plan.at(c.b0.x, c.b0.y)), 1e-9);
      }
    }
  }
  Plan plan(kOffsets[0]);
  const TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(plan.at(0, 0), gp_Dir(0, 0, 1)), 1), 0, 1).Edge();
  gp_Pnt point, second;
  EXPECT_EQ(classifyEdgeJunction(arc, plan.segment({1, 0}, {2, 0}), point, second, kAngle, kDistance), kJunctionNone);
  EXPECT_EQ(classifyEdgeJunction(TopoDS_Edge(), plan.segment({1, 0}, {2, 0}), point, second, kAngle, kDistance),
            kJunctionNone);
}

// A 10 x 5 loop run counter-clockwise whose south side is given by each case; the other sides
// meet exactly at the corners.
struct LoopCase {
  const char* name;
  std::vector<std::pair<XY, XY>> south;
  std::vector<Seen> expectedSouth;  // the south records and connectors after closing, in loop order
};

Seen lineSeen(XY a, XY b, bool connector = false) {
  Seen s;
  s.from = s.lineFrom = a;
  s.to = s.lineTo = b;
  s.connector = connector;
  return s;
}

const LoopCase kLoopCases[] = {
    {"collinear with a gap of 0.5: both meet midway",
     {{{0, 0}, {4, 0}}, {{4.5, 0}, {10, 0}}},
     {lineSeen({0, 0}, {4.25, 0}), lineSeen({4.25, 0}, {10, 0})}},
    {"a step of 0.1 with a gap of 0.4: the mid-line and a connector",
     {{{0, 0}, {4, 0}}, {{4.4, 0.1}, {10, 0.1}}},
     {lineSeen({0, 0}, {4.2, 0}), lineSeen({4.2, 0}, {4.2, 0.1}, true), lineSeen({4.2, 0.1}, {10, 0.1})}},
    {"0.0005 apart: the next starts where the current ends",
     {{{0, 0}, {4, 0}}, {{4.0005, 0}, {10, 0}}},
     {lineSeen({0, 0}, {4, 0}), lineSeen({4, 0}, {10, 0})}},
    {"stopping 0.05 short of the corner: run to it",
     {{{0, 0}, {9.95, 0}}},
     {lineSeen({0, 0}, {10, 0})}},
};

class WallEdgeLoopClosing : public ::testing::TestWithParam<LoopCase> {};

TEST_P(WallEdgeLoopClosing, JoinsTheSouthSideAndClosesIntoTheRectangle) {
  const LoopCase& c = GetParam();
  for (const XY& offset : kOffsets) {
    SCOPED_TRACE(offset.x);
    Plan plan(offset);
    std::vector<VhIfcWallEdgeLoop> loops(1);
    for (const auto& [a, b] : c.south) loops[0].push_back(line(plan, a, b));
    const XY eastStart = c.south.size() == 1 && c.south[0].second.x < 10 ? XY{10, 0.05} : XY{10, 0};
    loops[0].push_back(line(plan, eastStart, {10, 5}));
    loops[0].push_back(line(plan, {10, 5}, {0, 5}));
    loops[0].push_back(line(plan, {0, 5}, {0, 0}));
    closeWallEdgeLoops(loops, plan.space(), kAngle, kDistance);
    ASSERT_EQ(loops[0].size(), c.expectedSouth.size() + 3);
    for (std::size_t i = 0; i < c.expectedSouth.size(); ++i) {
      Seen s = seen(plan, loops[0][i]);
      // The lines are compared; the edges as found stay what they were.
      s.from = s.lineFrom;
      s.to = s.lineTo;
      Seen e = c.expectedSouth[i];
      e.from = e.lineFrom;
      e.to = e.lineTo;
      EXPECT_TRUE(same(s, e, 1e-7)) << describe(s) << " expected " << describe(e);
      if (s.connector) {
        EXPECT_TRUE(loops[0][i]->space() == plan.space());
      }
    }
    const TopoDS_Face face = faceFromWallEdgeLoops(loops);
    ASSERT_FALSE(face.IsNull());
    const double step = c.expectedSouth.size() == 3 ? (10 - 4.2) * 0.1 : 0.0;
    EXPECT_NEAR(ifcmodeltest::localAreaOf(face), 50.0 - step, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, WallEdgeLoopClosing, ::testing::ValuesIn(kLoopCases), [](const auto& info) { return caseName(info.param.name); });

// Two half circles of radius 2 whose ends miss each other at the west by 0.0005 or by 1e-8.
TEST(WallEdgeLoopClosing, ArcsASmallGapApartAreBridgedByAStraightEdge) {
  const struct {
    double gap;
    bool bridged;
  } cases[] = {{0.0005, true}, {1e-8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    Plan plan(kOffsets[2]);
    const gp_Circ circle(gp_Ax2(plan.at(0, 0), gp_Dir(0, 0, 1)), 2.0);
    const double miss = c.gap / 2.0;  // the angle at radius 2 whose chord is the gap
    std::vector<VhIfcWallEdgeLoop> loops(1);
    loops[0].push_back(Record::makeUnoriented(BRepBuilderAPI_MakeEdge(circle, 0, std::numbers::pi).Edge(), nullptr,
                                              plan.space(), nullptr));
    loops[0].push_back(Record::makeUnoriented(
        BRepBuilderAPI_MakeEdge(circle, std::numbers::pi + miss, 2 * std::numbers::pi).Edge(), nullptr, plan.space(),
        nullptr));
    closeWallEdgeLoops(loops, plan.space(), kAngle, kDistance);
    ASSERT_EQ(loops[0].size(), 2u);
    double first = 0, last = 0;
    const bool straight = Handle(Geom_Circle)::DownCast(BRep_Tool::Curve(loops[0][1]->orientedEdge(), first, last))
                              .IsNull();
    EXPECT_EQ(straight, c.bridged);
    EXPECT_FALSE(Handle(Geom_Circle)::DownCast(BRep_Tool::Curve(loops[0][0]->orientedEdge(), first, last)).IsNull());
    if (c.bridged) {
      const XY s = plan.start(loops[0][1]->orientedEdge()), e = plan.end(loops[0][1]->orientedEdge());
      EXPECT_NEAR(s.x, -2, 1e-7);
      EXPECT_NEAR(e.x, 2, 1e-7);
    }
  }
}

TEST(WallEdgeLoopFace, IsNullForNoEdgesOrTwoRegions) {
  Plan plan(kOffsets[1]);
  EXPECT_TRUE(faceFromWallEdgeLoops({}).IsNull());
  EXPECT_TRUE(faceFromWallEdgeLoops({VhIfcWallEdgeLoop{}}).IsNull());
  std::vector<VhIfcWallEdgeLoop> two(2);
  for (const double x : {0.0, 5.0}) {
    VhIfcWallEdgeLoop& loop = two[x == 0.0 ? 0 : 1];
    loop = {line(plan, {x, 0}, {x + 2, 0}), line(plan, {x + 2, 0}, {x + 2, 2}), line(plan, {x + 2, 2}, {x, 2}),
            line(plan, {x, 2}, {x, 0})};
  }
  EXPECT_TRUE(faceFromWallEdgeLoops(two).IsNull());
  two.pop_back();
  EXPECT_NEAR(ifcmodeltest::localAreaOf(faceFromWallEdgeLoops(two)), 4.0, 1e-9);
}

// The room of the boundary tests (4 x 5) among 0.3 walls: all four, a stub, a gap, or sides along
// no wall, which the walls' lines alone cannot close when they never meet beyond the room.
TEST(WallEdgeLoops, ARoomClosesIntoItsFaceOnTheWallsMiddleLines) {
  const struct {
    const char* name;
    const char* walls;  // of S(outh), E(ast), N(orth), W(est)
    bool stub, gap;
    double area;
    int connectors;
    double eastTop = 5.0;  // where the east wall ends
  } cases[] = {
      {"four walls", "SENW", false, false, 4.3 * 5.3, 0},
      {"a stub 1 m into the room", "SENW", true, false, 4.3 * 5.3, 0},
      {"the south wall 0.02 away", "SENW", false, true, 4.3 * 5.32, 0},
      // Between two walls running opposite ways the room keeps its own sides along no wall.
      {"the north side along no wall: kept between the side walls", "SEW", false, false, 4.3 * 5.15, 0},
      // Bridged at the middle of the walls' longitudinal gap (y 4.4), the room would lose its
      // north strip: it keeps it, a step from the east wall's middle line to its own side.
      {"the east wall 1.2 short of the open north side: the strip kept", "SEW", false, false,
       4.3 * 3.95 + 4.15 * 1.2, 1, 3.8},
      // The two lines meet only at their corner: the sides along no wall close the loop.
      {"two walls at a corner, two sides along none", "SE", false, false, 4.15 * 5.15, 0},
      {"one wall, three sides along none", "S", false, false, 4.0 * 5.15, 0},
  };
  for (const auto& c : cases) {
    for (const XY& offset : kOffsets) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Plan plan(offset);
      const std::string walls = c.walls;
      if (walls.find('S') != std::string::npos) plan.box(1, -0.3, c.gap ? -0.32 : -0.3, 4.3, c.gap ? -0.02 : 0, 0.3);
      if (walls.find('E') != std::string::npos) plan.box(2, 4, 0, 4.3, c.eastTop, 0.3);
      if (walls.find('N') != std::string::npos) plan.box(3, -0.3, 5, 4.3, 5.3, 0.3);
      if (walls.find('W') != std::string::npos) plan.box(4, -0.3, 0, 0, 5, 0.3);
      std::vector<XY> outline = {{0, 0}, {4, 0}, {4, 5}, {0, 5}};
      if (c.stub) {
        plan.box(9, 1.9, 0, 2.1, 1, 0.2);
        outline = {{0, 0}, {1.9, 0}, {1.9, 1}, {2.1, 1}, {2.1, 0}, {4, 0}, {4, 5}, {0, 5}};
      }
      auto piece = plan.piece(outline);
      analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, piece, gp_Trsf());
      collectSlabFaceWallEdgeLoops(plan.space(), piece, kAngle, kDistance);
      buildSlabFaceWallEdgeFace(piece);
      ASSERT_EQ(piece->wallEdgeLoops.size(), 1u);
      int connectors = 0;
      for (const auto& r : piece->wallEdgeLoops[0]) connectors += r->connector ? 1 : 0;
      EXPECT_EQ(connectors, c.connectors);
      ASSERT_FALSE(piece->wallEdgeFace.IsNull());
      EXPECT_NEAR(ifcmodeltest::localAreaOf(piece->wallEdgeFace), c.area, 1e-6);
    }
  }
}

// The south wall ends at x = 1.5 and the room runs on 0.3 further south along no wall to the east
// wall, as a hall open to an entrance: the walls' junction (on the south wall's middle line) would
// cut that strip off; the room keeps it, also where its side lies within the wall's half width.
TEST(WallEdgeLoops, ARoomRunningOnPastAWallsEndAlongNoWallKeepsItsStrip) {
  const struct {
    const char* name;
    double step;  // how much further south the room runs beyond the south wall's end
    double area;
  } cases[] = {
      {"0.3 further south", 0.3, 4.3 * 5.3 + (4.15 - 1.5) * 0.15},
      {"0.1 further south: inside the south wall's middle line", 0.1, 4.3 * 5.3 - (4.15 - 1.5) * 0.05},
  };
  for (const auto& c : cases) {
    for (const XY& offset : kOffsets) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(offset.x));
      Plan plan(offset);
      plan.box(1, -0.3, -0.3, 1.5, 0, 0.3);
      plan.box(2, 4, -0.3, 4.3, 5, 0.3);
      plan.box(3, -0.3, 5, 4.3, 5.3, 0.3);
      plan.box(4, -0.3, 0, 0, 5, 0.3);
      auto piece = plan.piece({{0, 0}, {1.5, 0}, {1.5, -c.step}, {4, -c.step}, {4, 5}, {0, 5}});
      analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, piece, gp_Trsf());
      collectSlabFaceWallEdgeLoops(plan.space(), piece, kAngle, kDistance);
      buildSlabFaceWallEdgeFace(piece);
      ASSERT_EQ(piece->wallEdgeLoops.size(), 1u);
      ASSERT_FALSE(piece->wallEdgeFace.IsNull());
      EXPECT_NEAR(ifcmodeltest::localAreaOf(piece->wallEdgeFace), c.area, 1e-6);
    }
  }
}

// Closed by itself, a single line would only gain a connector back over itself.
TEST(WallEdgeLoopClosing, LeavesALoopOfOneLineAlone) {
  Plan plan(kOffsets[1]);
  std::vector<VhIfcWallEdgeLoop> loops(1);
  loops[0].push_back(line(plan, {0, 0}, {4, 0}));
  const TopoDS_Edge before = loops[0][0]->orientedEdge();
  closeWallEdgeLoops(loops, plan.space(), kAngle, kDistance);
  ASSERT_EQ(loops[0].size(), 1u);
  EXPECT_TRUE(loops[0][0]->orientedEdge().IsSame(before));
}

TEST(WallEdgeLoops, AWireAlongNoWallGivesAnEmptyLoopAndNoFace) {
  Plan plan(kOffsets[0]);
  auto piece = plan.piece({{0, 0}, {4, 0}, {4, 5}, {0, 5}});
  analyseSlabFaceBoundary(plan.space(), plan.footprints(), {}, piece, gp_Trsf());
  collectSlabFaceWallEdgeLoops(plan.space(), piece, kAngle, kDistance);
  buildSlabFaceWallEdgeFace(piece);
  ASSERT_EQ(piece->wallEdgeLoops.size(), 1u);
  EXPECT_TRUE(piece->wallEdgeLoops[0].empty());
  EXPECT_TRUE(piece->wallEdgeFace.IsNull());
}

}  // namespace
