/*
 * The 3D counterpart of the planar box, working axis by axis on two corners. An inverted pair of
 * corners stands for the empty box: adding a point repairs it, and growing or transforming leaves
 * it empty. Containment and separation tests widen the box by the point tolerance.
 */
#include "od/ge/OdGeExtents3d.h"

#include <algorithm>

#include "od/ge/OdGeMatrix3d.h"

OdGeExtents3d& OdGeExtents3d::set(const OdGePoint3d& a, const OdGePoint3d& b) {
  for (unsigned i = 0; i < 3; ++i) {
    m_min[i] = std::min(a[i], b[i]);
    m_max[i] = std::max(a[i], b[i]);
  }
  return *this;
}

OdGeExtents3d& OdGeExtents3d::addPoint(const OdGePoint3d& p) {
  for (unsigned i = 0; i < 3; ++i) {
    m_min[i] = std::min(m_min[i], p[i]);
    m_max[i] = std::max(m_max[i], p[i]);
  }
  return *this;
}

OdGeExtents3d& OdGeExtents3d::addExt(const OdGeExtents3d& other) {
  if (!other.isValidExtents()) return *this;
  addPoint(other.m_min);
  return addPoint(other.m_max);
}

// The box is stretched, not moved: (-2, 0, 3) lowers the x minimum by 2, raises the z maximum by 3
// and leaves the opposite sides in place.
OdGeExtents3d& OdGeExtents3d::expandBy(const OdGeVector3d& v) {
  if (!isValidExtents()) return *this;
  for (unsigned i = 0; i < 3; ++i) {
    if (v[i] < 0.0) m_min[i] += v[i];
    else m_max[i] += v[i];
  }
  return *this;
}

bool OdGeExtents3d::isValidExtents() const noexcept {
  for (unsigned i = 0; i < 3; ++i)
    if (!(m_min[i] <= m_max[i])) return false;
  return true;
}

OdGePoint3d OdGeExtents3d::center() const {
  OdGePoint3d c;
  for (unsigned i = 0; i < 3; ++i) c[i] = 0.5 * (m_min[i] + m_max[i]);
  return c;
}

bool OdGeExtents3d::contains(const OdGePoint3d& p, const OdGeTol& tol) const {
  if (!isValidExtents()) return false;
  const double e = tol.equalPoint();
  for (unsigned i = 0; i < 3; ++i)
    if (p[i] < m_min[i] - e || p[i] > m_max[i] + e) return false;
  return true;
}

// Testing two opposite corners is enough because both boxes are aligned to the axes. An empty box
// on this side fails in the point test.
bool OdGeExtents3d::contains(const OdGeExtents3d& other, const OdGeTol& tol) const {
  if (!other.isValidExtents()) return false;
  return contains(other.m_min, tol) && contains(other.m_max, tol);
}

bool OdGeExtents3d::isDisjoint(const OdGeExtents3d& other, const OdGeTol& tol) const {
  if (!isValidExtents() || !other.isValidExtents()) return true;
  const double e = tol.equalPoint();
  // A gap on one axis is enough to separate the boxes; they meet only if their ranges meet on all
  // three.
  for (unsigned i = 0; i < 3; ++i)
    if (other.m_min[i] > m_max[i] + e || other.m_max[i] < m_min[i] - e) return true;
  return false;
}

OdGeExtents3d& OdGeExtents3d::transformBy(const OdGeMatrix3d& m) {
  // Without this check the transformed corners of an empty box would form a huge valid one.
  if (!isValidExtents()) return *this;
  const OdGePoint3d lo = m_min, hi = m_max;
  reset();
  // Bits 0, 1 and 2 of c choose the x, y and z sides, so c = 5 is (hi.x, lo.y, hi.z). All eight
  // corners are needed, as a rotation can make a different one extreme on each axis.
  for (int c = 0; c < 8; ++c)
    addPoint(m * OdGePoint3d((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z));
  return *this;
}
