// Segment connections, joins, overlaps and the line, plane and polygon intersections.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePlane.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;
using Seg = OdGeLineSeg2d;
// Serves both as the start value of output points and as the mark for an expected point that is
// not checked. It lies far from the coordinates in the tables, so an output that a function leaves
// untouched fails its comparison.
const P2 kUnset(-99, -99);

Seg S(double x0, double y0, double x1, double y1) { return Seg(P2(x0, y0), P2(x1, y1)); }

// In the rows below, result -1 is no connection, 0 the crossing of the two carrier lines, 1
// parallel segments whose ends meet, and 2 a sideways connection from p to q.
struct ConnectionCase {
  const char* name;
  Seg a, b;
  int result;
  P2 p, q;  // kUnset: not checked
};

// In the first row the ends are 0.0005 apart and count as meeting, with p on a's own end. A corner
// need not lie on the segments: the last row meets at (3, 0), past a's end at x = 1 and b's start
// at y = -1. The shallow row climbs 0.25 over 1.8, about 8 degrees, and gets a sideways connection
// instead of a line crossing.
const ConnectionCase kConnectionCases[] = {
    {"parallel_ends_within_a_millimetre", S(0, 0, 1, 0), S(1.0005, 0, 2, 0), 1, {1, 0}, kUnset},
    {"parallel_start_meets_start", S(0, 0, 1, 0), S(0.0002, 0, -2, 0), 1, {0, 0}, kUnset},
    {"right_angle_corner", S(0, 0, 1, 0), S(1, 0, 1, 1), 0, {1, 0}, kUnset},
    {"zero_length", S(0, 0, 0, 0), S(1, 0, 1, 1), -1, kUnset, kUnset},
    {"end_reaches_side_of_offset_parallel", S(0, 0, 1, 0), S(1.2, 0.3, 3, 0.3), 2, {1, 0}, {1, 0.3}},
    {"alongside_each_other", S(0, 0, 1, 0), S(0, 0.3, 1, 0.3), -1, kUnset, kUnset},
    {"shallow_angle_uses_side_connection", S(0, 0, 1, 0), S(1.2, 0.05, 3, 0.3), 2, {1, 0}, kUnset},
    {"crossing_lines_beyond_the_segments", S(0, 0, 1, 0), S(3, -1, 3, -2), 0, {3, 0}, kUnset},
};

class ConnectionWithin : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionWithin, ResultAndPoints) {
  const ConnectionCase& c = GetParam();
  P2 p = kUnset, q = kUnset;
  EXPECT_EQ(VhGeometric::_getConnectionWithin(c.a, c.b, p, q, OdGeContext::gTol), c.result);
  // Rows that leave a point unset still have their result code checked.
  if (!c.p.isEqualTo(kUnset)) {
    EXPECT_TRUE(p.isEqualTo(c.p, OdGeTol(1e-9))) << p.x << "," << p.y;
  }
  if (!c.q.isEqualTo(kUnset)) {
    EXPECT_TRUE(q.isEqualTo(c.q, OdGeTol(1e-9))) << q.x << "," << q.y;
  }
}

// Row names become part of the test names, so googletest needs them unique within the table and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Segments, ConnectionWithin, ::testing::ValuesIn(kConnectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SegmConnectionWithin, FootOutsideTheWindowGivesTheOtherEnd) {
  P2 p, q;
  ASSERT_TRUE(VhGeometric::_getSegmConnectionWithin(Seg(P2(0, 0), P2(1, 0)), Seg(P2(1.2, 0.3), P2(3, 0.3)), p, q,
                                                    OdGeContext::gTol));
  // The feet of A's ends fall at x = 0 and x = 1, both before B's start at x = 1.2. The nearer one
  // wins, so p is A's end and q its foot on B's line, 0.2 short of B itself.
  EXPECT_TRUE(p.isEqualTo(P2(1, 0)));
  EXPECT_TRUE(q.isEqualTo(P2(1, 0.3), OdGeTol(1e-12)));
  // Both feet beyond B's end: the end with the smaller parameter.
  ASSERT_TRUE(VhGeometric::_getSegmConnectionWithin(Seg(P2(2.2, 0), P2(2.1, 0)), Seg(P2(0, 1), P2(2, 1)), p, q,
                                                    OdGeContext::gTol));
  // The feet are at x = 2.2 and 2.1, which on B's length of 2 are parameters 1.1 and 1.05, so A's
  // end is chosen.
  EXPECT_TRUE(p.isEqualTo(P2(2.1, 0)));
  // Perpendicular feet that straddle B.
  EXPECT_FALSE(VhGeometric::_getSegmConnectionWithin(Seg(P2(-0.4, 0), P2(1.4, 0)), Seg(P2(0, 1), P2(1, 1)), p, q,
                                                     OdGeContext::gTol));
}

TEST(IntersectSegSeg, OnlyCleanCrossingsCount) {
  P2 x;
  EXPECT_TRUE(VhGeometric::_intersectSegSeg(Seg(P2(0, 0), P2(2, 0)), Seg(P2(1, -1), P2(1, 1)), x, OdGeContext::gTol));
  EXPECT_TRUE(x.isEqualTo(P2(1, 0)));
  // Two segments crossing at 10 degrees cross, but too shallowly to count.
  const double t = std::tan(10.0 / 180.0 * 3.141592653589793);
  // The second segment rises from -t to t over a width of 2, so the two cross at (1, 0), the
  // middle of both. Only the angle can cause the refusal.
  EXPECT_FALSE(VhGeometric::_intersectSegSeg(Seg(P2(0, 0), P2(2, 0)), Seg(P2(0, -t), P2(2, t)), x, OdGeContext::gTol));
  EXPECT_FALSE(VhGeometric::_intersectSegSeg(Seg(P2(0, 0), P2(2, 0)), Seg(P2(0, 1), P2(2, 1)), x, OdGeContext::gTol));
}

struct OverlapCase {
  const char* name;
  Seg a, b;
  bool result;
  Seg overlap;
};

// The expected overlap runs in a's direction even when b is reversed: b from 12 to 5 against a
// from 0 to 10 gives 5 to 10. The order of the arguments matters, since b inside a counts as an
// overlap and a inside b does not.
const OverlapCase kOverlapCases[] = {
    {"opposite_partial", S(0, 0, 10, 0), S(12, 0, 5, 0), true, S(5, 0, 10, 0)},
    {"same_direction_inside", S(0, 0, 10, 0), S(2, 0, 4, 0), true, S(2, 0, 4, 0)},
    {"start_overhang", S(0, 0, 10, 0), S(-3, 0, 4, 0), true, S(0, 0, 4, 0)},
    {"only_touching", S(0, 0, 10, 0), S(10, 0, 12, 0), false, S(10, 0, 10, 0)},
    {"a_inside_b", S(2, 0, 3, 0), S(0, 0, 10, 0), false, Seg()},
    {"parallel_offset", S(0, 0, 10, 0), S(2, 1, 4, 1), false, Seg()},
};

class OverlapSegSeg : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapSegSeg, CommonPart) {
  const OverlapCase& c = GetParam();
  Seg out;
  EXPECT_EQ(VhGeometric::_overlapSegSeg(c.a, c.b, out, OdGeContext::gTol), c.result);
  // Touching ends return false but still fill the output with a zero-length segment at the shared
  // point. The row is picked by its name, so renaming it would silently drop this check.
  if (c.result || c.name == std::string("only_touching")) {
    EXPECT_TRUE(out.isEqualTo(c.overlap)) << out.startPoint().x << " " << out.endPoint().x;
  }
}

INSTANTIATE_TEST_SUITE_P(Segments, OverlapSegSeg, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct JoinCase {
  const char* name;
  Seg a, b;
  double maxGap;
  int result;
  P2 p, q;
};

// The two offset rows differ only in maxGap. Their ends are sqrt(0.05² + 0.01²), about 0.051,
// apart: a limit of 0.1 gives 1, a limit of 0.05 gives 2, and the points are the same. The limit
// does not turn every gap into a 1: the collinear pair 2 apart gives 2 even with a limit of 100,
// and extensions_meet gives 0 although each segment must be extended by 1.
const JoinCase kJoinCases[] = {
    {"meeting_corner", S(0, 0, 1, 0), S(1, 0, 1, 1), 0.1, 0, {1, 0}, kUnset},
    {"extensions_meet", S(0, 0, 1, 0), S(2, 1, 2, 2), 0.1, 0, {2, 0}, kUnset},
    {"parallel_offset_short_gap", S(0, 0, 1, 0), S(1.05, 0.01, 2, 0.01), 0.1, 1, {1, 0}, {1.05, 0.01}},
    {"parallel_offset_long_gap", S(0, 0, 1, 0), S(1.05, 0.01, 2, 0.01), 0.05, 2, {1, 0}, {1.05, 0.01}},
    {"collinear_apart", S(0, 0, 1, 0), S(3, 0, 4, 0), 100.0, 2, {1, 0}, {3, 0}},
    {"collinear_chained", S(0, 0, 1, 0), S(1, 0, 4, 0), 0.0, 1, {1, 0}, kUnset},
    {"collinear_b_starts_on_a", S(0, 0, 1, 0), S(0.5, 0, 4, 0), 0.0, 1, {1, 0}, kUnset},
    {"nearly_parallel_converging", S(0, 0, 1, 0), S(2, 0.05, 3, 0.1), 0.01, 1, kUnset, kUnset},
    {"nearly_antiparallel_bridge", S(0, 0, 1, 0), S(1.5, 0.05, 0.5, 0.06), 0.01, 2, kUnset, kUnset},
};

class JoinSegSeg : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinSegSeg, ResultAndPoints) {
  const JoinCase& c = GetParam();
  P2 p = kUnset, q = kUnset;
  EXPECT_EQ(VhGeometric::joinSegSeg(c.a, c.b, p, q, c.maxGap), c.result);
  if (!c.p.isEqualTo(kUnset)) {
    EXPECT_TRUE(p.isEqualTo(c.p, OdGeTol(1e-9))) << p.x << "," << p.y;
  }
  if (!c.q.isEqualTo(kUnset)) {
    EXPECT_TRUE(q.isEqualTo(c.q, OdGeTol(1e-9))) << q.x << "," << q.y;
  }
  // The 3D form agrees on the same segments lifted to z = 2.
  auto lift = [](const Seg& s) {
    return OdGeLineSeg3d(P3(s.startPoint().x, s.startPoint().y, 2), P3(s.endPoint().x, s.endPoint().y, 2));
  };
  P3 p3, q3;
  // Only the result code is compared in space; p3 and q3 are not checked.
  EXPECT_EQ(VhGeometric::joinSegSeg(lift(c.a), lift(c.b), p3, q3, c.maxGap), c.result);
}

INSTANTIATE_TEST_SUITE_P(Segments, JoinSegSeg, ::testing::ValuesIn(kJoinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanePlane, ParallelCoincidentAndCrossing) {
  const OdGePlane z0(P3(0, 0, 0), OdGeVector3d::kZAxis), z1(P3(0, 0, 1), OdGeVector3d::kZAxis);
  const OdGePlane x0(P3(0, 0, 0), OdGeVector3d::kXAxis);
  OdGeLine3d line;
  EXPECT_EQ(VhGeometric::_intersectPlanePlane(z0, z1, line, OdGeContext::gTol), 0);
  EXPECT_EQ(VhGeometric::_intersectPlanePlane(z0, z0, line, OdGeContext::gTol), 1);
  // The line is read only after a result of 2, so a different result must stop the test here.
  ASSERT_EQ(VhGeometric::_intersectPlanePlane(z0, x0, line, OdGeContext::gTol), 2);
  EXPECT_TRUE(line.direction().isParallelTo(OdGeVector3d::kYAxis));
  // The direction alone would accept any line parallel to the Y axis; a point on the axis fixes
  // its position too.
  EXPECT_TRUE(line.isOn(P3(0, 7, 0)));
  // A skew pair: the line lies on both planes.
  const OdGePlane a(P3(1, 2, 3), OdGeVector3d(1, 1, 0)), b(P3(-1, 0, 2), OdGeVector3d(0, 1, 1));
  ASSERT_EQ(VhGeometric::_intersectPlanePlane(a, b, line, OdGeContext::gTol), 2);
  for (double t : {-3.0, 0.0, 5.0}) {
    const P3 p = line.evalPoint(t);
    EXPECT_TRUE(a.isOn(p, OdGeTol(1e-9)) && b.isOn(p, OdGeTol(1e-9)));
  }
}

TEST(LinePolygon, FirstTwoCrossingsInEdgeOrder) {
  const std::vector<P2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Seg s;
  ASSERT_EQ(VhGeometric::_intersectLinePoligon(sq, OdGeLine2d(P2(0, 0.5), OdGeVector2d(1, 0)), s, OdGeContext::gTol), 2);
  // Edges are walked from the bottom one round to the left one, so the right side is hit before
  // the left. The result therefore runs from x = 1 to x = 0, against the line's direction.
  EXPECT_TRUE(s.startPoint().isEqualTo(P2(1, 0.5)) && s.endPoint().isEqualTo(P2(0, 0.5)));
  ASSERT_EQ(VhGeometric::_intersectLinePoligon(sq, OdGeLine2d(P2(-3, 0), OdGeVector2d(1, 0)), s, OdGeContext::gTol), 1);
  // The line lies along the bottom edge, which gives 1 and that whole edge as the segment.
  EXPECT_TRUE(s.startPoint().isEqualTo(P2(0, 0)) && s.endPoint().isEqualTo(P2(1, 0)));
  EXPECT_EQ(VhGeometric::_intersectLinePoligon(sq, OdGeLine2d(P2(0, 3), OdGeVector2d(1, 0)), s, OdGeContext::gTol), 0);
  // Through a vertex only: one crossing point, so no segment.
  EXPECT_EQ(VhGeometric::_intersectLinePoligon(sq, OdGeLine2d(P2(1, 0), OdGeVector2d(1, 1)), s, OdGeContext::gTol), 0);
}

TEST(PlanePolygon, CutsAVerticalFaceWithAHorizontalPlane) {
  const std::vector<P3> wall = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}};
  OdGeLineSeg3d s;
  ASSERT_EQ(VhGeometric::_intersectPlanePoligon(wall, OdGePlane(P3(0, 0, 1), OdGeVector3d::kZAxis), s,
                                                OdGeContext::gTol), 2);
  EXPECT_NEAR(s.startPoint().z, 1.0, 1e-12);
  // The face is 4 wide and 3 high, so the cut at z = 1 spans its full width. Which end comes first
  // is left open.
  EXPECT_NEAR(s.length(), 4.0, 1e-12);
  EXPECT_EQ(VhGeometric::_intersectPlanePoligon(wall, OdGePlane(P3(0, 0, 5), OdGeVector3d::kZAxis), s,
                                                OdGeContext::gTol), 0);
  // This plane is parallel to the face and 3 away from it.
  EXPECT_EQ(VhGeometric::_intersectPlanePoligon(wall, OdGePlane(P3(0, 3, 0), OdGeVector3d::kYAxis), s,
                                                OdGeContext::gTol), 0);
}

}  // namespace
