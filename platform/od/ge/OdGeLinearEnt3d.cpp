#include "od/ge/OdGeLinearEnt3d.h"

#include <algorithm>
#include <cmath>

#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePlanarEnt.h"

void OdGeLinearEnt3d::getLine(OdGeLine3d& line) const { line.set(m_point, m_vector); }

bool OdGeLinearEnt3d::isParamWithin(double param, double tol) const {
  double lo = 0.0, hi = 0.0;
  getInterval(lo, hi);
  const double len = m_vector.length();
  if (param < lo) return (lo - param) * len <= tol;
  if (param > hi) return (param - hi) * len <= tol;
  return true;
}

double OdGeLinearEnt3d::paramOf(const OdGePoint3d& point, const OdGeTol&) const {
  const double sq = m_vector.lengthSqrd();
  if (sq == 0.0) return 0.0;
  return (point - m_point).dotProduct(m_vector) / sq;
}

OdGePoint3d OdGeLinearEnt3d::closestPointTo(const OdGePoint3d& point, const OdGeTol& tol) const {
  double lo = 0.0, hi = 0.0;
  getInterval(lo, hi);
  return evalPoint(std::clamp(paramOf(point, tol), lo, hi));
}

bool OdGeLinearEnt3d::isOn(const OdGePoint3d& point, const OdGeTol& tol) const {
  return distanceTo(point, tol) <= tol.equalPoint();
}

bool OdGeLinearEnt3d::isOn(const OdGePlanarEnt& plane, const OdGeTol& tol) const {
  return isParallelTo(plane, tol) && plane.isOn(m_point, tol);
}

double OdGeLinearEnt3d::length(double fromParam, double toParam, const OdGeTol&) const {
  return std::fabs(toParam - fromParam) * m_vector.length();
}

bool OdGeLinearEnt3d::isParallelTo(const OdGeLinearEnt3d& other, const OdGeTol& tol) const {
  return m_vector.isParallelTo(other.m_vector, tol);
}

bool OdGeLinearEnt3d::isParallelTo(const OdGePlanarEnt& plane, const OdGeTol& tol) const {
  return m_vector.isPerpendicularTo(plane.normal(), tol);
}

bool OdGeLinearEnt3d::isPerpendicularTo(const OdGeLinearEnt3d& other, const OdGeTol& tol) const {
  return m_vector.isPerpendicularTo(other.m_vector, tol);
}

bool OdGeLinearEnt3d::isColinearTo(const OdGeLinearEnt3d& other, const OdGeTol& tol) const {
  if (!isParallelTo(other, tol)) return false;
  return direction().crossProduct(other.m_point - m_point).length() <= tol.equalPoint();
}

bool OdGeLinearEnt3d::isBounded() const {
  double lo = 0.0, hi = 0.0;
  getInterval(lo, hi);
  return std::isfinite(lo) && std::isfinite(hi);
}

bool OdGeLinearEnt3d::crossing(const OdGeLinearEnt3d& other, OdGePoint3d& pt, double eps) const {
  const OdGeVector3d w = other.m_point - m_point;
  // Closest points of the two infinite lines.
  const OdGeVector3d& u = m_vector;
  const OdGeVector3d& v = other.m_vector;
  const double a = u.dotProduct(u), b = u.dotProduct(v), c = v.dotProduct(v);
  const double d = u.dotProduct(w), e = v.dotProduct(w);
  // |u x v|^2 equals ac - b^2 but keeps its precision for nearly parallel directions.
  const double den = u.crossProduct(v).lengthSqrd();
  if (den == 0.0) return false;  // exactly parallel
  const double t = (d * c - b * e) / den;
  const double s = (b * d - a * e) / den;
  const OdGePoint3d p = evalPoint(t), q = other.evalPoint(s);
  if (p.distanceTo(q) > eps) return false;  // skew
  if (!isParamWithin(t, eps) || !other.isParamWithin(s, eps)) return false;
  pt = p;
  return true;
}

bool OdGeLinearEnt3d::intersectWith(const OdGeLinearEnt3d& other, OdGePoint3d& pt, const OdGeTol& tol) const {
  const double eps = tol.equalPoint();
  const double la = m_vector.length(), lb = other.m_vector.length();
  // A segment shorter than the tolerance is a point: it meets what it lies on. (A line or
  // ray keeps its direction whatever the length of its vector.)
  const bool aPoint = la <= eps && isBounded(), bPoint = lb <= eps && other.isBounded();
  if (aPoint || bPoint) {
    const OdGePoint3d& p = aPoint ? m_point : other.m_point;
    const OdGeLinearEnt3d& on = aPoint ? other : *this;
    if (!on.isOn(p, tol)) return false;
    pt = p;
    return true;
  }
  const OdGeVector3d w = other.m_point - m_point;
  if (isParallelTo(other, tol)) {
    if (direction().crossProduct(w).length() > eps) {
      // Parallel within the vector tolerance yet apart: lines never meet, but a segment may
      // still cross the other at a shallow angle, and that crossing is real.
      if (!isBounded() && !other.isBounded()) return false;
      return crossing(other, pt, eps);
    }
    // Collinear: the overlap of the two parameter ranges, in this entity's parameters.
    double alo = 0.0, ahi = 0.0, blo = 0.0, bhi = 0.0;
    getInterval(alo, ahi);
    other.getInterval(blo, bhi);
    const double k = other.m_vector.dotProduct(m_vector) / (la * la);  // other's t to this t
    const double base = paramOf(other.m_point);
    const double b0 = base + k * blo, b1 = base + k * bhi;
    const double lo = std::max(alo, std::min(b0, b1)), hi = std::min(ahi, std::max(b0, b1));
    if (!std::isfinite(lo) || !std::isfinite(hi)) return false;  // unbounded overlap
    if ((hi - lo) * la > eps) return false;                        // a shared stretch, no single point
    if ((lo - hi) * la > eps) return false;                        // a gap between them
    pt = evalPoint(0.5 * (lo + hi));
    return true;
  }
  return crossing(other, pt, eps);
}

bool OdGeLinearEnt3d::intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& pt, const OdGeTol& tol) const {
  if (m_vector.isZeroLength(tol)) {
    if (!plane.isOn(m_point, tol)) return false;
    pt = m_point;
    return true;
  }
  if (isParallelTo(plane, tol)) return false;
  const OdGeVector3d n = plane.normal();
  const double t = (plane.pointOnPlane() - m_point).dotProduct(n) / m_vector.dotProduct(n);
  if (!isParamWithin(t, tol.equalPoint())) return false;
  pt = evalPoint(t);
  return true;
}

OdGeLinearEnt3d& OdGeLinearEnt3d::transformBy(const OdGeMatrix3d& m) {
  const OdGePoint3d end = m.transformPoint(m_point + m_vector);
  m_point = m.transformPoint(m_point);
  m_vector = end - m_point;
  return *this;
}
