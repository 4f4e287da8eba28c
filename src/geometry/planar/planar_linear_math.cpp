#include "geometry/planar/planar_linear_math.h"

#include <algorithm>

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

bool intersect(const Linear2d& a, const Linear2d& b, OdGePoint2d& point, const OdGeTol& tol) {
  if (a.dir.isZeroLength(tol) || b.dir.isZeroLength(tol) || a.dir.isParallelTo(b.dir, tol)) return false;
  const double cross = a.dir.crossProduct(b.dir);
  if (cross == 0.0) return false;
  const double t = (b.origin - a.origin).crossProduct(b.dir) / cross;
  const OdGePoint2d p = a.origin + a.dir * t;
  if (!isOn(a, p, tol) || !isOn(b, p, tol)) return false;
  point = p;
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
  const OdGePoint3d pa = a.origin + a.dir * t;
  const OdGePoint3d pb = b.origin + b.dir * u;
  if (pa.distanceTo(pb) > tol.equalPoint()) return false;
  if (!isOn(a, pa, tol) || !isOn(b, pa, tol)) return false;
  point = pa;
  return true;
}

}  // namespace vh_planar_detail
