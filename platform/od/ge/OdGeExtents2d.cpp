/*
 * Grows, tests and transforms a 2D box held as two corners. Emptiness is not a flag but a minimum
 * above the maximum, so adding points needs no special case, while the other operations check
 * validity first where the inverted corners would mislead them.
 */
#include "od/ge/OdGeExtents2d.h"

#include <algorithm>

#include "od/ge/OdGeMatrix2d.h"

OdGeExtents2d& OdGeExtents2d::set(const OdGePoint2d& a, const OdGePoint2d& b) {
  for (unsigned i = 0; i < 2; ++i) {
    m_min[i] = std::min(a[i], b[i]);
    m_max[i] = std::max(a[i], b[i]);
  }
  return *this;
}

// The stored value is the first argument, so a NaN coordinate leaves that axis as it was.
OdGeExtents2d& OdGeExtents2d::addPoint(const OdGePoint2d& p) {
  for (unsigned i = 0; i < 2; ++i) {
    m_min[i] = std::min(m_min[i], p[i]);
    m_max[i] = std::max(m_max[i], p[i]);
  }
  return *this;
}

OdGeExtents2d& OdGeExtents2d::addExt(const OdGeExtents2d& other) {
  // The corners of an empty box are ±1e20; added as points, they would stretch this box across
  // that whole range.
  if (!other.isValidExtents()) return *this;
  addPoint(other.m_min);
  return addPoint(other.m_max);
}

OdGeExtents2d& OdGeExtents2d::expandBy(const OdGeVector2d& v) {
  if (!isValidExtents()) return *this;
  for (unsigned i = 0; i < 2; ++i) {
    if (v[i] < 0.0) m_min[i] += v[i];
    else m_max[i] += v[i];
  }
  return *this;
}

// The negated comparison also rejects NaN corners.
bool OdGeExtents2d::isValidExtents() const noexcept {
  for (unsigned i = 0; i < 2; ++i)
    if (!(m_min[i] <= m_max[i])) return false;
  return true;
}

// An empty box gives the origin, since its two corner values cancel.
OdGePoint2d OdGeExtents2d::center() const {
  OdGePoint2d c;
  for (unsigned i = 0; i < 2; ++i) c[i] = 0.5 * (m_min[i] + m_max[i]);
  return c;
}

bool OdGeExtents2d::contains(const OdGePoint2d& p, const OdGeTol& tol) const {
  if (!isValidExtents()) return false;
  const double e = tol.equalPoint();
  for (unsigned i = 0; i < 2; ++i)
    if (p[i] < m_min[i] - e || p[i] > m_max[i] + e) return false;
  return true;
}

bool OdGeExtents2d::contains(const OdGeExtents2d& other, const OdGeTol& tol) const {
  if (!other.isValidExtents()) return false;
  return contains(other.m_min, tol) && contains(other.m_max, tol);
}

bool OdGeExtents2d::isDisjoint(const OdGeExtents2d& other, const OdGeTol& tol) const {
  if (!isValidExtents() || !other.isValidExtents()) return true;
  const double e = tol.equalPoint();
  for (unsigned i = 0; i < 2; ++i)
    if (other.m_min[i] > m_max[i] + e || other.m_max[i] < m_min[i] - e) return true;
  return false;
}

OdGeExtents2d& OdGeExtents2d::transformBy(const OdGeMatrix2d& m) {
  if (!isValidExtents()) return *this;
  const OdGePoint2d lo = m_min, hi = m_max;
  // The old corners are copied first and then dropped; otherwise the result would still cover the
  // untransformed box.
  reset();
  // The two bits of c pick the x and y sides, so c = 1 is (hi.x, lo.y). A unit square turned by
  // 45° gets a box √2 wide.
  for (int c = 0; c < 4; ++c) addPoint(m * OdGePoint2d((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y));
  return *this;
}
