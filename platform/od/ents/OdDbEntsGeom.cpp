/*
 * Answers planar geometry queries: the frame of a normal, the image of a plane under a transform,
 * and points on segments, arcs and circles. World-space work leans on safeNormal, which hands
 * ocsToWorld and worldToOcs a usable direction even for a zero vector; mapPlane, angleInOcs and
 * circleQuadrants build on those frames. bulgeArc stays in the 2D coordinates of the plane.
 * Nothing here keeps state, so calls need no order. Check a bool, count or OdResult before reading
 * the output, because a query that fails leaves it untouched.
 */
#include "od/ents/OdDbEntsGeom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace odents {

OdGeMatrix3d ocsToWorld(const OdGeVector3d& normal) { return OdGeMatrix3d::planeToWorld(safeNormal(normal)); }
OdGeMatrix3d worldToOcs(const OdGeVector3d& normal) { return OdGeMatrix3d::worldToPlane(safeNormal(normal)); }

OdGeVector3d safeNormal(const OdGeVector3d& normal) {
  const double len = normal.length();
  // A NaN or infinite length fails isfinite, so neither it nor a near-zero length reaches the
  // division below.
  if (!std::isfinite(len) || len < kDegenerateLength) return OdGeVector3d::kZAxis;
  return normal / len;
}

bool PlaneImage::uniform() const {
  // The tolerance is relative to the larger scale: 1000 and 1000.0000001 differ by 1e-7, less than
  // 1e-9 * 1000 = 1e-6, and count as uniform.
  const double big = std::max(xScale, yScale);
  return big <= 0.0 || std::fabs(xScale - yScale) <= kUniformScaleTol * big;
}

OdResult mapPlane(const OdGeMatrix3d& xform, const OdGePoint3d& origin, const OdGeVector3d& normal, PlaneImage& out) {
  const OdGeMatrix3d ocs = ocsToWorld(normal);
  const OdGeVector3d ox(ocs(0, 0), ocs(1, 0), ocs(2, 0));
  const OdGeVector3d oy(ocs(0, 1), ocs(1, 1), ocs(2, 1));
  const OdGeVector3d x = xform.transformVector(ox);
  const OdGeVector3d y = xform.transformVector(oy);
  // The cross product of the images keeps x, y and n right-handed. Mirroring the XY plane in x
  // gives x = (-1, 0, 0), y = (0, 1, 0) and so n = (0, 0, -1).
  const OdGeVector3d n = x.crossProduct(y);
  const double xl = x.length(), yl = y.length(), nl = n.length();
  if (!std::isfinite(nl) || xl < kDegenerateLength || yl < kDegenerateLength ||
      nl < kDegenerateLength * std::max(xl, yl))
    return eDegenerateGeometry;
  // A shear inside the plane leaves the axes non-perpendicular: circles would become ellipses.
  if (std::fabs(x.dotProduct(y)) > kUniformScaleTol * xl * yl) {
    // With yScale at 0 the difference in uniform() is xl itself, so a sheared plane is reported as
    // not uniform.
    out.xScale = xl;
    out.yScale = 0.0;
  } else {
    out.xScale = xl;
    out.yScale = yl;
  }
  out.origin = xform.transformPoint(origin);
  out.normal = n / nl;
  out.xAxis = x / xl;
  return eOk;
}

double normalizeAngle(double a) {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  a = std::fmod(a, kTwoPi);
  // fmod keeps the sign of its argument: -pi/2 stays -pi/2 and becomes 3 pi/2 here.
  if (a < 0.0) a += kTwoPi;
  return a;
}

double angleInOcs(const OdGeVector3d& v, const OdGeVector3d& normal) {
  const OdGeVector3d local = worldToOcs(normal).transformVector(v);
  return normalizeAngle(std::atan2(local.y, local.x));
}

OdGePoint3d closestOnSegment(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& p) {
  const OdGeVector3d d = b - a;
  const double len2 = d.lengthSqrd();
  if (len2 <= 0.0) return a;
  // Clamping t moves a foot that falls beyond either end back to that end.
  const double t = std::clamp((p - a).dotProduct(d) / len2, 0.0, 1.0);
  return a + d * t;
}

bool perpendicularOnSegment(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& p, OdGePoint3d& foot) {
  const OdGeVector3d d = b - a;
  const double len2 = d.lengthSqrd();
  if (len2 <= 0.0) return false;
  const double t = (p - a).dotProduct(d) / len2;
  if (t < 0.0 || t > 1.0) return false;
  foot = a + d * t;
  return true;
}

BulgeArc bulgeArc(const OdGePoint2d& a, const OdGePoint2d& b, double bulge) {
  BulgeArc arc;
  const OdGeVector2d chord = b - a;
  const double c = chord.length();
  arc.sweep = 4.0 * std::atan(bulge);
  if (c <= 0.0 || std::fabs(bulge) < kStraightBulge) return arc;
  // For a = (0, 0), b = (2, 0) and bulge 0.5, c is 2, the radius 2 * 1.25 / 2 = 1.25 and h = 2 *
  // 0.75 / 2 = 0.75. The centre is then (1, 0.75), left of the chord; a negative h puts it on the
  // right.
  arc.radius = c * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  // The centre lies on the chord's bisector, at the signed sagitta-derived distance.
  const double h = c * (1.0 - bulge * bulge) / (4.0 * bulge);
  const OdGePoint2d mid(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
  const OdGeVector2d left(-chord.y / c, chord.x / c);
  arc.center = mid + left * h;
  arc.startAngle = std::atan2(a.y - arc.center.y, a.x - arc.center.x);
  return arc;
}

bool isFinite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool isFinite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace odents

namespace odents {

void circleQuadrants(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, OdGePoint3d out[4]) {
  const OdGeMatrix3d ocs = ocsToWorld(normal);
  const OdGeVector3d x(ocs(0, 0), ocs(1, 0), ocs(2, 0));
  const OdGeVector3d y(ocs(0, 1), ocs(1, 1), ocs(2, 1));
  out[0] = center + x * radius;
  out[1] = center + y * radius;
  out[2] = center - x * radius;
  out[3] = center - y * radius;
}

bool circleNearest(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGePoint3d& p,
                   OdGePoint3d& out) {
  const OdGeVector3d n = safeNormal(normal);
  OdGeVector3d v = p - center;
  v -= n * v.dotProduct(n);
  const double len = v.length();
  if (len < kDegenerateLength) return false;  // every point is as near: none is the answer
  out = center + v * (radius / len);
  return true;
}

int circleTangents(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGePoint3d& p,
                   OdGePoint3d out[2]) {
  const OdGeVector3d n = safeNormal(normal);
  OdGeVector3d v = p - center;
  v -= n * v.dotProduct(n);
  const double d = v.length();
  if (d <= radius) return 0;
  // The guard above keeps d above the radius, so the ratio stays in the range of acos. With radius
  // 1 and d = 2, alpha is 60 degrees and the points lie at 0.5 along u and 0.866 to either side
  // along w.
  const double alpha = std::acos(radius / d);
  const OdGeVector3d u = v / d;
  const OdGeVector3d w = n.crossProduct(u);
  out[0] = center + (u * std::cos(alpha) + w * std::sin(alpha)) * radius;
  out[1] = center + (u * std::cos(alpha) - w * std::sin(alpha)) * radius;
  return 2;
}

bool angleOnArc(double a, double start, double end) {
  // Measuring from start handles arcs that cross zero: from 350 to 10 degrees the sweep is 20, and
  // 5 degrees lies 15 into it. Equal ends give a sweep of 0, which is taken as the full circle.
  const double sweep = normalizeAngle(end - start);
  return normalizeAngle(a - start) <= sweep || sweep == 0.0;
}

}  // namespace odents
