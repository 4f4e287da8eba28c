#pragma once
// Geometry shared by the plain entities: planar frames (the arbitrary-axis object coordinate
// system of a normal), how a transform maps a plane, closest points and bulge arcs.

#include "od/base/OdResult.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

namespace odents {

// Lengths below this (drawing units) are degenerate: a collapsed axis, a zero radius.
inline constexpr double kDegenerateLength = 1.0e-12;
// Relative difference of two in-plane axis scales below which a scaling counts as uniform.
inline constexpr double kUniformScaleTol = 1.0e-9;
// Bulges with a smaller magnitude are straight segments.
inline constexpr double kStraightBulge = 1.0e-12;
// Curve ends closer than this (drawing units) join into one outline of a region.
inline constexpr double kRegionJoinTol = 1.0e-6;
// Chord deviation of the outline points that a region's extents are taken from, relative to
// each arc's radius.
inline constexpr double kRegionExtentsDeviation = 1.0e-4;

// The object coordinate system of a plane known by its normal (arbitrary-axis rule).
OdGeMatrix3d ocsToWorld(const OdGeVector3d& normal);
OdGeMatrix3d worldToOcs(const OdGeVector3d& normal);
// A unit normal, (0, 0, 1) for a zero or non-finite vector.
OdGeVector3d safeNormal(const OdGeVector3d& normal);

// How a transform maps a plane through origin with the given normal: the new unit normal (from
// the images of the plane's two axes, so a mirror keeps arcs turning the same way on the image)
// and the scales of the two axes. Works for singular transforms (a flattening scale projects
// onto the plane); eDegenerateGeometry when the plane collapses to a line or a point. Callers
// that need a uniform scaling answer eNotApplicable when uniform() is false.
struct PlaneImage {
  OdGePoint3d origin;
  OdGeVector3d normal;
  OdGeVector3d xAxis;  // image of the plane's X axis, unit length
  double xScale = 1.0;
  double yScale = 1.0;
  bool uniform() const;
};
OdResult mapPlane(const OdGeMatrix3d& xform, const OdGePoint3d& origin, const OdGeVector3d& normal,
                  PlaneImage& out);

// Angle of a world vector in the OCS of normal, in [0, 2 pi).
double angleInOcs(const OdGeVector3d& v, const OdGeVector3d& normal);
double normalizeAngle(double a);

// The point of segment [a, b] closest to p.
OdGePoint3d closestOnSegment(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& p);
// The foot of the perpendicular from p on the segment's line, when it lies on the segment.
bool perpendicularOnSegment(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& p, OdGePoint3d& foot);

// The arc of a polyline segment from a to b with the given bulge (tan of a quarter of the
// included angle, positive counter-clockwise), in 2D OCS coordinates.
struct BulgeArc {
  OdGePoint2d center;
  double radius = 0.0;
  double startAngle = 0.0;
  double sweep = 0.0;  // signed
};
BulgeArc bulgeArc(const OdGePoint2d& a, const OdGePoint2d& b, double bulge);

bool isFinite(const OdGePoint3d& p);
bool isFinite(const OdGeVector3d& v);

}  // namespace odents

namespace odents {
// Points of a circle (centre, radius, normal) for object snaps: the four quadrants on the OCS
// axes, the nearest point to p (p first projected onto the plane), the perpendicular foot from
// p and the tangent points from p (none when p is inside).
void circleQuadrants(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, OdGePoint3d out[4]);
bool circleNearest(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGePoint3d& p,
                   OdGePoint3d& out);
int circleTangents(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGePoint3d& p,
                   OdGePoint3d out[2]);
// True when angle a (in the OCS) lies on the counter-clockwise sweep from start to end.
bool angleOnArc(double a, double start, double end);
}  // namespace odents
