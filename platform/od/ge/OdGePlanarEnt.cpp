/*
 * Answers geometric queries on a plane stored as an origin and two axes. The normal is not stored
 * but recomputed from the axes by each query that needs it, so transformBy has only the origin and
 * axes to update. The intersection and projection methods report failure by returning false, and
 * they test for degenerate or parallel input before dividing.
 */
#include "od/ge/OdGePlanarEnt.h"

#include <cmath>

#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLinearEnt3d.h"
#include "od/ge/OdGeMatrix3d.h"

void OdGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  const OdGeVector3d n = normal();
  a = n.x;
  b = n.y;
  c = n.z;
  // For a plane through (0, 0, 5) with normal Z this gives d = -5, that is z - 5 = 0.
  d = -n.dotProduct(m_origin.asVector());
}

bool OdGePlanarEnt::intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& pt, const OdGeTol& tol) const {
  return line.intersectWith(*this, pt, tol);
}

bool OdGePlanarEnt::intersectWith(const OdGePlanarEnt& other, OdGeLine3d& line, const OdGeTol& tol) const {
  const OdGeVector3d n1 = normal(), n2 = other.normal();
  // Parallel normals would make dir zero and the division by its squared length meaningless. The
  // output line is left unchanged.
  if (n1.isZeroLength(tol) || n2.isZeroLength(tol) || n1.isParallelTo(n2, tol)) return false;
  const OdGeVector3d dir = n1.crossProduct(n2);
  // The point of the common line nearest to the world origin solves n1.p = d1, n2.p = d2, dir.p = 0.
  const double d1 = n1.dotProduct(m_origin.asVector()), d2 = n2.dotProduct(other.m_origin.asVector());
  // For z = 5 and x = 2, dir is (0, 1, 0) and p is (2, 0, 5).
  const OdGeVector3d p = (n2.crossProduct(dir) * d1 + dir.crossProduct(n1) * d2) / dir.lengthSqrd();
  line.set(OdGePoint3d::kOrigin + p, dir.normal());
  return true;
}

bool OdGePlanarEnt::project(const OdGePoint3d& point, const OdGeVector3d& dir, OdGePoint3d& projP,
                            const OdGeTol& tol) const {
  const OdGeVector3d n = normal();
  if (n.isZeroLength(tol) || dir.isZeroLength(tol) || dir.isPerpendicularTo(n, tol)) return false;
  // From (0, 0, 4) along (1, 0, -2) onto z = 0, t is -4 / -2 = 2 and the result (2, 0, 0). A
  // negative t is accepted, so the plane may lie behind the point.
  const double t = (m_origin - point).dotProduct(n) / dir.dotProduct(n);
  projP = point + dir * t;
  return true;
}

OdGePoint3d OdGePlanarEnt::project(const OdGePoint3d& point, const OdGeVector3d& dir) const {
  // Preset to the input, because the call below leaves p alone when it fails.
  OdGePoint3d p = point;
  project(point, dir, p);
  return p;
}

bool OdGePlanarEnt::project(const OdGePoint3d& point, OdGePoint3d& projP, const OdGeTol& tol) const {
  if (normal().isZeroLength(tol)) return false;
  projP = closestPointTo(point, tol);
  return true;
}

bool OdGePlanarEnt::isOn(const OdGePoint3d& point, const OdGeTol& tol) const {
  return std::fabs(signedDistanceTo(point)) <= tol.equalPoint();
}

OdGePoint2d OdGePlanarEnt::paramOf(const OdGePoint3d& point, const OdGeTol&) const {
  // Least squares in the (possibly skew, possibly non-unit) axes: solve the Gram system.
  const OdGeVector3d w = point - m_origin;
  // With axes (1, 0, 0) and (1, 1, 0) and w = (3, 2, 0), den is 1 and the result (1, 2). Any part
  // of w along the normal drops out of the dot products.
  const double uu = m_uAxis.dotProduct(m_uAxis), uv = m_uAxis.dotProduct(m_vAxis), vv = m_vAxis.dotProduct(m_vAxis);
  const double wu = w.dotProduct(m_uAxis), wv = w.dotProduct(m_vAxis);
  const double den = uu * vv - uv * uv;
  if (den == 0.0) return OdGePoint2d::kOrigin;
  return {(wu * vv - wv * uv) / den, (wv * uu - wu * uv) / den};
}

OdGePoint3d OdGePlanarEnt::closestPointTo(const OdGePoint3d& point, const OdGeTol&) const {
  const OdGeVector3d n = normal();
  return point - n * n.dotProduct(point - m_origin);
}

OdGePlanarEnt& OdGePlanarEnt::transformBy(const OdGeMatrix3d& m) {
  m_origin = m.transformPoint(m_origin);
  // Axes transform as vectors, so translation does not affect them, while scaling changes their
  // length and keeps the (u, v) of each moved point.
  m_uAxis = m.transformVector(m_uAxis);
  m_vAxis = m.transformVector(m_vAxis);
  return *this;
}
