/*
 * Builds, combines, inverts and tests 4x4 transforms of 3D space. Rotation, scaling and mirroring
 * write the 3x3 linear part first, then derive the translation that keeps a chosen point still.
 * Frame alignment and world-to-plane build forward frames with setCoordSystem and invert them, so
 * they throw when such a frame is singular. The static factories run the matching setter on a
 * fresh matrix. det and isSingular take a shorter 3x3 path when the last row is exactly (0, 0, 0,
 * 1).
 */
#include "od/ge/OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

#include "od/base/OdError.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGePlanarEnt.h"

namespace {

// The frame used for a plane known only by its normal: X by the arbitrary-axis rule.
void frameOfNormal(const OdGeVector3d& normal, OdGeVector3d& xAxis, OdGeVector3d& yAxis, OdGeVector3d& zAxis) {
  zAxis = normal.normal();
  xAxis = zAxis.perpVector().normal();
  // Z cross X, in this order, makes the frame right-handed, so X cross Y gives back the normal.
  yAxis = zAxis.crossProduct(xAxis).normal();
}

}  // namespace

OdGeMatrix3d& OdGeMatrix3d::setToIdentity() { return *this = OdGeMatrix3d(); }

OdGeMatrix3d& OdGeMatrix3d::setToTranslation(const OdGeVector3d& v) {
  setToIdentity();
  return setTranslation(v);
}

// Writes the last column only. The linear part stays, which is what lets the setters below finish
// with this call.
OdGeMatrix3d& OdGeMatrix3d::setTranslation(const OdGeVector3d& v) {
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

// Rodrigues' formula with the axis made unit first, since the terms hold only for a unit k. For
// the Z axis and a quarter turn c = 0, s = 1, t = 1, so the first column becomes (0, 1, 0) and X
// turns into Y.
OdGeMatrix3d& OdGeMatrix3d::setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
  const OdGeVector3d k = axis.normal();
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  setToIdentity();
  entry[0][0] = t * k.x * k.x + c;
  entry[0][1] = t * k.x * k.y - s * k.z;
  entry[0][2] = t * k.x * k.z + s * k.y;
  entry[1][0] = t * k.x * k.y + s * k.z;
  entry[1][1] = t * k.y * k.y + c;
  entry[1][2] = t * k.y * k.z - s * k.x;
  entry[2][0] = t * k.x * k.z - s * k.y;
  entry[2][1] = t * k.y * k.z + s * k.x;
  entry[2][2] = t * k.z * k.z + c;
  // Keep the center fixed: t = center - R center.
  return setTranslation(center.asVector() - transformVector(center.asVector()));
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(double scale, const OdGePoint3d& center) {
  return setToScaling(OdGeVector3d(scale, scale, scale), center);
}

// The translation center - S center keeps the center fixed: scale 2 about x = 1 gives 1 - 2 = -1,
// and x = 1 maps to 2 - 1 = 1. A zero factor flattens space and leaves a matrix without an
// inverse.
OdGeMatrix3d& OdGeMatrix3d::setToScaling(const OdGeVector3d& scales, const OdGePoint3d& center) {
  setToIdentity();
  entry[0][0] = scales.x;
  entry[1][1] = scales.y;
  entry[2][2] = scales.z;
  return setTranslation(center.asVector() - transformVector(center.asVector()));
}

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePlanarEnt& plane) {
  const OdGeVector3d n = plane.normal();
  // Reflection of vectors: I - 2nn^T.
  setToIdentity();
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j) entry[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * n[i] * n[j];
  const OdGeVector3d p = plane.pointOnPlane().asVector();
  // The linear part mirrors through a parallel plane at the origin; this shift moves the mirror to
  // its place. For the plane z = 5 it is 5 - (-5) = 10, so z = 7 maps to -7 + 10 = 3.
  return setTranslation(p - transformVector(p));
}

// Scaling by -1 about the point sends p to 2 * point - p. In 3D this reverses handedness, unlike
// the half turn in 2D.
OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePoint3d& point) { return setToScaling(-1.0, point); }

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGeLine3d& line) {
  const OdGeVector3d u = line.direction().normal();
  // Half turn about the line: 2uu^T - I.
  setToIdentity();
  // For a line along Z this gives the diagonal (-1, -1, 1): the part along the line is kept and
  // the part across it is negated.
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j) entry[i][j] = 2.0 * u[i] * u[j] - (i == j ? 1.0 : 0.0);
  const OdGeVector3d p = line.pointOnLine().asVector();
  // Any point of the line serves here, because p - R p ignores the component of p along the line.
  return setTranslation(p - transformVector(p));
}

// The axes become the columns as they are, neither normalized nor made perpendicular, so their
// lengths act as scales and skew axes give a skew transform.
OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                                           const OdGeVector3d& yAxis, const OdGeVector3d& zAxis) {
  setToIdentity();
  for (unsigned i = 0; i < 3; ++i) {
    entry[i][0] = xAxis[i];
    entry[i][1] = yAxis[i];
    entry[i][2] = zAxis[i];
    entry[i][3] = origin[i];
  }
  return *this;
}

// Reads the columns back, scale and skew included; the last row is not looked at.
void OdGeMatrix3d::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
                                  OdGeVector3d& zAxis) const {
  for (unsigned i = 0; i < 3; ++i) {
    xAxis[i] = entry[i][0];
    yAxis[i] = entry[i][1];
    zAxis[i] = entry[i][2];
    origin[i] = entry[i][3];
  }
}

OdGeMatrix3d& OdGeMatrix3d::setToAlignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
                                               const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis,
                                               const OdGePoint3d& toOrigin, const OdGeVector3d& toXAxis,
                                               const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis) {
  OdGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
  // The right factor acts first: the inverse takes a world point to coordinates in the source
  // frame, then the target frame places those coordinates. Source axes that are flat or zero make
  // inverse() throw, before this matrix is assigned.
  return *this = to * from.inverse();
}

OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGePlanarEnt& plane) {
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.get(origin, u, v);
  // The axes are made unit here, so x and y are world distances along U and V. They differ from
  // the plane's own (u, v) parameters when its axes are not unit length.
  return setCoordSystem(origin, u.normal(), v.normal(), plane.normal());
}

OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGeVector3d& normal) {
  OdGeVector3d x, y, z;
  frameOfNormal(normal, x, y, z);
  return setCoordSystem(OdGePoint3d::kOrigin, x, y, z);
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToPlane(const OdGePlanarEnt& plane) {
  // This matrix holds the plane-to-world frame until the inverse, computed into a separate matrix,
  // replaces it.
  return *this = setToPlaneToWorld(plane).inverse();
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToPlane(const OdGeVector3d& normal) {
  return *this = setToPlaneToWorld(normal).inverse();
}

OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& v) { return OdGeMatrix3d().setToTranslation(v); }
OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center) {
  return OdGeMatrix3d().setToRotation(angle, axis, center);
}
OdGeMatrix3d OdGeMatrix3d::scaling(double scale, const OdGePoint3d& center) {
  return OdGeMatrix3d().setToScaling(scale, center);
}
OdGeMatrix3d OdGeMatrix3d::scaling(const OdGeVector3d& scales, const OdGePoint3d& center) {
  return OdGeMatrix3d().setToScaling(scales, center);
}
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePlanarEnt& plane) { return OdGeMatrix3d().setToMirroring(plane); }
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePoint3d& point) { return OdGeMatrix3d().setToMirroring(point); }
OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGeLine3d& line) { return OdGeMatrix3d().setToMirroring(line); }
OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGePlanarEnt& plane) {
  return OdGeMatrix3d().setToPlaneToWorld(plane);
}
OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal) {
  return OdGeMatrix3d().setToPlaneToWorld(normal);
}
OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGePlanarEnt& plane) {
  return OdGeMatrix3d().setToWorldToPlane(plane);
}
OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGeVector3d& normal) {
  return OdGeMatrix3d().setToWorldToPlane(normal);
}

// The product applies m first and this matrix second. All four rows are multiplied, so a last row
// other than (0, 0, 0, 1) is carried through too.
OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const {
  OdGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

// The product is finished in a separate matrix before the assignment, so an operand may be this
// same matrix here and in the three methods below.
OdGeMatrix3d& OdGeMatrix3d::operator*=(const OdGeMatrix3d& m) { return *this = *this * m; }
OdGeMatrix3d& OdGeMatrix3d::preMultBy(const OdGeMatrix3d& left) { return *this = left * *this; }
OdGeMatrix3d& OdGeMatrix3d::postMultBy(const OdGeMatrix3d& right) { return *this = *this * right; }
OdGeMatrix3d& OdGeMatrix3d::setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b) { return *this = a * b; }

namespace {

// The comparison is exact on purpose of the shortcut: only with precisely these values does the
// 4x4 determinant equal the 3x3 one.
bool isAffine(const double (&e)[4][4]) { return e[3][0] == 0.0 && e[3][1] == 0.0 && e[3][2] == 0.0 && e[3][3] == 1.0; }

// Determinant of the upper-left 3x3 block, expanded along its first row.
double det3(const double (&e)[4][4]) {
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

}  // namespace

double OdGeMatrix3d::det() const {
  if (isAffine(entry)) return det3(entry);
  // Laplace expansion along the last row via 3x3 minors.
  double d = 0.0;
  for (int c = 0; c < 4; ++c) {
    double m[3][3];
    // Copies the first three rows without column c; jj advances only on kept columns.
    for (int i = 0; i < 3; ++i)
      for (int j = 0, jj = 0; j < 4; ++j)
        if (j != c) m[i][jj++] = entry[i][j];
    const double minor = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Cofactor sign for row 3: minus, plus, minus, plus for c from 0 to 3.
    d += ((3 + c) % 2 == 0 ? 1.0 : -1.0) * entry[3][c] * minor;
  }
  return d;
}

bool OdGeMatrix3d::isSingular(const OdGeTol& tol) const {
  // Judge the shape, not the size: the determinant over the product of the column lengths
  // (Hadamard's bound) is 1 for an orthogonal frame and 0 for a flat one, whatever the scale.
  // An affine matrix is judged by its linear part, so a far translation does not count.
  const bool affine = isAffine(entry);
  const int n = affine ? 3 : 4;
  double norms = 1.0;
  for (int j = 0; j < n; ++j) {
    double sq = 0.0;
    for (int i = 0; i < n; ++i) sq += entry[i][j] * entry[i][j];
    norms *= std::sqrt(sq);
  }
  // A zero column, a NaN or an overflowing product counts as singular. The negated test is what
  // catches NaN, and it also guards the division below.
  if (!(norms > 0.0) || !std::isfinite(norms)) return true;
  // A uniform scale of 1000 has determinant 1e9 and column product 1e9, so the ratio is 1 and the
  // matrix passes despite its size.
  return std::fabs(affine ? det3(entry) : det()) / norms <= tol.equalVector();
}

bool OdGeMatrix3d::inverse(OdGeMatrix3d& result, double tol) const {
  if (isSingular(OdGeTol(tol, tol))) return false;
  // Gauss-Jordan with partial pivoting on [A | I].
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = entry[i][j];
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    // Taking the largest remaining entry as pivot limits rounding error and avoids dividing by a
    // zero on the diagonal.
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (a[pivot][col] == 0.0) return false;
    if (pivot != col)
      for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
    // The pivot is copied because the loop overwrites a[col][col] on its way; f below is copied
    // for the same reason.
    const double p = a[col][col];
    for (int j = 0; j < 8; ++j) a[col][j] /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0.0) continue;
      const double f = a[r][col];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) result.entry[i][j] = a[i][j + 4];
  return true;
}

OdGeMatrix3d OdGeMatrix3d::inverse() const {
  OdGeMatrix3d r;
  // Uses the global vector tolerance and throws eDegenerateGeometry for a singular matrix, so
  // callers that expect one should use the bool overload.
  if (!inverse(r, OdGeContext::gTol.equalVector())) throw OdError(eDegenerateGeometry);
  return r;
}

OdGeMatrix3d& OdGeMatrix3d::invert() { return *this = inverse(); }

OdGeMatrix3d& OdGeMatrix3d::transposeIt() {
  // Starting j past the diagonal swaps each pair once; a full loop would swap everything back. A
  // translation lands in the last row, so the result is then no longer affine.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::transpose() const { return OdGeMatrix3d(*this).transposeIt(); }

// The tolerance is absolute and applies per entry, with the same vector tolerance for the
// translation column.
bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
  return true;
}

bool OdGeMatrix3d::isUniScaledOrtho(const OdGeTol& tol) const {
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  getCoordSystem(o, x, y, z);
  const double lx = x.length(), ly = y.length(), lz = z.length();
  if (lx <= tol.equalVector() || ly <= tol.equalVector() || lz <= tol.equalVector()) return false;
  const double e = tol.equalVector();
  // Length differences are measured against lx and dot products against the lengths, so the dot
  // tests bound the cosine of the angle whatever the scale. Mirrored frames pass as well.
  return std::fabs(lx - ly) <= e * lx && std::fabs(lx - lz) <= e * lx && std::fabs(x.dotProduct(y)) <= e * lx * ly &&
         std::fabs(y.dotProduct(z)) <= e * ly * lz && std::fabs(z.dotProduct(x)) <= e * lz * lx;
}

double OdGeMatrix3d::scale() const {
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  getCoordSystem(o, x, y, z);
  // Translation has no part in this: a diagonal of (2, 3, 1) gives 3 wherever the origin lies.
  return std::max({x.length(), y.length(), z.length()});
}
