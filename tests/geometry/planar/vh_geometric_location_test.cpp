// Point location: the crossing parity, the boundary rule of `strict`, and the loop-level tests.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_edge.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg2d.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;

// The closing edge from the last point back to the first is implied, and the first point is not
// repeated.
const std::vector<P2> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The strict and loose answers may differ only for a point within tol of the boundary: strict
// rejects it and loose accepts it, whichever side it is on.
struct PointCase {
  const char* name;
  std::vector<P2> loop;
  P2 point;
  double tol;
  bool strictResult;
  bool looseResult;
};

// The point 1e-12 above the bottom edge is on the boundary for a tolerance of 1e-10, but plainly
// inside for 1e-14. The triangle rows put the point at y = 1, level with the vertex (2, 1), where
// counting the crossing once for each adjoining edge would flip the parity. In the concave loop
// the outline dips to y = 1 at x = 2, so (2, 3) is within the bounding box but outside the loop.
const PointCase kPointCases[] = {
    {"on_bottom_edge", kUnitSquare, {0.5, 0}, 1e-10, false, true},
    {"on_top_edge", kUnitSquare, {0.5, 1}, 1e-10, false, true},
    {"on_vertex", kUnitSquare, {1, 1}, 1e-10, false, true},
    {"centre", kUnitSquare, {0.5, 0.5}, 1e-10, true, true},
    {"outside", kUnitSquare, {2, 0.5}, 1e-10, false, false},
    {"just_inside_within_tolerance", kUnitSquare, {0.5, 1e-12}, 1e-10, false, true},
    {"just_inside_beyond_tolerance", kUnitSquare, {0.5, 1e-12}, 1e-14, true, true},
    {"just_outside_within_tolerance", kUnitSquare, {0.5, -1e-12}, 1e-10, false, true},
    {"level_with_a_vertex_inside", {{0, 0}, {2, 1}, {0, 2}}, {1, 1}, 1e-10, true, true},
    {"level_with_a_vertex_outside", {{0, 0}, {2, 1}, {0, 2}}, {3, 1}, 1e-10, false, false},
    {"clockwise_loop_same_answer", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0.5, 0.5}, 1e-10, true, true},
    {"empty_loop", {}, {0, 0}, 1e-10, false, false},
    {"notch_of_concave_loop", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, {2, 3}, 1e-10, false, false},
};

class PointInPolygon : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInPolygon, StrictAndLoose) {
  const PointCase& c = GetParam();
  const OdGeTol tol(c.tol);
  // The same loop goes through the vector and the OdArray overloads, which must agree.
  const OdArray<P2> arr(c.loop.begin(), c.loop.end());
  EXPECT_EQ(VhGeometric::_pointInPolygon(c.loop, c.point, true, tol), c.strictResult);
  EXPECT_EQ(VhGeometric::_pointInPolygon(c.loop, c.point, false, tol), c.looseResult);
  EXPECT_EQ(VhGeometric::_pointInPolygon(arr, c.point, true, tol), c.strictResult);
  EXPECT_EQ(VhGeometric::_pointInPolygon(arr, c.point, false, tol), c.looseResult);
  if (c.loop.size() >= 3) {  // _isPointOnPolygon refuses fewer than 3 points
    EXPECT_EQ(VhGeometric::_isPointOnPolygon(c.loop, c.point, true, tol), c.strictResult);
    EXPECT_EQ(VhGeometric::_isPointOnPolygon(c.loop, c.point, false, tol), c.looseResult);
  }
}

// The Points prefix becomes part of the suite name, which keeps these cases apart from the plain
// PointInPolygon tests below.
INSTANTIATE_TEST_SUITE_P(Points, PointInPolygon, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointInPolygon, WallEdgeLoopsUseTheStartPoints) {
  std::vector<WallEdge> loop;
  for (std::size_t i = 0; i < 4; ++i) loop.emplace_back(OdDbObjectId(), OdGeLineSeg2d(kUnitSquare[i], kUnitSquare[(i + 1) % 4]), 0);
  EXPECT_TRUE(VhGeometric::_pointInPolygon(loop, P2(0.5, 0.5), true, OdGeContext::gTol));
  EXPECT_FALSE(VhGeometric::_pointInPolygon(loop, P2(0.5, 0), true, OdGeContext::gTol));
  // This form takes no strict flag and accepts a boundary point, as the loose form does.
  EXPECT_TRUE(VhGeometric::_pointInPolygonEdges(loop, P2(0.5, 0), OdGeContext::gTol));
  // The boundary runs between start points, not along the edges' own (here shortened) segments.
  loop[0] = WallEdge(OdDbObjectId(), OdGeLineSeg2d(P2(0, 0), P2(0.2, 0)), 0);
  // The first edge now stops at x = 0.2, yet (0.5, 0) still counts because it lies between the
  // start points (0, 0) and (1, 0).
  EXPECT_TRUE(VhGeometric::_pointInPolygonEdges(loop, P2(0.5, 0), OdGeContext::gTol));
}

TEST(PointInPolygon, TwoPointLoopIsNeverAPolygon) {
  const std::vector<P2> two = {{0, 0}, {1, 0}};
  // The tested point is one of the loop's own points and the loose form is asked, so only the size
  // of the loop can cause the refusal.
  EXPECT_FALSE(VhGeometric::_isPointOnPolygon(two, P2(0, 0), false, OdGeContext::gTol));
  EXPECT_FALSE(VhGeometric::_isPointOnPolygonBoundary(two, P2(0, 0), OdGeContext::gTol));
}

TEST(PointInPolygonWithTolerance, ProbesAroundThePoint) {
  const OdArray<P2> sq(kUnitSquare.begin(), kUnitSquare.end());
  const P2 p(-0.005, 0.5);
  // The point is 0.005 left of the square, so a reach of 0.01 gets inside even under the strict
  // rule. With no reach it stays outside, and from 0.5 away the same reach is too short.
  EXPECT_TRUE(VhGeometric::_pointInPolygonWithTolerance(sq, p, true, 0.01));
  EXPECT_FALSE(VhGeometric::_pointInPolygonWithTolerance(sq, p, true, 0.0));
  EXPECT_FALSE(VhGeometric::_pointInPolygonWithTolerance(sq, P2(-0.5, 0.5), true, 0.01));
}

TEST(LineSide, LeftAndRightAsSeenAlongTheNormal) {
  const OdGeLine3d line(P3(0, 0, 0), OdGeVector3d::kXAxis);
  const OdGeTol tol(1e-10);
  const OdGeVector3d up = OdGeVector3d::kZAxis;
  // Left is the normal crossed with the line's direction: Z cross X is +Y. Reversing the normal
  // swaps the sides, as the checks with -up show.
  EXPECT_EQ(VhGeometric::_getLineSideOfPoint(line, P3(0, 1, 0), up, tol), VhGeometric::kLeftSide);
  EXPECT_EQ(VhGeometric::_getLineSideOfPoint(line, P3(0, -1, 0), up, tol), VhGeometric::kRightSide);
  EXPECT_EQ(VhGeometric::_getLineSideOfPoint(line, P3(5, 1e-12, 0), up, tol), VhGeometric::kOnLine);
  EXPECT_EQ(VhGeometric::_getLineSideOfPoint(line, P3(0, 1, 0), -up, tol), VhGeometric::kRightSide);
  EXPECT_EQ(VhGeometric::_getLineSideOfPoint(line, P3(0, -1, 0), -up, tol), VhGeometric::kLeftSide);
  const OdGeLine2d line2(P2(0, 0), OdGeVector2d(1, 0));
  EXPECT_TRUE(VhGeometric::_isPointOnLeftOfLine(line2, P2(3, 1)));
  EXPECT_FALSE(VhGeometric::_isPointOnLeftOfLine(line2, P2(3, 0)));  // on the line is not left
}

struct Point3dCase {
  const char* name;
  P3 point;
  bool strictResult;
  bool looseResult;
};

// The parity runs on the projection into the square's plane; the boundary test needs the point
// within tolerance of an edge in space.
const Point3dCase kPoint3dCases[] = {
    {"above_centre", {0.5, 0.5, 1}, true, true},
    {"above_top_edge", {0.5, 1, 1}, true, true},        // projection on the edge the parity counts in
    {"above_bottom_edge", {0.5, 0, 1}, false, false},   // projection on the edge the parity counts out
    {"on_bottom_edge", {0.5, 0, 0}, false, true},
};

class PointOnPolygon3d : public ::testing::TestWithParam<Point3dCase> {};

// The square lies at z = 0. Points at z = 1 are far from every edge in space, so strictness cannot
// change their answer; it matters only for the row at z = 0.
TEST_P(PointOnPolygon3d, ProjectionAndBoundary) {
  const std::vector<P3> sq = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Point3dCase& c = GetParam();
  EXPECT_EQ(VhGeometric::_isPointOnPolygon(sq, c.point, true, OdGeTol(1e-9)), c.strictResult);
  EXPECT_EQ(VhGeometric::_isPointOnPolygon(sq, c.point, false, OdGeTol(1e-9)), c.looseResult);
}

INSTANTIATE_TEST_SUITE_P(Points, PointOnPolygon3d, ::testing::ValuesIn(kPoint3dCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PolygonContainsPolygon, SelfContainmentDependsOnStrictness) {
  // The container comes first. Against itself, each vertex lies on the boundary, so strictness
  // alone decides.
  EXPECT_FALSE(VhGeometric::_polygonContainsPolygon(kUnitSquare, kUnitSquare, true, OdGeContext::gTol));
  EXPECT_TRUE(VhGeometric::_polygonContainsPolygon(kUnitSquare, kUnitSquare, false, OdGeContext::gTol));
  const std::vector<P2> inner = {{0.2, 0.2}, {0.8, 0.2}, {0.5, 0.8}};
  EXPECT_TRUE(VhGeometric::_polygonContainsPolygon(kUnitSquare, inner, true, OdGeContext::gTol));
  EXPECT_FALSE(VhGeometric::_polygonContainsPolygon(inner, kUnitSquare, false, OdGeContext::gTol));
}

TEST(PointInsidePolygon, EarCentroidOrNearerVertex) {
  const P2 p = VhGeometric::_pointInsidePolygon(kUnitSquare);
  // The ear at the corner (0, 0) has the corners (0, 0), (1, 0) and (0, 1), whose centroid is
  // (1/3, 1/3).
  EXPECT_TRUE(p.isEqualTo(P2(1.0 / 3.0, 1.0 / 3.0), OdGeTol(1e-12)));
  // A concave loop: whatever is returned lies strictly inside.
  const std::vector<P2> comb = {{0, 0}, {6, 0}, {6, 4}, {5, 4}, {5, 1}, {4, 1}, {4, 4}, {0, 4}};
  EXPECT_TRUE(VhGeometric::_pointInPolygon(comb, VhGeometric::_pointInsidePolygon(comb), true, OdGeContext::gTol));
  // Too few points give the origin rather than an error, so a caller cannot tell this from a real
  // result without checking the loop's size.
  EXPECT_TRUE(VhGeometric::_pointInsidePolygon(std::vector<P2>{{0, 0}, {1, 1}}).isEqualTo(P2::kOrigin));
}

TEST(HalfSpace, VerticesOnOrBeyondTheLineCount) {
  const OdArray<P2> sq(kUnitSquare.begin(), kUnitSquare.end());
  // The right-hand vertices have x = 1, exactly on the line, and are enough for true. With the
  // line at x = 1.5 no vertex reaches it, and an empty loop has none to offer.
  EXPECT_TRUE(VhGeometric::_halfSpaceTest(sq, OdGeVector2d(1, 0), P2(1, 0.5)));
  EXPECT_FALSE(VhGeometric::_halfSpaceTest(sq, OdGeVector2d(1, 0), P2(1.5, 0.5)));
  EXPECT_FALSE(VhGeometric::_halfSpaceTest(OdArray<P2>(), OdGeVector2d(1, 0), P2(0, 0)));
}

TEST(PolySegTest, SegmentAgainstTheLoopEdges) {
  const OdArray<P2> sq(kUnitSquare.begin(), kUnitSquare.end());
  // This segment leaves through the right side at (1, 0.5). The next one lies wholly inside and
  // touches no edge, so the test reports edge crossings and not containment.
  EXPECT_TRUE(VhGeometric::_intersectPolySegTest(sq, P2(0.5, 0.5), P2(2, 0.5)));
  EXPECT_FALSE(VhGeometric::_intersectPolySegTest(sq, OdGeLineSeg2d(P2(0.2, 0.5), P2(0.8, 0.5))));
}

}  // namespace
