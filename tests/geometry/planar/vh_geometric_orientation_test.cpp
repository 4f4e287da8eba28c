// Orientation, signed areas, loop normals, validity, simplicity and centroids.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/vh_geometric_impl.h"
#include "geometry/planar/wall_edge.h"
#include "od/ge/OdGeMatrix2d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePlane.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;
using V3 = OdGeVector3d;

// The first point isn't repeated at the end, because the loop functions wrap from last to first.
// Keep this above the case tables that copy it: globals in one file are initialised in order of
// definition.
const std::vector<P2> kUnitSquareCcw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct AreaCase {
  const char* name;
  std::vector<P2> loop;
  double area;
  bool ccw;
};

// The last row is a right triangle with legs 2 and 3, so its area is 2 * 3 / 2 = 3, placed a
// million units out to check that large coordinates don't spoil the result.
const AreaCase kAreaCases[] = {
    {"unit_square_ccw", kUnitSquareCcw, 1.0, true},
    {"unit_square_cw", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -1.0, false},
    {"all_points_equal", {{2, 3}, {2, 3}, {2, 3}, {2, 3}}, 0.0, true},  // zero area counts as ccw
    {"empty", {}, 0.0, true},
    {"two_points", {{0, 0}, {5, 5}}, 0.0, true},
    {"far_from_origin", {{1e6, 1e6}, {1e6 + 2, 1e6}, {1e6 + 2, 1e6 + 3}}, 3.0, true},
};

class SignedArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(SignedArea, SignAndOrientationAgreeInEveryForm) {
  const AreaCase& c = GetParam();
  const OdArray<P2> arr(c.loop.begin(), c.loop.end());
  // The constant height of 7 must have no effect, since this area is taken in XY only.
  std::vector<P3> loop3;
  for (const P2& p : c.loop) loop3.emplace_back(p.x, p.y, 7.0);
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(c.loop), c.area, 1e-9);
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(arr), c.area, 1e-9);
  EXPECT_NEAR(VhGeometric::_signedPolygonAreaXY(loop3), c.area, 1e-9);
  EXPECT_EQ(VhGeometric::_isCounterClockWise(c.loop), c.ccw);
  EXPECT_EQ(VhGeometric::_isCounterClockWise(c.loop.data(), c.loop.size()), c.ccw);
  EXPECT_EQ(VhGeometric::_isCounterClockWise(loop3), c.ccw);
  // The two answers are always complementary.
  EXPECT_NE(VhGeometric::_isClockWise(c.loop), VhGeometric::_isCounterClockWise(c.loop));
  EXPECT_NE(VhGeometric::_isClockWise(arr), VhGeometric::_isCounterClockWise(arr));
  // Seen from below the orientation flips, unless the area is zero.
  if (c.area != 0.0) {
    // Negating the viewing direction negates the signed area: the square's 1.0 becomes -1.0. A
    // zero area has no sign to flip, hence the guard.
    EXPECT_EQ(VhGeometric::_isCounterClockWise(c.loop, -V3::kZAxis), !c.ccw);
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, SignedArea, ::testing::ValuesIn(kAreaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SignedArea, WallEdgeLoopUsesEachEdgesOwnEnds) {
  std::vector<WallEdge> loop;
  for (std::size_t i = 0; i < 4; ++i) {
    // The modulo makes the fourth edge run from (0, 1) back to (0, 0), so the edges close into the
    // full square.
    loop.emplace_back(OdDbObjectId(), OdGeLineSeg2d(kUnitSquareCcw[i], kUnitSquareCcw[(i + 1) % 4]), 0);
  }
  EXPECT_DOUBLE_EQ(VhGeometric::_signedPolygonAreaXY(loop), 1.0);
  EXPECT_TRUE(VhGeometric::_isCounterClockWise(loop));
  EXPECT_DOUBLE_EQ(VhGeometric::_signedPolygonAreaXY(VhGeometric::_reverseLoop(loop)), -1.0);
}

TEST(SignedArea3D, FollowsTheNormalWhateverItsLength) {
  // A square in the plane x = 0, counter-clockwise about +X.
  const std::vector<P3> sq = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
  // A normal of length 2 must not scale the result to 2.0. With no normal given, +1.0 is expected
  // too, in line with the loop's first corner: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
  EXPECT_NEAR(VhGeometric::_signedPolygonArea3D(sq, V3(2, 0, 0)), 1.0, 1e-12);
  EXPECT_NEAR(VhGeometric::_signedPolygonArea3D(sq, V3(-1, 0, 0)), -1.0, 1e-12);
  EXPECT_NEAR(VhGeometric::_signedPolygonArea3D(sq), 1.0, 1e-12);
  EXPECT_TRUE(VhGeometric::getLoopNormal(sq).isEqualTo(V3(1, 0, 0)));
}

// Ordered comparisons with NaN are false, so a counter-clockwise check written as area >= 0 would
// return false here. The expected pair fits a clockwise check of area < 0 with counter-clockwise
// as its negation.
TEST(SignedArea3D, ZeroNormalGivesNanAndCountsAsCounterClockwise) {
  const std::vector<P3> sq = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  EXPECT_TRUE(std::isnan(signedAreaAboutNormal(sq.data(), sq.size(), V3())));
  EXPECT_TRUE(VhGeometric::_isCounterClockWise(sq, V3()));
  EXPECT_FALSE(VhGeometric::_isClockWise(sq, V3()));
}

TEST(LoopNormal, FlatFirstCornerFallsBackToTheLastCorner) {
  // Counter-clockwise rectangle with an extra vertex in the middle of its first side.
  const std::vector<P3> loop = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  // The first three points have a zero cross product, so the normal must come from another corner.
  // At (0, 1, 0) the edges (-2, 0, 0) and (0, -1, 0) give (0, 0, 2), which becomes +Z at unit
  // length.
  EXPECT_TRUE(VhGeometric::getLoopNormal(loop).isEqualTo(V3::kZAxis));
  // Collinear points throughout have no normal.
  EXPECT_TRUE(VhGeometric::getLoopNormal(std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).isZeroLength());
  EXPECT_TRUE(VhGeometric::getLoopNormal(std::vector<P2>{{0, 0}, {0, 1}, {1, 1}}).isEqualTo(-V3::kZAxis));
}

TEST(LoopNormal, ReflexFirstCornerGivesTheOppositeNormal) {
  // An L-shape, counter-clockwise overall, whose first turn (at (1,1)) is its reflex corner: the
  // normal follows that turn, not the loop.
  const std::vector<P3> loop = {{2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}};
  // The area is a 2 by 2 square less a 1 by 1 notch, so +3. The first turn goes from (-1, 0) to
  // (0, 1), with cross product -1, hence -Z. Code that needs the orientation of a loop must take
  // it from the signed area, not from this normal.
  EXPECT_GT(VhGeometric::_signedPolygonAreaXY(loop), 0.0);
  EXPECT_TRUE(VhGeometric::getLoopNormal(loop).isEqualTo(-V3::kZAxis));
}

struct ValidCase {
  const char* name;
  std::vector<P2> loop;
  bool valid;
};

// Validity asks for at least three points and no two neighbours equal within tolerance, the last
// and first points being neighbours too. It says nothing about shape, so collinear and
// self-crossing loops pass.
const ValidCase kValidCases[] = {
    {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
    {"closing_point_repeated", {{0, 0}, {1, 0}, {0, 0}}, false},
    {"square_closed_explicitly", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, false},
    {"consecutive_duplicate", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, false},
    {"two_points", {{0, 0}, {1, 0}}, false},
    {"collinear_is_not_rejected", {{0, 0}, {1, 0}, {2, 0}}, true},
    {"bow_tie_is_not_rejected", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
    {"duplicate_within_gtol", {{0, 0}, {1, 0}, {1 + 1e-11, 0}, {0, 1}}, false},
};

class ValidLoop : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidLoop, PointForms) {
  const ValidCase& c = GetParam();
  EXPECT_EQ(VhGeometric::_isValidLoop(c.loop), c.valid);
  EXPECT_EQ(VhGeometric::_isValidLoop(OdArray<P2>(c.loop.begin(), c.loop.end())), c.valid);
  std::vector<P3> loop3;
  for (const P2& p : c.loop) loop3.emplace_back(p.x, p.y, 0.0);
  EXPECT_EQ(VhGeometric::_isValidLoop(loop3), c.valid);
}

INSTANTIATE_TEST_SUITE_P(Loops, ValidLoop, ::testing::ValuesIn(kValidCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Links each point to the next and the last to the first, with no owner and flag 0. Empty input
// skips the loop, so the modulo never divides by zero.
std::vector<WallEdge> edgesOf(const std::vector<P2>& pts) {
  std::vector<WallEdge> out;
  for (std::size_t i = 0; i < pts.size(); ++i) out.emplace_back(OdDbObjectId(), OdGeLineSeg2d(pts[i], pts[(i + 1) % pts.size()]), 0);
  return out;
}

TEST(ValidLoop, WallEdgesChainedEitherWayButClosed) {
  const std::vector<WallEdge> forwards = edgesOf(kUnitSquareCcw);
  EXPECT_TRUE(VhGeometric::_isValidLoop(forwards));
  // Every segment reversed, same order: the loop runs backwards and is still valid.
  std::vector<WallEdge> backwards;
  for (const WallEdge& e : forwards) {
    const OdGeLineSeg2d s = e.getSegment();
    backwards.emplace_back(OdDbObjectId(), OdGeLineSeg2d(s.endPoint(), s.startPoint()), 0);
  }
  // Here the start of each edge, not its end, meets the following edge: (1, 0) to (0, 0) is
  // followed by (1, 1) to (1, 0).
  EXPECT_TRUE(VhGeometric::_isValidLoop(backwards));
  std::vector<WallEdge> open = forwards;
  // Three edges remain, enough for a triangle, so it is the gap from (0, 1) to (0, 0) that must
  // make the loop invalid.
  open.pop_back();
  EXPECT_FALSE(VhGeometric::_isValidLoop(open));
  std::vector<WallEdge> broken = forwards;
  // There are still four edges, but the third now starts at (1, 1.5) while the second ends at (1,
  // 1). The closing joint still fits.
  broken[2] = WallEdge(OdDbObjectId(), OdGeLineSeg2d(P2(1, 1.5), P2(0, 1)), 0);
  EXPECT_FALSE(VhGeometric::_isValidLoop(broken));
}

struct SimpleCase {
  const char* name;
  std::vector<P2> loop;
  int result;
};

// Results are 0 for simple, -2 for edges that cross, overlap or touch, and -1 for a single point.
// In the spike, (10, 0) to (5, 0) runs back over the first edge; in the last row the vertex (2, 0)
// lies on the first edge. Two points give 0 although _isValidLoop rejects them, so one check
// doesn't replace the other.
const SimpleCase kSimpleCases[] = {
    {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 0},
    {"square", kUnitSquareCcw, 0},
    {"bow_tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, -2},
    {"single_point", {{0, 0}}, -1},
    {"two_points", {{0, 0}, {1, 0}}, 0},
    {"spike_back_onto_edge", {{0, 0}, {10, 0}, {5, 0}, {5, 8}}, -2},
    {"vertex_touching_far_edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, -2},
};

class SimplePolygon : public ::testing::TestWithParam<SimpleCase> {};

TEST_P(SimplePolygon, MatchesExpectation) {
  const SimpleCase& c = GetParam();
  EXPECT_EQ(VhGeometric::_isSimplePolygon(c.loop, OdGeContext::gTol), c.result);
  std::vector<P3> loop3;
  for (const P2& p : c.loop) loop3.emplace_back(p.x, p.y, 1.0);
  EXPECT_EQ(VhGeometric::_isSimplePolygon(loop3, OdGeContext::gTol), c.result);
}

INSTANTIATE_TEST_SUITE_P(Loops, SimplePolygon, ::testing::ValuesIn(kSimpleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Centroid, OfSquareTriangleAndDegenerateLoops) {
  EXPECT_TRUE(VhGeometric::_polyCentroid(std::vector<P2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}).isEqualTo(P2(1, 1)));
  // Clockwise gives the same centroid.
  EXPECT_TRUE(VhGeometric::_polyCentroid(std::vector<P2>{{0, 0}, {0, 3}, {3, 0}}).isEqualTo(P2(1, 1)));
  const std::vector<P2> collinear = {{1, 1}, {2, 2}, {3, 3}};
  // With zero area this form returns the origin, which looks just like a real centroid there. The
  // form returning bool can tell the two apart.
  EXPECT_TRUE(VhGeometric::_polyCentroid(collinear).isEqualTo(P2::kOrigin));
  P2 c(9, 9);
  EXPECT_FALSE(VhGeometric::_polyCentroIdXY(collinear, c));
  EXPECT_TRUE(c.isEqualTo(P2(9, 9)));  // left untouched
  // The tolerance form refuses a tiny area that the exact form accepts.
  const std::vector<P2> sliver = {{0, 0}, {1, 0}, {1, 1e-9}};
  // The sliver's area is 1 * 1e-9 / 2 = 5e-10: not zero, so accepted here, but below the 1e-6
  // passed on the next line.
  EXPECT_TRUE(VhGeometric::_polyCentroIdXY(sliver, c));
  EXPECT_FALSE(VhGeometric::_polyCentroIdXY(sliver, c, OdGeTol(1e-6)));
}

TEST(Centroid, ThreeDimensionalFacesKeepTheirPlane) {
  // A vertical rectangle in the plane y = 5.
  const std::vector<P3> wall = {{0, 5, 0}, {4, 5, 0}, {4, 5, 2}, {0, 5, 2}};
  P3 c;
  ASSERT_TRUE(VhGeometric::_polyCentroId3D(wall, c, OdGeContext::gTol));
  // Seen in XY this wall collapses to a line with zero area, so its centroid has to come from a
  // projection that keeps z.
  EXPECT_TRUE(c.isEqualTo(P3(2, 5, 1), OdGeTol(1e-9)));
  // A horizontal face takes the XY centroid at the first point's z.
  const std::vector<P3> floor = {{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}};
  ASSERT_TRUE(VhGeometric::_polyCentroId3D(floor, c, OdGeContext::gTol));
  EXPECT_TRUE(c.isEqualTo(P3(1, 1, 3), OdGeTol(1e-9)));
  // A sloped face: both projections exist.
  const std::vector<P3> slope = {{0, 0, 0}, {2, 0, 0}, {2, 2, 2}, {0, 2, 2}};
  ASSERT_TRUE(VhGeometric::_polyCentroId3D(slope, c, OdGeContext::gTol));
  // The plane is z = y, so the XY and XZ projections are both 2 by 2 squares centred on (1, 1),
  // and they must agree on (1, 1, 1).
  EXPECT_TRUE(c.isEqualTo(P3(1, 1, 1), OdGeTol(1e-9)));
  EXPECT_FALSE(VhGeometric::_polyCentroId3D(std::vector<P3>{{0, 0, 0}}, c, OdGeContext::gTol));
}

TEST(SmallHelpers, TetrahedronVolumeIgnoresVertexOrder) {
  const P3 a[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const P3 b[4] = {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
  // The triple product of the edges from the first vertex is +1 for a and -1 for b, so the sign
  // must be dropped before the 1/6 is compared.
  EXPECT_NEAR(VhGeometric::ComputeTetrahedronVolume(a), 1.0 / 6.0, 1e-15);
  EXPECT_NEAR(VhGeometric::ComputeTetrahedronVolume(b), 1.0 / 6.0, 1e-15);
}

TEST(SmallHelpers, RegularPolygonStartsAtTheStartAngle) {
  // Four sides step by 90 degrees counter-clockwise from angle 0, and the centre's z is kept. The
  // comparison needs a tolerance because the computed cosine of a right angle isn't exactly 0.
  const std::vector<P3> sq = VhGeometric::_makeRegularPolygon(P3(0, 0, 2), 1.0, 4, 0.0);
  ASSERT_EQ(sq.size(), 4u);
  const P3 expected[4] = {{1, 0, 2}, {0, 1, 2}, {-1, 0, 2}, {0, -1, 2}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(sq[i].isEqualTo(expected[i], OdGeTol(1e-12))) << i;
  EXPECT_TRUE(VhGeometric::_makeRegularPolygon(P3(), 1.0, 0, 0.0).empty());
}

TEST(SmallHelpers, ConvertXYKeepsTheXYPartAndTranslation) {
  // A rotation about Z keeps x and y independent of z, so the 2D matrix can match the 3D one
  // exactly; the z shift of 5 is simply lost.
  OdGeMatrix3d m = OdGeMatrix3d::rotation(0.5, V3::kZAxis);
  m.setTranslation(V3(3, 4, 5));
  const OdGeMatrix2d m2 = VhGeometric::convertXY(m);
  const P2 p = m2.transformPoint(P2(1, 2));
  const P3 q = m.transformPoint(P3(1, 2, 0));
  EXPECT_TRUE(p.isEqualTo(P2(q.x, q.y), OdGeTol(1e-12)));
}

TEST(SmallHelpers, UVFrameRoundTripsPointsOfTheLoopPlane) {
  const std::vector<P3> loop = {{1, 1, 1}, {3, 1, 2}, {3, 4, 2}, {1, 4, 1}};
  P3 origin;
  V3 u, v;
  ASSERT_TRUE(VhGeometric::GetUVAxisOf(loop.data(), loop.size(), origin, u, v));
  EXPECT_TRUE(origin.isEqualTo(loop[0]));
  for (const P3& p : loop) {
    // The round trip holds only for points in the plane of the frame, since two coordinates can't
    // carry a distance from it.
    EXPECT_TRUE(VhGeometric::ToXYZ(VhGeometric::ToUV(p, origin, u, v), origin, u, v).isEqualTo(p, OdGeTol(1e-12)));
  }
  // Two points: true, out-parameters untouched.
  P3 o2(7, 7, 7);
  V3 u2(1, 2, 3), v2(4, 5, 6);
  EXPECT_TRUE(VhGeometric::GetUVAxisOf(loop.data(), 2, o2, u2, v2));
  EXPECT_TRUE(o2.isEqualTo(P3(7, 7, 7)) && u2.isEqualTo(V3(1, 2, 3)) && v2.isEqualTo(V3(4, 5, 6)));
  OdGePlane plane;
  EXPECT_TRUE(VhGeometric::_plane(loop, plane));
  // The loop lies in z = 1 + (x - 1) / 2, so x = 2 gives z = 1.5. This point is not one of the
  // loop's vertices.
  EXPECT_TRUE(plane.isOn(P3(2, 2, 1.5), OdGeTol(1e-9)));
}

}  // namespace
