// Oriented boxes: builders, corners and sides, overlap by separating axes, segment tests, drawing.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/oriented_box_2d.h"
#include "recording_geometry.h"

namespace {

using P2 = OdGePoint2d;
using V2 = OdGeVector2d;
using Seg = OdGeLineSeg2d;

// The extents are halves: box(1, 1, 2, 1) covers x from -1 to 3 and y from 0 to 2. The direction u
// may have any nonzero length, since it is normalised before axisV is taken perpendicular to it.
OrientedBox2d box(double cx, double cy, double hu, double hv, V2 u = V2(1, 0)) {
  OrientedBox2d b;
  b.centre.set(cx, cy);
  b.axisU = u.normal();
  b.axisV = b.axisU.perpVector();
  b.halfU = hu;
  b.halfV = hv;
  return b;
}

void expectDegenerate(const OrientedBox2d& b) {
  EXPECT_TRUE(b.centre.isEqualTo(P2::kOrigin));
  EXPECT_TRUE(b.axisU.isEqualTo(V2(1, 0)) && b.axisV.isEqualTo(V2(0, 1)));
  EXPECT_EQ(b.halfU, 0.001);
  EXPECT_EQ(b.halfV, 0.001);
}

// The four inputs fail for different reasons: a segment of zero length, a zero V axis, too few
// points and no edges. Two points are refused even when they are distinct, while three collinear
// ones already give a real box.
TEST(OrientedBoxBuilders, DegenerateInputGivesTheDegenerateBox) {
  expectDegenerate(OrientedBox2d::fromSegment(Seg(P2(3, 3), P2(3, 3)), V2(0, 1), 5.0));
  expectDegenerate(OrientedBox2d::fromSegment(Seg(P2(0, 0), P2(3, 3)), V2(0, 0), 5.0));
  const P2 two[2] = {P2(0, 0), P2(5, 5)};
  expectDegenerate(OrientedBox2d::fromPoints(two, 2));
  expectDegenerate(OrientedBox2d::fromWallEdges({}));
}

// The segment's length of 4 gives halfU = 2 and the width of 1 gives halfV = 0.5. Only axisU is
// made a unit vector; axisV keeps its length of 2, so code using it cannot assume unit length.
TEST(OrientedBoxBuilders, FromSegmentKeepsTheGivenAxisV) {
  const OrientedBox2d b = OrientedBox2d::fromSegment(Seg(P2(0, 0), P2(4, 0)), V2(0, 2), 1.0);
  EXPECT_TRUE(b.centre.isEqualTo(P2(2, 0)));
  EXPECT_TRUE(b.axisU.isEqualTo(V2(1, 0)));
  EXPECT_TRUE(b.axisV.isEqualTo(V2(0, 2)));  // not normalised
  EXPECT_EQ(b.halfU, 2.0);
  EXPECT_EQ(b.halfV, 0.5);
}

TEST(OrientedBoxBuilders, CollinearPointsGetTheMinimumHalfExtent) {
  const P2 pts[3] = {P2(0, 1), P2(2, 1), P2(5, 1)};
  const OrientedBox2d b = OrientedBox2d::fromPoints(pts, 3);
  // The points have no extent across their line, so halfV is raised from 0 to the minimum; along
  // the line they span 0 to 5, hence 2.5.
  EXPECT_EQ(b.halfV, 0.001);
  EXPECT_EQ(b.halfU, 2.5);
  std::vector<WallEdge> edges = {WallEdge(OdDbObjectId(), Seg(P2(0, 0), P2(3, 0)), 0),
                                 WallEdge(OdDbObjectId(), Seg(P2(3, 0), P2(3, 2)), 0)};
  const OrientedBox2d w = OrientedBox2d::fromWallEdges(edges);
  // The centre of x 0 to 3 and y 0 to 2, which shows that the box lies along the edges; one laid
  // along the diagonal from (0, 0) to (3, 2) would be centred elsewhere.
  EXPECT_TRUE(w.centre.isEqualTo(P2(1.5, 1)));
}

TEST(OrientedBoxBuilders, StartCapSharesTheMinusUSide) {
  const OrientedBox2d b = box(0, 0, 5, 1);
  const OrientedBox2d cap = OrientedBox2d::startCapBox(b);
  EXPECT_NEAR(cap.halfU, 0.2, 1e-12);  // a fifth of halfV
  EXPECT_TRUE(cap.sideMinusU().isEqualTo(b.sideMinusU(), OdGeTol(1e-12)));
}

TEST(OrientedBoxQueries, CornersSidesAndExtremes) {
  const OrientedBox2d b = box(1, 1, 2, 1);
  const OdArray<P2> c = b.corners(0.0);
  // Corners start at minus U, minus V and run counterclockwise.
  const P2 expected[4] = {P2(-1, 0), P2(3, 0), P2(3, 2), P2(-1, 2)};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(c[i].isEqualTo(expected[i])) << i;
  // The argument widens both half extents, moving the first corner out by 0.5 in x and in y.
  EXPECT_TRUE(b.corners(0.5)[0].isEqualTo(P2(-1.5, -0.5)));
  // Sides run in the direction of their axis, so this one goes from minus U to plus U, against the
  // order of the corners.
  EXPECT_TRUE(b.sidePlusV().isEqualTo(Seg(P2(-1, 2), P2(3, 2))));
  EXPECT_TRUE(b.sideMinusU().isEqualTo(Seg(P2(-1, 0), P2(-1, 2))));
  // Sides are numbered 0 to 3; an index beyond them gives a default segment.
  EXPECT_TRUE(b.side(4).isEqualTo(Seg()));
  EXPECT_TRUE(b.minPoint().isEqualTo(P2(-1, 0)) && b.maxPoint().isEqualTo(P2(3, 2)));
  EXPECT_TRUE(b.axisSegment(1).isEqualTo(Seg(P2(1, 0), P2(1, 2))));
  EXPECT_EQ(b.corners3d(4.0)[2].z, 4.0);
  const OrientedBox2d rotated = box(0, 0, 1, 1, V2(1, 1));
  // Turned by 45 degrees, the unit box has a corner on the x axis at the length of its half
  // diagonal.
  EXPECT_NEAR(rotated.maxPoint().x, std::sqrt(2.0), 1e-12);
}

struct FacingCase {
  const char* name;
  V2 direction;
  int side;
};

// Sides count counterclockwise from minus V: 0 is minus V, 1 plus U, 2 plus V and 3 minus U. A
// direction of (1, 1) is equally close to sides 1 and 2, and the lower number is expected.
const FacingCase kFacingCases[] = {
    {"diagonal_tie_goes_to_plus_u", {1, 1}, 1},
    {"minus_x", {-1, 0.2}, 3},
    {"plus_y", {0.1, 1}, 2},
    {"minus_y", {0.1, -1}, 0},
};

class SideFacing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(SideFacing, ClosestOutwardSide) { EXPECT_EQ(box(0, 0, 1, 1).sideFacing(GetParam().direction), GetParam().side); }

INSTANTIATE_TEST_SUITE_P(Directions, SideFacing, ::testing::ValuesIn(kFacingCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OverlapCase {
  const char* name;
  OrientedBox2d a, b;
  double margin;
  bool overlap;
};

// Contact at zero margin counts as overlap. The margin applies to both boxes: a gap of 0.1 is
// closed by 0.06 from each, though not by 0.06 alone. For the diamond at (2.3, 2.3), the reaches
// along x are 1 and about 1.414, more than 2.3 together; along the diagonal the centres are about
// 3.25 apart against reaches of about 2.41, so only that axis separates them.
const OverlapCase kOverlapCases[] = {
    {"touching", box(0, 0, 1, 1), box(2, 0, 1, 1), 0.0, true},
    {"touching_shrunk", box(0, 0, 1, 1), box(2, 0, 1, 1), -0.001, false},
    {"apart_grown_together", box(0, 0, 1, 1), box(2.1, 0, 1, 1), 0.06, true},
    // A diamond beside a square: the axis-aligned projections overlap, the diamond's axis separates.
    {"separated_by_the_rotated_axis", box(0, 0, 1, 1), box(2.3, 2.3, 1, 1, V2(1, 1)), 0.0, false},
    {"rotated_overlapping", box(0, 0, 1, 1), box(2.2, 0, 1, 1, V2(1, 1)), 0.0, true},
    {"contained", box(0, 0, 5, 5), box(1, 1, 0.5, 0.5, V2(3, 1)), 0.0, true},
};

class BoxOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Asking both ways catches a test that tries only the axes of the box it is called on: the
// square's own axes would report the separated diamond as overlapping.
TEST_P(BoxOverlap, SeparatingAxesBothWays) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(c.a.overlaps(c.b, c.margin), c.overlap);
  EXPECT_EQ(c.b.overlaps(c.a, c.margin), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(Pairs, BoxOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrientedBoxSegments, ContainsASegmentOnItsOutline) {
  const OrientedBox2d b = box(0, 0, 2, 1);
  EXPECT_TRUE(b.containsSegment(Seg(P2(-2, -1), P2(2, -1))));
  EXPECT_TRUE(b.containsSegment(Seg(P2(-1, 0), P2(1, 0.5))));
  EXPECT_FALSE(b.containsSegment(Seg(P2(-1, 0), P2(3, 0))));
}

TEST(OrientedBoxSegments, CrossingAwayFromTheSideEnds) {
  const OrientedBox2d b = box(0, 0, 2, 1);  // V sides run from x = -2 to x = 2
  EXPECT_TRUE(segmentCrossesOrientedBox(Seg(P2(-1, -3), P2(-1, 3)), b, 0.1));     // at a quarter
  EXPECT_FALSE(segmentCrossesOrientedBox(Seg(P2(-1.8, -3), P2(-1.8, 3)), b, 0.1));  // at 5 %
  EXPECT_TRUE(segmentCrossesOrientedBox(Seg(P2(0, 0), P2(5, 5)), b, 0.1));         // ends inside
  EXPECT_FALSE(segmentCrossesOrientedBox(Seg(P2(-3, 0), P2(3, 0)), b, 0.1));       // across the U sides
}

TEST(OrientedBoxDrawing, OutlineThenAxisUnderTheMarkerAndTraitsRestored) {
  RecordingDraw draw;
  draw.traits.setSelectionMarker(7);
  drawOrientedBox2d(draw, box(0, 0, 2, 1), 3.0, 42);
  // Four sides as separate two-point lines, then the U axis; the count is asserted because the
  // lines below index the last one.
  ASSERT_EQ(draw.geometry.polylines.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(draw.geometry.polylines[i].points.size(), 2u);
  EXPECT_EQ(draw.geometry.polylines[4].activeSelectionMarker, 42);
  EXPECT_TRUE(draw.geometry.polylines[4].points[0].isEqualTo(OdGePoint3d(-2, 0, 3)));
  RecordingDraw plain;
  drawOrientedBox2d(plain, box(0, 0, 2, 1), 0.0, 0);
  // With a marker of 0 the axis is not drawn, and only the four sides remain.
  EXPECT_EQ(plain.geometry.polylines.size(), 4u);
}

}  // namespace
