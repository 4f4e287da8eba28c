// Angles between vectors (also about a reference axis) and the direction tests with tolerances.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "od/ge/OdGeVector2d.h"
#include "od/ge/OdGeVector3d.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct AngleCase {
  const char* name;
  double angle;  // of the second vector from the X axis, counter-clockwise about +Z
};

const AngleCase kAngles[] = {
    {"Zero", 0.0},
    {"Quadrant1", kPi / 3},
    {"RightAngle", kPi / 2},
    {"Quadrant2", 3 * kPi / 4},
    {"HalfTurnLess", kPi - 1e-6},
    {"Quadrant3", 5 * kPi / 4},
    {"Quadrant4", 7 * kPi / 4},
    {"NearFullTurn", 2 * kPi - 1e-9},
};

class VectorAngleToWithReference : public testing::TestWithParam<AngleCase> {};

TEST_P(VectorAngleToWithReference, CountsCounterClockwiseAboutTheReference) {
  const double a = GetParam().angle;
  // In a tilted plane: rotate the XY picture so that +Z goes to n.
  const OdGeVector3d n = OdGeVector3d(1, -2, 2).normal();
  const OdGeVector3d x = n.perpVector().normal();
  const OdGeVector3d y = n.crossProduct(x);
  const OdGeVector3d from = x * 3.0;
  const OdGeVector3d to = (x * std::cos(a) + y * std::sin(a)) * 0.25;

  const double ccw = from.angleTo(to, n);
  EXPECT_NEAR(ccw, a, 1e-12);
  EXPECT_GE(ccw, 0.0);
  EXPECT_LT(ccw, 2 * kPi);

  // The opposite reference counts the other way; 0 stays 0, never 2π.
  const double cw = from.angleTo(to, -n);
  const double expected = a == 0.0 ? 0.0 : 2 * kPi - a;
  EXPECT_NEAR(cw, expected, 1e-12);
  EXPECT_LT(cw, 2 * kPi);

  // A reference merely on the same side of the plane gives the same answer.
  EXPECT_NEAR(from.angleTo(to, n + x * 5.0), ccw, 1e-12);
  // Without a reference: the unsigned angle.
  EXPECT_NEAR(from.angleTo(to), std::min(a, 2 * kPi - a), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, VectorAngleToWithReference, testing::ValuesIn(kAngles),
                         [](const testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

TEST(VectorAngleTo, JustBelowFullTurnStaysBelowTwoPi) {
  // Differences below the resolution of 2π must not round up to 2π.
  const OdGeVector3d from(1, 0, 0), to(1, -1e-17, 0);
  const double a = from.angleTo(to, OdGeVector3d::kZAxis);
  EXPECT_LT(a, 2 * kPi);
  EXPECT_TRUE(a == 0.0 || a > 2 * kPi - 1e-15);
  const OdGeVector2d v(1, -1e-17);
  EXPECT_LT(v.angle(), 2 * kPi);
}

TEST(Vector2dAngle, QuadrantsAndUnsignedAngleTo) {
  EXPECT_NEAR(OdGeVector2d(1, 1).angle(), kPi / 4, 1e-15);
  EXPECT_NEAR(OdGeVector2d(-1, 1).angle(), 3 * kPi / 4, 1e-15);
  EXPECT_NEAR(OdGeVector2d(-1, -1).angle(), 5 * kPi / 4, 1e-15);
  EXPECT_NEAR(OdGeVector2d(1, -1).angle(), 7 * kPi / 4, 1e-15);
  EXPECT_NEAR(OdGeVector2d(1, 0).angleTo(OdGeVector2d(0, -1)), kPi / 2, 1e-15);
  EXPECT_NEAR(OdGeVector2d(1, 0).angleTo(OdGeVector2d(-1, 1e-20)), kPi, 1e-15);
  EXPECT_TRUE(OdGeVector2d(2, 3).perpVector().isEqualTo(OdGeVector2d(-3, 2)));
}

struct DirectionCase {
  const char* name;
  double angle;  // between the two vectors, radians
  bool codirectional, parallel, perpendicular;
};

// With a tolerance of 1e-3, as the planar code uses: the unit vectors may differ by 1e-3.
const DirectionCase kDirections[] = {
    {"Same", 0.0, true, true, false},
    {"InsideTol", 0.9e-3, true, true, false},
    {"OutsideTol", 1.1e-3, false, false, false},
    {"OppositeInsideTol", kPi - 0.9e-3, false, true, false},
    {"Opposite", kPi, false, true, false},
    {"PerpendicularInsideTol", kPi / 2 + 0.9e-3, false, false, true},
    {"PerpendicularOutsideTol", kPi / 2 + 1.1e-3, false, false, false},
};

class VectorDirectionTests : public testing::TestWithParam<DirectionCase> {};

TEST_P(VectorDirectionTests, TwoDAndThreeDAgree) {
  const DirectionCase& c = GetParam();
  const OdGeTol tol(1e-3, 1e-3);
  const OdGeVector3d a(5, 0, 0), b = OdGeVector3d(std::cos(c.angle), std::sin(c.angle), 0) * 0.01;
  EXPECT_EQ(a.isCodirectionalTo(b, tol), c.codirectional);
  EXPECT_EQ(a.isParallelTo(b, tol), c.parallel);
  EXPECT_EQ(a.isPerpendicularTo(b, tol), c.perpendicular);
  const OdGeVector2d a2 = a.convert2d(), b2 = b.convert2d();
  EXPECT_EQ(a2.isCodirectionalTo(b2, tol), c.codirectional);
  EXPECT_EQ(a2.isParallelTo(b2, tol), c.parallel);
  EXPECT_EQ(a2.isPerpendicularTo(b2, tol), c.perpendicular);
}

INSTANTIATE_TEST_SUITE_P(Table, VectorDirectionTests, testing::ValuesIn(kDirections),
                         [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

TEST(VectorDirectionTests, ZeroVectorHasNoDirection) {
  const OdGeVector3d zero;
  EXPECT_TRUE(zero.isZeroLength());
  EXPECT_FALSE(zero.isParallelTo(OdGeVector3d::kXAxis));
  EXPECT_FALSE(OdGeVector3d::kXAxis.isCodirectionalTo(zero));
  EXPECT_FALSE(zero.isPerpendicularTo(OdGeVector3d::kXAxis));
  EXPECT_TRUE(zero.normal().isZeroLength()) << "normalising a zero vector must not make NaN";
}

TEST(Vector3d, PerpVectorIsPerpendicularEverywhere) {
  for (const OdGeVector3d& v : {OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, -3), OdGeVector3d(1e-3, 0, 1),
                                OdGeVector3d(1, 2, 3), OdGeVector3d(-4, 0, 0)}) {
    const OdGeVector3d p = v.perpVector();
    EXPECT_FALSE(p.isZeroLength());
    EXPECT_NEAR(p.normal().dotProduct(v.normal()), 0.0, 1e-15);
  }
}

TEST(Vector3d, RotateByFollowsTheRightHandRule) {
  OdGeVector3d v(1, 0, 0);
  v.rotateBy(kPi / 2, OdGeVector3d(0, 0, 5));
  EXPECT_TRUE(v.isEqualTo(OdGeVector3d(0, 1, 0)));
  v.rotateBy(2 * kPi / 3, OdGeVector3d(1, 1, 1));  // cycles the axes: y -> z
  EXPECT_TRUE(v.isEqualTo(OdGeVector3d(0, 0, 1), OdGeTol(1e-15)));
  OdGeVector2d w(1, 0);
  w.rotateBy(-kPi / 2);
  EXPECT_TRUE(w.isEqualTo(OdGeVector2d(0, -1)));
}

}  // namespace
