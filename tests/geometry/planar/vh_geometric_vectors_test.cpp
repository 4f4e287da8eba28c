// Angles, longest edges, closest points, clean-up, rounding to keys, loop equality, rays.

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGeRay2d.h"
#include "od/ge/OdGeRay3d.h"

namespace {

using P2 = OdGePoint2d;
using V2 = OdGeVector2d;
constexpr double kPi = std::numbers::pi;

TEST(Angles, ClockwiseTurnAndSignedAngle) {
  // This angle is measured clockwise from the first vector to the second, so +X to +Y is three
  // quarters of a turn. The signed form below counts counter-clockwise as positive and gives a
  // quarter turn for the same pair.
  EXPECT_NEAR(VhGeometric::_angleBeetween2Vectors(V2(1, 0), V2(0, 1)), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(VhGeometric::_angleBeetween2Vectors(V2(1, 0), V2(0, -1)), kPi / 2, 1e-12);
  // Equal directions must give exactly 0, not a full turn of 2 * pi.
  EXPECT_EQ(VhGeometric::_angleBeetween2Vectors(V2(1, 0), V2(1, 0)), 0.0);
  EXPECT_NEAR(VhGeometric::_signedAngleBeetween2Vectors(V2(1, 0), V2(0, 1)), kPi / 2, 1e-12);
  EXPECT_NEAR(VhGeometric::_signedAngleBeetween2Vectors(V2(1, 0), V2(0, -1)), -kPi / 2, 1e-12);
  EXPECT_DOUBLE_EQ(VhGeometric::_dotPerp2d(V2(1, 0), V2(0, 1)), 1.0);
}

TEST(LongerEdge, FirstOfTheLongestWins) {
  const std::vector<P2> rect = {{0, 0}, {1, 0}, {1, 3}, {0, 3}};
  // The sides measure 1, 3, 1 and 3. The second and fourth tie, and the earlier one must win, so a
  // later edge may replace the best only if it is strictly longer.
  const OdGeLineSeg2d e = VhGeometric::_getLongerEdge(rect);
  EXPECT_TRUE(e.startPoint().isEqualTo(P2(1, 0)) && e.endPoint().isEqualTo(P2(1, 3)));
  const std::vector<P2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const OdGeLineSeg2d s = VhGeometric::_getLongerEdge(OdArray<P2>(sq.begin(), sq.end()));
  EXPECT_TRUE(s.startPoint().isEqualTo(P2(0, 0)) && s.endPoint().isEqualTo(P2(1, 0)));
  // A single point has no edge to offer, so the result is a default segment rather than an error.
  const OdGeLineSeg2d d = VhGeometric::_getLongerEdge(std::vector<P2>{{5, 5}});
  EXPECT_TRUE(d.isEqualTo(OdGeLineSeg2d()));
}

TEST(ClosestPoint, SegmentClampsAndZeroLengthGivesThePoint) {
  const OdGeLineSeg2d seg(P2(0, 0), P2(10, 0));
  // The projection falls at -5 / 10 = -0.5 of the length and is clamped to 0; the point at x = 14
  // falls at 1.4 and is clamped to 1.
  EXPECT_TRUE(VhGeometric::_getClosestPointTo(seg, P2(-5, 3)).isEqualTo(P2(0, 0)));
  EXPECT_TRUE(VhGeometric::_getClosestPointTo(seg, P2(4, 3)).isEqualTo(P2(4, 0)));
  EXPECT_TRUE(VhGeometric::_getClosestPointTo(seg, P2(14, -3)).isEqualTo(P2(10, 0)));
  const OdGeLineSeg2d dot(P2(1, 1), P2(1, 1));
  // A zero-length segment returns the query point itself, not (1, 1), so the distance below is 0
  // and not the square root of 13. In a nearest-edge search such a segment would beat real edges,
  // so drop those first.
  EXPECT_TRUE(VhGeometric::_getClosestPointTo(dot, P2(4, 3)).isEqualTo(P2(4, 3)));
  EXPECT_EQ(VhGeometric::_distanceTo(dot, P2(4, 3)), 0.0);
  EXPECT_DOUBLE_EQ(VhGeometric::_distanceTo(seg, P2(4, 3)), 3.0);
}

TEST(ClosestPoint, LoopTiesGoToTheFirstEdge) {
  const std::vector<P2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The centre is 0.5 away from all four sides, so the result shows which one wins a tie: the
  // bottom, which comes first.
  EXPECT_TRUE(VhGeometric::_getClosestPointTo(sq, P2(0.5, 0.5)).isEqualTo(P2(0.5, 0)));
  EXPECT_TRUE(VhGeometric::_getClosestPointTo(sq, P2(3, 0.5)).isEqualTo(P2(1, 0.5)));
  EXPECT_TRUE(VhGeometric::_getClosestPointTo(std::vector<P2>{}, P2(3, 4)).isEqualTo(P2(3, 4)));
  const std::vector<OdGePoint3d> sq3 = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
  EXPECT_TRUE(VhGeometric::_getClosest2DPointTo(sq3, P2(0.5, 2)).isEqualTo(P2(0.5, 1)));
}

TEST(Sanitize, DropsNeighbourRepeatsButNotTheClosingOne) {
  const std::vector<P2> in = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 0}};
  const std::vector<P2> out = VhGeometric::_sanitizePolygon(in, OdGeContext::gTol);
  // Of the five points only the second is dropped. The final (0, 0) equals the first point but
  // stays, so the result still fails _isValidLoop until the caller removes it.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(out[3].isEqualTo(P2(0, 0)));
  EXPECT_FALSE(VhGeometric::_isValidLoop(out));
  // Removing the repeat leaves two points, too few for a polygon, and the result is then empty
  // rather than a two-point loop.
  EXPECT_TRUE(VhGeometric::_sanitizePolygon(std::vector<P2>{{0, 0}, {0, 0}, {1, 0}}, OdGeContext::gTol).empty());
  const OdArray<P2> arr = {P2(0, 0), P2(1, 0), P2(1, 0.0005), P2(1, 1)};
  // The points (1, 0) and (1, 0.0005) lie within this wider tolerance and merge, leaving three.
  EXPECT_EQ(VhGeometric::_sanitizePolygon(arr, VhGeometric::zero_MmTol).size(), 3u);
}

struct RoundCase {
  const char* name;
  double value;
  int decimals;
  double expected;
};

// Halves go away from zero on both sides. With four decimals, 1.23456 scales to 12345.6 and rounds
// to 12346, while -0.00004 scales to -0.4, which would round to -0.0 if nothing cleared the sign.
const RoundCase kRoundCases[] = {
    {"half_up", 2.5, 0, 3.0},
    {"negative_half_away", -2.5, 0, -3.0},
    {"four_decimals", 1.23456, 4, 1.2346},
    {"negative_four_decimals", -1.23456, 4, -1.2346},
    {"tiny_negative_is_positive_zero", -0.00004, 4, 0.0},
    {"tiny_positive", 0.00004, 4, 0.0},
};

class RoundDouble : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundDouble, HalfAwayFromZeroAndNoNegativeZero) {
  const RoundCase& c = GetParam();
  const double r = VhGeometric::rdouble(c.value, c.decimals);
  // This comparison treats -0.0 and 0.0 as equal, so it can't catch a wrong sign on zero; the sign
  // bit is checked separately for that reason.
  EXPECT_DOUBLE_EQ(r, c.expected);
  // Keys compare bit for bit: the zero must be +0.0.
  EXPECT_EQ(std::signbit(r), std::signbit(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Values, RoundDouble, ::testing::ValuesIn(kRoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundPoint, EqualKeysAreBitwiseEqual) {
  // Both x values round to 1 and both y values to 0, one of them from below. A leftover -0.0 would
  // make the byte comparison fail although the points are numerically equal.
  const P2 a = VhGeometric::rpoint(P2(1.00004, -0.00004), VhGeometric::precision_Decmm);
  const P2 b = VhGeometric::rpoint(P2(0.99996, 0.00003), VhGeometric::precision_Decmm);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof(P2)), 0);
}

TEST(Equals, SameCycleFromAnyStartInEitherDirection) {
  const OdArray<P2> a = {P2(0, 0), P2(1, 0), P2(1, 1)};
  // This list is the cycle run backwards; the next one runs forwards but starts at the second
  // point. The third shares points with the cycle yet matches in neither direction, and the fourth
  // differs in length.
  EXPECT_TRUE(VhGeometric::_equals(a, OdArray<P2>{P2(1, 1), P2(1, 0), P2(0, 0)}));
  EXPECT_TRUE(VhGeometric::_equals(a, OdArray<P2>{P2(1, 0), P2(1, 1), P2(0, 0)}));
  EXPECT_FALSE(VhGeometric::_equals(a, OdArray<P2>{P2(0, 0), P2(1, 1), P2(2, 2)}));
  EXPECT_FALSE(VhGeometric::_equals(a, OdArray<P2>{P2(0, 0), P2(1, 0)}));
  EXPECT_TRUE(VhGeometric::_equals(OdArray<P2>(), OdArray<P2>()));
  const OdArray<OdGePoint3d> a3 = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 1)};
  EXPECT_TRUE(VhGeometric::_equals(a3, OdArray<OdGePoint3d>{a3[2], a3[1], a3[0]}));
}

TEST(EdgeOnRay, OneEndOnTheRayIsEnough) {
  const OdGeRay2d ray(P2(0, 0), V2(1, 0));
  OdGeLineSeg2d part;
  // The edge starts behind the ray's origin, so the returned part is cut back to run from (0, 0)
  // to (5, 0).
  ASSERT_TRUE(VhGeometric::_isEdgeOnRay(OdGeLineSeg2d(P2(-5, 0), P2(5, 0)), ray, part, OdGeContext::gTol));
  EXPECT_TRUE(part.startPoint().isEqualTo(P2(0, 0)) && part.endPoint().isEqualTo(P2(5, 0)));
  // A recognisable value shows that a failed call leaves the output alone.
  const OdGeLineSeg2d untouched(P2(7, 7), P2(8, 8));
  part = untouched;
  EXPECT_FALSE(VhGeometric::_isEdgeOnRay(OdGeLineSeg2d(P2(-5, 1), P2(5, 1)), ray, part, OdGeContext::gTol));
  EXPECT_TRUE(part.isEqualTo(untouched));
  const OdGeRay3d ray3(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1));
  OdGeLineSeg3d part3;
  // This time the end of the edge lies behind the origin. The part keeps the direction of the
  // edge, so its end point, not its start, moves to the origin.
  ASSERT_TRUE(VhGeometric::_isEdgeOnRay(OdGeLineSeg3d(OdGePoint3d(0, 0, 2), OdGePoint3d(0, 0, -1)), ray3, part3,
                                        OdGeContext::gTol));
  EXPECT_TRUE(part3.endPoint().isEqualTo(OdGePoint3d(0, 0, 0)));
}

TEST(Colinear, DirectionAndStartPoint) {
  const OdGeLine3d axis(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  // Running against the axis still counts. The next two cases each break one condition: the first
  // is parallel but offset by 1 in y, the second starts on the axis but leaves it at 45 degrees.
  EXPECT_TRUE(VhGeometric::edgeIsColinearTo(OdGeLineSeg3d(OdGePoint3d(5, 0, 0), OdGePoint3d(2, 0, 0)), axis,
                                            OdGeContext::gTol));
  EXPECT_FALSE(VhGeometric::edgeIsColinearTo(OdGeLineSeg3d(OdGePoint3d(5, 1, 0), OdGePoint3d(2, 1, 0)), axis,
                                             OdGeContext::gTol));
  EXPECT_FALSE(VhGeometric::edgeIsColinearTo(OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0)), axis,
                                             OdGeContext::gTol));
}

}  // namespace
