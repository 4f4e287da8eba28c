// Planes: coefficients and signed distance, projections along a direction, plane coordinates
// and the line common to two planes.

#include <gtest/gtest.h>

#include <cmath>

#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGePlane.h"

namespace {

TEST(Plane, CoefficientsAndSignedDistance) {
  // The normal is given with length 3, but the coefficients must come out for a unit normal: z - 2
  // = 0, so c = 1 and d = -2. Only then is the signed distance a true length, 7 - 2 = 5 above and
  // -1 - 2 = -3 below.
  const OdGePlane plane(OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0, 3));
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  EXPECT_DOUBLE_EQ(a, 0.0);
  EXPECT_DOUBLE_EQ(b, 0.0);
  EXPECT_DOUBLE_EQ(c, 1.0);
  EXPECT_DOUBLE_EQ(d, -2.0);
  EXPECT_DOUBLE_EQ(plane.signedDistanceTo(OdGePoint3d(5, 5, 7)), 5.0);
  EXPECT_DOUBLE_EQ(plane.signedDistanceTo(OdGePoint3d(5, 5, -1)), -3.0);
  EXPECT_TRUE(plane.isOn(OdGePoint3d(9, -9, 2 + 0.5e-10)));
  EXPECT_FALSE(plane.isOn(OdGePoint3d(9, -9, 2 + 2e-10)));

  const OdGePlane fromCoefficients(1, 2, 2, -6);  // x + 2y + 2z = 6
  EXPECT_TRUE(fromCoefficients.isOn(OdGePoint3d(6, 0, 0)));
  EXPECT_TRUE(fromCoefficients.isOn(OdGePoint3d(0, 1, 2)));
  // (1, 2, 2) has length 3, so the unit normal is a third of it.
  EXPECT_TRUE(fromCoefficients.normal().isEqualTo(OdGeVector3d(1, 2, 2) / 3.0));
}

TEST(Plane, ProjectAlongADirection) {
  // A sloped plane through (0, 0, 1) rising 1 in x per unit.
  const OdGePlane slope(OdGePoint3d(0, 0, 1), OdGeVector3d(1, 0, 1), OdGeVector3d(0, 1, 0));
  OdGePoint3d p;
  // The plane is z = 1 + x, so going straight up from x = 3 meets it at z = 4.
  ASSERT_TRUE(slope.project(OdGePoint3d(3, 4, 0), OdGeVector3d::kZAxis, p));
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(3, 4, 4)));
  // Must come before the failing call below, while p still holds the successful projection.
  EXPECT_TRUE(OdGePoint3d(3, 4, 0).project(slope, OdGeVector3d::kZAxis).isEqualTo(p));

  // Along the plane there is no projection; the point stays.
  EXPECT_FALSE(slope.project(OdGePoint3d(3, 4, 0), OdGeVector3d(1, 0, 1), p));
  EXPECT_TRUE(OdGePoint3d(3, 4, 0).project(slope, OdGeVector3d(1, 0, 1)).isEqualTo(OdGePoint3d(3, 4, 0)));

  ASSERT_TRUE(slope.project(OdGePoint3d(0, 0, 3), p));  // orthogonal
  // The foot lies along (1, 0, -1) from (0, 0, 3); one step gives (1, 0, 2), which satisfies z = 1
  // + x.
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(1, 0, 2)));
}

TEST(Plane, PlaneCoordinatesRoundTripWithSkewAxes) {
  const OdGePlane plane(OdGePoint3d(1, 2, 3), OdGeVector3d(2, 0, 0), OdGeVector3d(1, 1, 1));
  const OdGePoint2d uv(0.75, -2.5);
  // Gives (1, 2, 3) + 0.75 * (2, 0, 0) - 2.5 * (1, 1, 1) = (0, -0.5, 0.5). As the axes are skew,
  // separate dot products with them would not return uv.
  const OdGePoint3d p(plane, uv);
  EXPECT_TRUE(plane.isOn(p));
  EXPECT_TRUE(p.convert2d(plane).isEqualTo(uv));
  EXPECT_TRUE(plane.paramOf(p + plane.normal() * 4.0).isEqualTo(uv)) << "off-plane points use their foot";
}

TEST(Plane, TwoPlanesMeetInALineUnlessParallel) {
  const OdGePlane a(OdGePoint3d(0, 0, 1), OdGeVector3d::kZAxis);
  const OdGePlane b(OdGePoint3d(2, 0, 0), OdGeVector3d(1, 1, 0));
  OdGeLine3d line;
  ASSERT_TRUE(a.intersectWith(b, line));
  // Which point of the line is returned is left open, so it is only required to lie on both
  // planes.
  EXPECT_TRUE(a.isOn(line.pointOnLine()));
  EXPECT_TRUE(b.isOn(line.pointOnLine()));
  // Parallel in either sense is accepted, so the order of the planes may flip the direction.
  EXPECT_TRUE(line.direction().isParallelTo(OdGeVector3d(1, -1, 0)));
  // Opposite normals still mean parallel planes, here z = 1 and z = 5, with no common line.
  EXPECT_FALSE(a.intersectWith(OdGePlane(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 0, -1)), line));
}

}  // namespace
