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
