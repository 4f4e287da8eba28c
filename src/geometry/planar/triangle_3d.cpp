/*
 * Derives the unit normal, the degeneracy test and the ray intersection of a spatial triangle from
 * the two edges leaving p0; the area comes from a shared helper.
 */
#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/triangle_3d.h"

#include <cmath>

#include "geometry/planar/planar_linear_math.h"

namespace {


}  // namespace

OdGeVector3d Triangle3D::normal() {
  // Zero length marks an unfilled cache, so vertices moved after a successful first call need
  // normalCache zeroed to get a new normal.
  if (normalCache.lengthSqrd() == 0.0) {
    normalCache = (p1 - p0).crossProduct(p2 - p0).normal(OdGeContext::gTol);
  }
  return normalCache;
}

double Triangle3D::area() const { return vh_planar_detail::triangleArea(p0, p1, p2); }

bool Triangle3D::isValid() const {
  const OdGeTol tol(kDegenerateTol, kDegenerateTol);
  const OdGeVector3d e1 = p1 - p0, e2 = p2 - p0;
  if (e1.isZeroLength(tol) || e2.isZeroLength(tol)) return false;
  if (e1.crossProduct(e2).isZeroLength(tol)) return false;
  return area() > kDegenerateTol;
}

bool Triangle3D::intersectRay(const Triangle3D& t, const OdGePoint3d& origin, const OdGeVector3d& direction,
                              OdGePoint3d& hit) {
  const OdGeVector3d e1 = t.p1 - t.p0, e2 = t.p2 - t.p0;
  const OdGeVector3d n = e1.crossProduct(e2);
  const OdGeVector3d w = origin - t.p0;
  double det = direction.dotProduct(n);
  if (det == 0.0 || std::isnan(det)) return false;
  // Hit from either side: flip the signs so that the tests below read one way.
  const double sign = det < 0.0 ? -1.0 : 1.0;
  det *= sign;
  // b1, b2 and s are all scaled by det, which leaves one division, made for a hit: with det 2, b1
  // = 0.5 means a quarter of e1.
  const double b1 = sign * direction.dotProduct(w.crossProduct(e2));
  const double b2 = sign * direction.dotProduct(e1.crossProduct(w));
  if (b1 < 0.0 || b2 < 0.0 || b1 + b2 > det) return false;
  const double s = -sign * n.dotProduct(w);
  if (s < 0.0) return false;
  hit = origin + direction * (s / det);
  return true;
}
