// Arcs through three points, the inside test and crossings with lines and rays.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "od/base/OdError.h"
#include "od/ge/OdGeCircArc2d.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeRay2d.h"

namespace {

// Builds arcs from points placed at known angles on a circle and checks that centre, radius, ends,
// parameters and length come back as those angles imply. The table of angles feeds one
// parameterised test, while refusals, the inside test, crossings and reversal each build their own
// curves. No state passes between tests, so they may run in any order.
constexpr double kPi = std::numbers::pi;

// The angle is in radians, counter-clockwise from +x. Values below zero or past a full turn wrap
// by themselves, so rows can use them freely.
OdGePoint2d onCircle(const OdGePoint2d& c, double r, double a) {
  return c + OdGeVector2d(std::cos(a), std::sin(a)) * r;
}

// The angles are deliberately not wrapped: a1 must lie between a0 and a2, and the sign of a2 - a0
// gives the direction. Length and gap are worked out from that difference, so writing -0.1 pi for
// 1.9 pi would describe another arc.
struct ThreePointCase {
  const char* name;
  double a0, a1, a2;  // angles of start, middle and end on the circle about (1, -2), radius 5
};

// In the two long rows the ends are only 0.1 pi apart the short way round, so the middle point
// alone tells the constructor to go the long way.
const ThreePointCase kThreePoint[] = {
    {"CounterClockwiseQuarter", 0.0, kPi / 4, kPi / 2},
    {"ClockwiseQuarter", kPi / 2, kPi / 4, 0.0},
    {"CrossesZeroAngle", -kPi / 3, 0.1, kPi / 3},
    {"MostOfTheCircle", 0.0, kPi, 1.9 * kPi},
    {"ClockwiseLong", 0.0, -kPi, -1.9 * kPi},
};

class CircArc2dThreePoints : public testing::TestWithParam<ThreePointCase> {};

TEST_P(CircArc2dThreePoints, PassesThroughThePointsInOrder) {
  const ThreePointCase& c = GetParam();
  const OdGePoint2d center(1, -2);
  const double r = 5;
  const OdGePoint2d s = onCircle(center, r, c.a0), m = onCircle(center, r, c.a1), e = onCircle(center, r, c.a2);
  const OdGeCircArc2d arc(s, m, e);
  const OdGeTol tol(1e-9);
  EXPECT_TRUE(arc.center().isEqualTo(center, tol));
  EXPECT_NEAR(arc.radius(), r, 1e-9);
  EXPECT_TRUE(arc.startPoint().isEqualTo(s, tol));
  EXPECT_TRUE(arc.endPoint().isEqualTo(e, tol));
  EXPECT_TRUE(arc.isOn(m, tol));
  // The middle point's parameter lies between the ends; a point on the missing part is off the arc.
  const double t = arc.paramOf(m);
  // Both comparisons also hold for the clockwise rows, so the parameter has to grow from start to
  // end whichever way the arc turns.
  EXPECT_GT(t, arc.startAng());
  EXPECT_LT(t, arc.endAng());
  // A full turn added before halving moves the mean angle to the opposite side of the circle. For
  // 0 to pi/2 it gives (pi/2 + 2 pi) / 2 = 1.25 pi, the middle of the uncovered part.
  const double turn = c.a2 > c.a0 ? 2 * kPi : -2 * kPi;
  EXPECT_FALSE(arc.isOn(onCircle(center, r, 0.5 * (c.a2 + c.a0 + turn)), tol)) << "middle of the gap";
  EXPECT_NEAR(arc.length(), r * std::fabs(c.a2 - c.a0), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, CircArc2dThreePoints, testing::ValuesIn(kThreePoint),
                         [](const testing::TestParamInfo<ThreePointCase>& info) { return std::string(info.param.name); });

TEST(CircArc2d, CollinearOrCoincidentPointsAreRefused) {
  const OdGePoint2d a(0, 0), b(1, 1), c(2, 2);
  EXPECT_THROW(OdGeCircArc2d(a, b, c), OdError);
  EXPECT_THROW(OdGeCircArc2d(a, a, c), OdError);
  EXPECT_THROW(OdGeCircArc2d(a, c, c), OdError);
  OdGeCircArc2d arc(OdGePoint2d(4, 4), 2.0);
  OdGe::ErrorCondition err = OdGe::kOk;
  // The middle point is about 7e-13 off the line, which must still count as collinear. This
  // overload reports through err, where the constructor throws.
  arc.set(a, OdGePoint2d(1, 1 + 1e-12), c, err);
  EXPECT_EQ(err, OdGe::kLinearlyDependentArg);
  EXPECT_TRUE(arc.center().isEqualTo(OdGePoint2d(4, 4))) << "a refused set leaves the arc as it was";
  EXPECT_DOUBLE_EQ(arc.radius(), 2.0);
  // Slightly off the line is a (large) arc, not a refusal.
  arc.set(a, OdGePoint2d(1, 1.001), c, err);
  // The middle point is now about 7.1e-4 off a chord 2.83 long, which makes the radius roughly
  // 1414.
  EXPECT_EQ(err, OdGe::kOk);
  EXPECT_TRUE(arc.isOn(OdGePoint2d(1, 1.001), OdGeTol(1e-9)));
}

TEST(CircArc2d, IsInsideIncludesTheCircleWithinTolerance) {
  const OdGeCircArc2d circle(OdGePoint2d(0, 0), 1.0);
  EXPECT_TRUE(circle.isInside(OdGePoint2d(0.3, -0.2)));
  // This point and the next bracket the default tolerance, one on each side of it.
  EXPECT_TRUE(circle.isInside(OdGePoint2d(1 + 0.5e-10, 0)));
  EXPECT_FALSE(circle.isInside(OdGePoint2d(1 + 2e-10, 0)));
}

TEST(CircArc2d, CrossingsWithLinesRaysAndSegments) {
  const OdGeCircArc2d circle(OdGePoint2d(1, 1), 2.0);
  // Starting at -1 shows that a call really wrote the count.
  int n = -1;
  OdGePoint2d p1, p2;
  ASSERT_TRUE(circle.intersectWith(OdGeLine2d(OdGePoint2d(-5, 1), OdGeVector2d(1, 0)), n, p1, p2));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(p1.isEqualTo(OdGePoint2d(-1, 1)));  // in order along the line
  EXPECT_TRUE(p2.isEqualTo(OdGePoint2d(3, 1)));

  // The ray starts at the centre, so the crossing behind it at (1, -1) must not be counted.
  ASSERT_TRUE(circle.intersectWith(OdGeRay2d(OdGePoint2d(1, 1), OdGeVector2d(0, 1)), n, p1, p2));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo(OdGePoint2d(1, 3)));

  ASSERT_TRUE(circle.intersectWith(OdGeLine2d(OdGePoint2d(0, 3), OdGeVector2d(1, 0)), n, p1, p2));
  EXPECT_EQ(n, 1) << "a tangent touches once";
  EXPECT_TRUE(p1.isEqualTo(OdGePoint2d(1, 3)));

  EXPECT_FALSE(circle.intersectWith(OdGeLine2d(OdGePoint2d(0, 3 + 1e-6), OdGeVector2d(1, 0)), n, p1, p2));
  EXPECT_EQ(n, 0);
  // The segment lies wholly within the circle: its carrier line crosses twice, but at x = -1 and x
  // = 3, beyond both ends.
  EXPECT_FALSE(circle.intersectWith(OdGeLineSeg2d(OdGePoint2d(0.5, 1), OdGePoint2d(1.5, 1)), n, p1, p2));

  // Only the upper half: the line through the centre meets it at the ends, the vertical line once.
  const OdGeCircArc2d upper(OdGePoint2d(1, 1), 2.0, 0.0, kPi);
  ASSERT_TRUE(upper.intersectWith(OdGeLine2d(OdGePoint2d(1, -5), OdGeVector2d(0, 1)), n, p1, p2));
  // The full circle would also be met at (1, -1), earlier along the line. That point is not on the
  // upper half, so the remaining one has to move into p1.
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(p1.isEqualTo(OdGePoint2d(1, 3)));
}

}  // namespace

namespace {

TEST(CircArc2d, ReverseParamKeepsThePointsAndSwapsTheEnds) {
  const OdGePoint2d s(3, 0), m(0, 3), e(-3, 0);
  OdGeCircArc2d arc(s, m, e);
  arc.reverseParam();
  EXPECT_TRUE(arc.isClockWise());
  EXPECT_TRUE(arc.startPoint().isEqualTo(e, OdGeTol(1e-12)));
  EXPECT_TRUE(arc.endPoint().isEqualTo(s, OdGeTol(1e-12)));
  // Swapping the ends without also changing the direction would give the lower half; this point
  // and the next tell the two apart.
  EXPECT_TRUE(arc.isOn(m));
  EXPECT_FALSE(arc.isOn(OdGePoint2d(0, -3)));
}

}  // namespace
