/*
 * Turns arcs into evenly spaced points and finds the circle through three points. The sampler
 * builds an orthonormal frame in the arc's plane, derives a segment count from the permitted
 * deviation and then steps the angle.
 */
#include "od/gi/OdGiArcSampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGeTol.h"

std::vector<OdGePoint3d> odgiSampleArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                       const OdGeVector3d& startVector, double sweepAngle, double deviation) {
  std::vector<OdGePoint3d> pts;
  // The negated comparison rejects a NaN radius as well as zero and negative ones.
  if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(sweepAngle)) {
    pts.push_back(center);
    return pts;
  }
  OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  OdGeVector3d x = startVector - n * startVector.dotProduct(n);
  // A start vector that is zero or parallel to the normal leaves nothing in the plane, so a
  // repeatable perpendicular stands in.
  if (x.isZeroLength()) x = n.perpVector();
  x.normalize();
  const OdGeVector3d y = n.crossProduct(x);
  const double fullTurn = 2.0 * std::numbers::pi;
  sweepAngle = std::clamp(sweepAngle, -fullTurn, fullTurn);
  // Chord sagitta r(1 - cos(a/2)) <= deviation gives the largest step a.
  const double dev = std::max(deviation, radius * 1e-9);
  // Radius 1 with deviation 0.001 gives a step of about 0.0894, hence 71 segments per turn.
  const double step = dev >= radius ? std::numbers::pi / 2 : 2.0 * std::acos(1.0 - dev / radius);
  int perTurn = static_cast<int>(std::ceil(fullTurn / step));
  perTurn = std::clamp(perTurn, kOdGiMinCircleSegments, kOdGiMaxCircleSegments);
  // An arc gets its share of a full turn, rounded up: a quarter of 71 gives 18. The minimum of 1
  // keeps a zero sweep from dividing by zero below.
  const int n_seg = std::max(1, static_cast<int>(std::ceil(perTurn * std::fabs(sweepAngle) / fullTurn)));
  pts.reserve(n_seg + 1);
  for (int i = 0; i <= n_seg; ++i) {
    const double a = sweepAngle * i / n_seg;
    pts.push_back(center + x * (radius * std::cos(a)) + y * (radius * std::sin(a)));
  }
  return pts;
}

// On false the three outputs are left untouched.
bool odgiCircleThrough(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3, OdGePoint3d& center,
                       double& radius, OdGeVector3d& normal) {
  const OdGeVector3d a = p2 - p1, b = p3 - p1;
  const OdGeVector3d axb = a.crossProduct(b);
  // Collinear (or coincident) when the sine of the angle at p1 is within the vector tolerance.
  if (axb.length() <= OdGeContext::gTol.equalVector() * a.length() * b.length() || a.isZeroLength() ||
      b.isZeroLength())
    return false;
  const double d = 2.0 * axb.lengthSqrd();
  // Circumcentre of a triangle in 3D.
  const OdGeVector3d off = (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb) / d;
  center = p1 + off;
  radius = off.length();
  normal = axb.normal();
  return true;
}
