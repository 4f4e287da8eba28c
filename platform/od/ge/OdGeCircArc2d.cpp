/*
 * Keeps an arc as a centre, a radius, a reference direction, a sense and two angles, and answers
 * point and line queries from them. The other constructors and setters end in the setter taking
 * angles, which brings the fields into their normal form. Queries turn a point into an angle no
 * lower than the start, so a single comparison with the end tells whether it is on the arc.
 * Tolerances are lengths, so angular gaps are multiplied by the radius before they are compared.
 */
#include "od/ge/OdGeCircArc2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "od/base/OdError.h"
#include "od/ge/OdGeLinearEnt2d.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Angle brought into [from, from + 2π).
double wrapFrom(double angle, double from) {
  // The remainder takes the sign of its dividend, hence the added turn. A tiny negative remainder
  // such as -1e-17 rounds to exactly 2π when the turn is added, and is folded to zero to keep the
  // upper bound exclusive.
  double a = std::fmod(angle - from, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  if (a >= kTwoPi) a = 0.0;
  return from + a;
}

}  // namespace

OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& center, double radius) { set(center, radius); }

OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& center, double radius, double startAng, double endAng,
                             const OdGeVector2d& refVec, bool isClockWise) {
  set(center, radius, startAng, endAng, refVec, isClockWise);
}

OdGeCircArc2d::OdGeCircArc2d(const OdGePoint2d& startPoint, const OdGePoint2d& point, const OdGePoint2d& endPoint) {
  set(startPoint, point, endPoint);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& center, double radius) {
  return set(center, radius, 0.0, kTwoPi);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& center, double radius, double startAng, double endAng,
                                  const OdGeVector2d& refVec, bool isClockWise) {
  m_center = center;
  m_radius = std::fabs(radius);
  m_refVec = refVec.isZeroLength() ? OdGeVector2d::kXAxis : refVec.normal();
  m_clockWise = isClockWise;
  m_startAng = startAng;
  // Keep the span in (0, 2π]; equal angles or a span of a whole turn or more is a full circle.
  double span = endAng - startAng;
  // An end below the start is carried forward: from 3π/2 to π/2 the difference is -π, which wraps
  // to a span of π.
  if (span >= kTwoPi || span == 0.0) span = kTwoPi;
  else span = wrapFrom(endAng, startAng) - startAng;
  // From 0 to -2π the wrapped span is zero, which is a full circle too.
  if (span == 0.0) span = kTwoPi;
  m_endAng = startAng + span;
  return *this;
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& startPoint, const OdGePoint2d& point,
                                  const OdGePoint2d& endPoint, OdGe::ErrorCondition& error) {
  const OdGeVector2d a = point - startPoint, b = endPoint - startPoint;
  const double cross = a.crossProduct(b);
  // Collinear (or coincident) points: the sine of the angle at the start is below the tolerance.
  const double la = a.length(), lb = b.length();
  if (la <= OdGeContext::gTol.equalPoint() || lb <= OdGeContext::gTol.equalPoint() ||
      (endPoint - point).length() <= OdGeContext::gTol.equalPoint() ||
      std::fabs(cross) <= OdGeContext::gTol.equalVector() * la * lb) {
    error = OdGe::kLinearlyDependentArg;
    return *this;
  }
  // Circumcentre relative to the start point.
  const double d = 2.0 * cross;
  // For (1,0), (0,1), (-1,0): a = (-1,1), b = (-2,0), cross = 2, d = 4, so c = (-1,0). The centre
  // is then the origin, and the length of c is the radius.
  const OdGeVector2d c((b.y * a.lengthSqrd() - a.y * b.lengthSqrd()) / d,
                       (a.x * b.lengthSqrd() - b.x * a.lengthSqrd()) / d);
  const OdGePoint2d center = startPoint + c;
  // Counter-clockwise when the middle point lies to the left of start -> end.
  const bool clockWise = cross < 0.0;
  // Clockwise angles are the negated counter-clockwise ones. From (0,1) clockwise to (1,0) about
  // the origin, the start becomes 3π/2 and the end 0, which is then wrapped to 2π: a quarter turn.
  auto angleOf = [&](const OdGePoint2d& p) {
    const double ccw = (p - center).angle();
    return clockWise ? wrapFrom(-ccw, 0.0) : ccw;
  };
  error = OdGe::kOk;
  return set(center, c.length(), angleOf(startPoint), wrapFrom(angleOf(endPoint), angleOf(startPoint)),
             OdGeVector2d::kXAxis, clockWise);
}

OdGeCircArc2d& OdGeCircArc2d::set(const OdGePoint2d& startPoint, const OdGePoint2d& point,
                                  const OdGePoint2d& endPoint) {
  OdGe::ErrorCondition error = OdGe::kOk;
  set(startPoint, point, endPoint, error);
  // The refused call has not touched the fields, so the arc keeps its earlier value.
  if (error != OdGe::kOk) throw OdError(eInvalidInput);
  return *this;
}

bool OdGeCircArc2d::isClosed(const OdGeTol& tol) const {
  // The gap is measured along the circle, so the same missing angle can count as closed on a small
  // radius and open on a large one.
  return (m_endAng - m_startAng) * m_radius >= kTwoPi * m_radius - tol.equalPoint();
}

OdGePoint2d OdGeCircArc2d::evalPoint(double param) const {
  // Flipping the perpendicular makes the parameter grow clockwise: at π/2 the unit circle gives
  // (0,1), or (0,-1) when clockwise.
  const OdGeVector2d perp = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
  return m_center + (m_refVec * std::cos(param) + perp * std::sin(param)) * m_radius;
}

double OdGeCircArc2d::paramOf(const OdGePoint2d& point, const OdGeTol&) const {
  const OdGeVector2d v = point - m_center;
  const OdGeVector2d perp = m_clockWise ? -m_refVec.perpVector() : m_refVec.perpVector();
  // Inverse of evalPoint. The distance from the centre cancels out, so the point need not lie on
  // the circle.
  const double a = std::atan2(v.dotProduct(perp), v.dotProduct(m_refVec));
  return wrapFrom(a, m_startAng);
}

bool OdGeCircArc2d::isAngleOnArc(const OdGePoint2d& point, double tol) const {
  const double t = paramOf(point);
  if (t <= m_endAng) return true;
  // Beyond the end: compare the distance along the circle to the nearer end.
  const double past = (t - m_endAng) * m_radius, before = (m_startAng + kTwoPi - t) * m_radius;
  return std::min(past, before) <= tol;
}

bool OdGeCircArc2d::isOn(const OdGePoint2d& point, const OdGeTol& tol) const {
  if (std::fabs(point.distanceTo(m_center) - m_radius) > tol.equalPoint()) return false;
  return isAngleOnArc(point, tol.equalPoint());
}

OdGePoint2d OdGeCircArc2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const {
  if (point.isEqualTo(m_center, tol)) return startPoint();  // every point is equally near
  const double t = paramOf(point, tol);
  // In the gap between the ends the nearest point is an end; a tie goes to the start.
  if (t <= m_endAng) return evalPoint(t);
  const OdGePoint2d s = startPoint(), e = endPoint();
  return point.distanceTo(s) <= point.distanceTo(e) ? s : e;
}

double OdGeCircArc2d::length(double fromParam, double toParam, const OdGeTol&) const {
  return std::fabs(toParam - fromParam) * m_radius;
}

OdGeCircArc2d& OdGeCircArc2d::reverseParam() {
  // Same points in the other sense: mirror the angles about the reference vector.
  const double span = m_endAng - m_startAng;
  // A point at angle t has angle -t in the other sense, so 0 to π/2 becomes -π/2 to 0 and the old
  // end comes first.
  const double newStart = -m_endAng;
  m_clockWise = !m_clockWise;
  m_startAng = newStart;
  m_endAng = newStart + span;
  return *this;
}

bool OdGeCircArc2d::isInside(const OdGePoint2d& point, const OdGeTol& tol) const {
  return point.distanceTo(m_center) <= m_radius + tol.equalPoint();
}

bool OdGeCircArc2d::intersectWith(const OdGeLinearEnt2d& line, int& numInt, OdGePoint2d& p1, OdGePoint2d& p2,
                                  const OdGeTol& tol) const {
  numInt = 0;
  const double eps = tol.equalPoint();
  const OdGeVector2d u = line.direction();
  if (u.isZeroLength()) return false;
  // Foot of the centre on the infinite line, then the chord's half length about it.
  const OdGePoint2d base = line.pointOnLine();
  // The projection and the half chord below both rely on u having unit length.
  const double along = (m_center - base).dotProduct(u);
  const OdGePoint2d foot = base + u * along;
  const double dist = foot.distanceTo(m_center);
  if (dist > m_radius + eps) return false;
  OdGePoint2d cand[2];
  int n = 0;
  const double h2 = m_radius * m_radius - dist * dist;
  // Also catches a negative h2, when the line passes just outside the circle, before the square
  // root. With radius 5 and distance 3, h is 4.
  if (h2 <= eps * eps) {
    // The chord is shorter than the tolerance: a tangent, touching at the foot.
    cand[n++] = foot;
  } else {
    const double h = std::sqrt(h2);
    cand[n++] = foot - u * h;
    cand[n++] = foot + u * h;
  }
  for (int i = 0; i < n; ++i) {
    // A candidate on the full circle must also lie within the line's own bounds and the arc's
    // span. Points that are not found leave p1 or p2 untouched.
    if (!line.isOn(cand[i], tol) || !isAngleOnArc(cand[i], eps)) continue;
    (numInt == 0 ? p1 : p2) = cand[i];
    ++numInt;
  }
  return numInt > 0;
}
