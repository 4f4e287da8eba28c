#include "geometry/planar/planar_linear_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/planar/planar_tolerances.h"

namespace vh_planar_detail {
namespace {

double clampToExtent(double t, Extent extent) {
  switch (extent) {
    case Extent::kLine: return t;
    case Extent::kRay: return std::max(t, 0.0);
    case Extent::kSegment: return std::clamp(t, 0.0, 1.0);
  }
  return t;
}

}  // namespace

double paramOf(const Linear2d& e, const OdGePoint2d& p) {
  const double len2 = e.dir.lengthSqrd();
  return len2 > 0.0 ? (p - e.origin).dotProduct(e.dir) / len2 : 0.0;
}

double paramOf(const Linear3d& e, const OdGePoint3d& p) {
  const double len2 = e.dir.lengthSqrd();
  return len2 > 0.0 ? (p - e.origin).dotProduct(e.dir) / len2 : 0.0;
}

OdGePoint2d closestPoint(const Linear2d& e, const OdGePoint2d& p) {
  return e.origin + e.dir * clampToExtent(paramOf(e, p), e.extent);
}

OdGePoint3d closestPoint(const Linear3d& e, const OdGePoint3d& p) {
  return e.origin + e.dir * clampToExtent(paramOf(e, p), e.extent);
}

bool isOn(const Linear2d& e, const OdGePoint2d& p, const OdGeTol& tol) {
  return closestPoint(e, p).distanceTo(p) <= tol.equalPoint();
}

bool isOn(const Linear3d& e, const OdGePoint3d& p, const OdGeTol& tol) {
  return closestPoint(e, p).distanceTo(p) <= tol.equalPoint();
}

namespace {

// How far (in length) the parameter t of an entity of the given length lies beyond its extent.
double beyondExtent(double t, double length, Extent extent) {
  return std::abs(t - clampToExtent(t, extent)) * length;
}

double largestCoordinate(const OdGePoint2d& p) { return std::max(std::abs(p.x), std::abs(p.y)); }
double largestCoordinate(const OdGePoint3d& p) { return std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}); }

// The distance within which two entities meet: the equal-point tolerance, widened to the rounding
// the entities' own coordinates carry. At drawing coordinates (5e6 m) a point drawn onto another
// entity lands about 1e-9 m off it, ten times the platform's 1e-10 m; at the origin the
// tolerance stays as it is.
template <class Linear>
double meetingSlack(const Linear& a, const Linear& b, const OdGeTol& tol) {
  const double magnitude = std::max({largestCoordinate(a.origin), largestCoordinate(a.origin + a.dir),
                                     largestCoordinate(b.origin), largestCoordinate(b.origin + b.dir)});
  return std::max(tol.equalPoint(), kPlanarCoordinateRoundingUlps * std::numeric_limits<double>::epsilon() * magnitude);
}

}  // namespace

// Both crossings are decided on the parameters along the entities, relative to their origins,
// never on the rebuilt point: at drawing coordinates the point itself rounds by about 1e-9 m, so
// a test of its distance to the lines refused ordinary corners there.
bool intersect(const Linear2d& a, const Linear2d& b, OdGePoint2d& point, const OdGeTol& tol) {
  if (a.dir.isZeroLength(tol) || b.dir.isZeroLength(tol) || a.dir.isParallelTo(b.dir, tol)) return false;
  const double cross = a.dir.crossProduct(b.dir);
  if (cross == 0.0) return false;
  const OdGeVector2d w = b.origin - a.origin;
  const double t = w.crossProduct(b.dir) / cross;
  const double u = w.crossProduct(a.dir) / cross;
  const double slack = meetingSlack(a, b, tol);
  if (beyondExtent(t, a.dir.length(), a.extent) > slack) return false;
  if (beyondExtent(u, b.dir.length(), b.extent) > slack) return false;
  point = a.origin + a.dir * t;
  return true;
}

bool intersect(const Linear3d& a, const Linear3d& b, OdGePoint3d& point, const OdGeTol& tol) {
  if (a.dir.isZeroLength(tol) || b.dir.isZeroLength(tol) || a.dir.isParallelTo(b.dir, tol)) return false;
  // Closest points of the two infinite lines; they cross when those coincide.
  const OdGeVector3d w = a.origin - b.origin;
  const double aa = a.dir.dotProduct(a.dir), ab = a.dir.dotProduct(b.dir), bb = b.dir.dotProduct(b.dir);
  const double aw = a.dir.dotProduct(w), bw = b.dir.dotProduct(w);
  const double den = aa * bb - ab * ab;
  if (den == 0.0) return false;
  const double t = (ab * bw - bb * aw) / den;
  const double u = (aa * bw - ab * aw) / den;
  // The gap between the closest points, relative to the origins (free of the coordinates'
  // magnitude).
  const OdGeVector3d gap = w + a.dir * t - b.dir * u;
  const double slack = meetingSlack(a, b, tol);
  if (gap.length() > slack) return false;
  if (beyondExtent(t, a.dir.length(), a.extent) > slack) return false;
  if (beyondExtent(u, b.dir.length(), b.extent) > slack) return false;
  point = a.origin + a.dir * t;
  return true;
}

}  // namespace vh_planar_detail
