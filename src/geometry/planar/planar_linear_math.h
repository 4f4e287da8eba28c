#pragma once
// Intersections, distances and parameters of 2D and 3D segments and lines with a tolerance, in the
// sense the platform's linear entities give them: parallel entities do not intersect, and a point
// is "on" an entity when it lies within the tolerance's equal-point distance of it.

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"
#include "od/ge/OdGeVector3d.h"

namespace vh_planar_detail {

enum class Extent { kLine, kRay, kSegment };

// A linear entity through origin with direction dir (for a segment, dir = end - start).
struct Linear2d {
  OdGePoint2d origin;
  OdGeVector2d dir;
  Extent extent;
};
struct Linear3d {
  OdGePoint3d origin;
  OdGeVector3d dir;
  Extent extent;
};

inline Linear2d segment2d(const OdGePoint2d& a, const OdGePoint2d& b) { return {a, b - a, Extent::kSegment}; }
inline Linear2d line2d(const OdGePoint2d& o, const OdGeVector2d& d) { return {o, d, Extent::kLine}; }
inline Linear2d ray2d(const OdGePoint2d& o, const OdGeVector2d& d) { return {o, d, Extent::kRay}; }
inline Linear3d segment3d(const OdGePoint3d& a, const OdGePoint3d& b) { return {a, b - a, Extent::kSegment}; }
inline Linear3d line3d(const OdGePoint3d& o, const OdGeVector3d& d) { return {o, d, Extent::kLine}; }
inline Linear3d ray3d(const OdGePoint3d& o, const OdGeVector3d& d) { return {o, d, Extent::kRay}; }
// The segment between two points of either dimension, for code written once for both.
inline Linear2d segmentOf(const OdGePoint2d& a, const OdGePoint2d& b) { return segment2d(a, b); }
inline Linear3d segmentOf(const OdGePoint3d& a, const OdGePoint3d& b) { return segment3d(a, b); }

// The magnitude of a cross product: |a × b| in the plane, its length in space.
inline double crossMagnitude(const OdGeVector2d& a, const OdGeVector2d& b) {
  const double c = a.crossProduct(b);
  return c < 0 ? -c : c;
}
inline double crossMagnitude(const OdGeVector3d& a, const OdGeVector3d& b) { return a.crossProduct(b).length(); }

// A triangle's area as half the cross product of the two sides at the corner opposite its longest
// side: Heron's formula loses a few parts in a billion on slivers, this keeps the rounding of one
// product.
template <class P>
double triangleArea(const P& p0, const P& p1, const P& p2) {
  const P* q[3] = {&p0, &p1, &p2};
  const double opposite[3] = {p1.distanceTo(p2), p2.distanceTo(p0), p0.distanceTo(p1)};
  const int k = opposite[0] >= opposite[1] && opposite[0] >= opposite[2] ? 0 : (opposite[1] >= opposite[2] ? 1 : 2);
  const P& o = *q[k];
  return crossMagnitude(*q[(k + 1) % 3] - o, *q[(k + 2) % 3] - o) / 2.0;
}

// Parameter of the foot of p (0 at origin, 1 at origin + dir); 0 for a zero direction.
double paramOf(const Linear2d& e, const OdGePoint2d& p);
double paramOf(const Linear3d& e, const OdGePoint3d& p);
// Closest point of the entity to p.
OdGePoint2d closestPoint(const Linear2d& e, const OdGePoint2d& p);
OdGePoint3d closestPoint(const Linear3d& e, const OdGePoint3d& p);
bool isOn(const Linear2d& e, const OdGePoint2d& p, const OdGeTol& tol);
bool isOn(const Linear3d& e, const OdGePoint3d& p, const OdGeTol& tol);
// The single crossing point of two non-parallel entities that lies on both (within tol).
bool intersect(const Linear2d& a, const Linear2d& b, OdGePoint2d& point, const OdGeTol& tol);
bool intersect(const Linear3d& a, const Linear3d& b, OdGePoint3d& point, const OdGeTol& tol);

}  // namespace vh_planar_detail
