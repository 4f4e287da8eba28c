/*
 * Derives a plane's origin and axes from a normal or from equation coefficients, which need not be
 * unit.
 */
#include "od/ge/OdGePlane.h"

OdGePlane& OdGePlane::set(const OdGePoint3d& origin, const OdGeVector3d& normal) {
  const OdGeVector3d n = normal.normal();
  const OdGeVector3d u = n.perpVector().normal();
  return set(origin, u, n.crossProduct(u));
}

OdGePlane& OdGePlane::set(double a, double b, double c, double d) {
  const OdGeVector3d n(a, b, c);
  // For 2z - 10 = 0, sq is 4 and the origin (0, 0, 5).
  const double sq = n.lengthSqrd();
  // The point of the plane nearest to the world origin.
  const OdGePoint3d origin = sq > 0.0 ? OdGePoint3d::kOrigin + n * (-d / sq) : OdGePoint3d::kOrigin;
  return set(origin, n);
}
