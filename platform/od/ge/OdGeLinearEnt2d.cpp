#include "od/ge/OdGeLinearEnt2d.h"

#include <algorithm>
#include <cmath>

#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeMatrix2d.h"

void OdGeLinearEnt2d::getLine(OdGeLine2d& line) const { line.set(m_point, m_vector); }

bool OdGeLinearEnt2d::isParamWithin(double param, double tol) const {
  double lo = 0.0, hi = 0.0;
  getInterval(lo, hi);
  const double len = m_vector.length();
  if (param < lo) return (lo - param) * len <= tol;
  if (param > hi) return (param - hi) * len <= tol;
  return true;
}

double OdGeLinearEnt2d::paramOf(const OdGePoint2d& point, const OdGeTol&) const {
  const double sq = m_vector.lengthSqrd();
  if (sq == 0.0) return 0.0;
  return (point - m_point).dotProduct(m_vector) / sq;
}

OdGePoint2d OdGeLinearEnt2d::closestPointTo(const OdGePoint2d& point, const OdGeTol& tol) const {
  double lo = 0.0, hi = 0.0;
  getInterval(lo, hi);
  return evalPoint(std::clamp(paramOf(point, tol), lo, hi));
}

bool OdGeLinearEnt2d::isOn(const OdGePoint2d& point, const OdGeTol& tol) const {
  return distanceTo(point, tol) <= tol.equalPoint();
}

double OdGeLinearEnt2d::length(double fromParam, double toParam, const OdGeTol&) const {
  return std::fabs(toParam - fromParam) * m_vector.length();
}

bool OdGeLinearEnt2d::isParallelTo(const OdGeLinearEnt2d& other, const OdGeTol& tol) const {
  return m_vector.isParallelTo(other.m_vector, tol);
}

bool OdGeLinearEnt2d::isPerpendicularTo(const OdGeLinearEnt2d& other, const OdGeTol& tol) const {
  return m_vector.isPerpendicularTo(other.m_vector, tol);
}

bool OdGeLinearEnt2d::isColinearTo(const OdGeLinearEnt2d& other, const OdGeTol& tol) const {
  if (!isParallelTo(other, tol)) return false;
  const OdGeVector2d u = direction();
  return std::fabs(u.crossProduct(other.m_point - m_point)) <= tol.equalPoint();
}

bool OdGeLinearEnt2d::isBounded() const {
  double lo = 0.0, hi = 0.0;
  getInterval(lo, hi);
  return std::isfinite(lo) && std::isfinite(hi);
}

bool OdGeLinearEnt2d::crossing(const OdGeLinearEnt2d& other, OdGePoint2d& pt, double eps) const {
  const OdGeVector2d w = other.m_point - m_point;
  const double cross = m_vector.crossProduct(other.m_vector);
  if (cross == 0.0) return false;  // exactly parallel
  const double t = w.crossProduct(other.m_vector) / cross;
  const double s = w.crossProduct(m_vector) / cross;
  if (!isParamWithin(t, eps) || !other.isParamWithin(s, eps)) return false;
  pt = evalPoint(t);
  return true;
}

bool OdGeLinearEnt2d::intersectWith(const OdGeLinearEnt2d& other, OdGePoint2d& pt, const OdGeTol& tol) const {
  const double eps = tol.equalPoint();
  const double la = m_vector.length(), lb = other.m_vector.length();
  // A segment shorter than the tolerance is a point: it meets what it lies on. (A line or
  // ray keeps its direction whatever the length of its vector.)
  const bool aPoint = la <= eps && isBounded(), bPoint = lb <= eps && other.isBounded();
  if (aPoint || bPoint) {
    const OdGePoint2d& p = aPoint ? m_point : other.m_point;
    const OdGeLinearEnt2d& on = aPoint ? other : *this;
    if (!on.isOn(p, tol)) return false;
    pt = p;
    return true;
  }
  const OdGeVector2d w = other.m_point - m_point;
  if (isParallelTo(other, tol)) {
    if (std::fabs(direction().crossProduct(w)) > eps) {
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
    const double b0 = paramOf(other.m_point) + k * blo, b1 = paramOf(other.m_point) + k * bhi;
    const double lo = std::max(alo, std::min(b0, b1)), hi = std::min(ahi, std::max(b0, b1));
    if (!std::isfinite(lo) || !std::isfinite(hi)) return false;  // unbounded overlap
    if ((hi - lo) * la > eps) return false;                        // a shared stretch, no single point
    if ((lo - hi) * la > eps) return false;                        // a gap between them
    pt = evalPoint(0.5 * (lo + hi));
    return true;
  }
  return crossing(other, pt, eps);
}

OdGeLinearEnt2d& OdGeLinearEnt2d::transformBy(const OdGeMatrix2d& m) {
  const OdGePoint2d end = m.transformPoint(m_point + m_vector);
  m_point = m.transformPoint(m_point);
  m_vector = end - m_point;
  return *this;
}
