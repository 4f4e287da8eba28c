/*
 * Builds, combines, inverts and classifies 3x3 matrices that act on 2D column vectors, with the
 * linear part in the upper left 2x2 block and the translation in the last column. The setters
 * overwrite the whole matrix and return it, so the static factories simply run them on a
 * temporary. Inversion first passes the singularity test; the form that returns a matrix throws on
 * failure, and both invert() and the alignment of coordinate systems go through it.
 */
#include "od/ge/OdGeMatrix2d.h"

#include <algorithm>
#include <cmath>

#include "od/base/OdError.h"
#include "od/ge/OdGeLine2d.h"

OdGeMatrix2d& OdGeMatrix2d::setToIdentity() {
  return *this = OdGeMatrix2d();
}

OdGeMatrix2d& OdGeMatrix2d::setToTranslation(const OdGeVector2d& v) {
  // The reset clears any earlier linear part, since only the last column is written below.
  setToIdentity();
  entry[0][2] = v.x;
  entry[1][2] = v.y;
  return *this;
}

// A positive angle turns the x axis towards the y axis. A quarter turn about (1, 0) gives the
// translation (1, -1), so (2, 0) goes to (1, 1).
OdGeMatrix2d& OdGeMatrix2d::setToRotation(double angle, const OdGePoint2d& center) {
  const double c = std::cos(angle), s = std::sin(angle);
  setToIdentity();
  entry[0][0] = c;
  entry[0][1] = -s;
  entry[1][0] = s;
  entry[1][1] = c;
  // Keep the center fixed: t = center - R center.
  entry[0][2] = center.x - (c * center.x - s * center.y);
  entry[1][2] = center.y - (s * center.x + c * center.y);
  return *this;
}

OdGeMatrix2d& OdGeMatrix2d::setToScaling(double scale, const OdGePoint2d& center) {
  setToIdentity();
  entry[0][0] = scale;
  entry[1][1] = scale;
  // This keeps the center fixed: with scale 3 and center.x 2 the entry is -4, and 3 * 2 - 4 is 2
  // again.
  entry[0][2] = center.x * (1.0 - scale);
  entry[1][2] = center.y * (1.0 - scale);
  return *this;
}

// In the plane this equals a half turn about the point, so the determinant is +1 and orientation
// is kept, unlike mirroring in a line.
OdGeMatrix2d& OdGeMatrix2d::setToMirroring(const OdGePoint2d& point) {
  return setToScaling(-1.0, point);
}

OdGeMatrix2d& OdGeMatrix2d::setToMirroring(const OdGeLine2d& line) {
  const OdGeVector2d u = line.direction().normal();
  const OdGePoint2d p = line.pointOnLine();
  // Reflection of vectors: 2uu^T - I.
  setToIdentity();
  // The formula needs a unit u. For a line at 45 degrees the diagonal becomes 0 and the other two
  // entries 1, which swaps x and y.
  entry[0][0] = 2.0 * u.x * u.x - 1.0;
  entry[0][1] = 2.0 * u.x * u.y;
  entry[1][0] = 2.0 * u.x * u.y;
  entry[1][1] = 2.0 * u.y * u.y - 1.0;
  // Moves the reflection so that p maps to itself. For the 45 degree line through (0, 1) the
  // translation is (-1, 1), the mirror image of the origin.
  entry[0][2] = p.x - (entry[0][0] * p.x + entry[0][1] * p.y);
  entry[1][2] = p.y - (entry[1][0] * p.x + entry[1][1] * p.y);
  return *this;
}

OdGeMatrix2d& OdGeMatrix2d::setCoordSystem(const OdGePoint2d& origin, const OdGeVector2d& xAxis,
                                           const OdGeVector2d& yAxis) {
  setToIdentity();
  // The axes become the columns as given, neither normalized nor made perpendicular, so (1, 0)
  // maps to origin + xAxis.
  entry[0][0] = xAxis.x;
  entry[1][0] = xAxis.y;
  entry[0][1] = yAxis.x;
  entry[1][1] = yAxis.y;
  entry[0][2] = origin.x;
  entry[1][2] = origin.y;
  return *this;
}

void OdGeMatrix2d::getCoordSystem(OdGePoint2d& origin, OdGeVector2d& xAxis, OdGeVector2d& yAxis) const {
  origin.set(entry[0][2], entry[1][2]);
  xAxis.set(entry[0][0], entry[1][0]);
  yAxis.set(entry[0][1], entry[1][1]);
}

OdGeMatrix2d& OdGeMatrix2d::setToAlignCoordSys(const OdGePoint2d& fromOrigin, const OdGeVector2d& fromXAxis,
                                               const OdGeVector2d& fromYAxis, const OdGePoint2d& toOrigin,
                                               const OdGeVector2d& toXAxis, const OdGeVector2d& toYAxis) {
  OdGeMatrix2d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis);
  // Read from right to left: the inverse takes a point to its coordinates in the source system,
  // and to places those in the target system. Parallel or zero source axes make inverse() throw
  // before the assignment, leaving this matrix as it was.
  return *this = to * from.inverse();
}

OdGeMatrix2d OdGeMatrix2d::translation(const OdGeVector2d& v) { return OdGeMatrix2d().setToTranslation(v); }
OdGeMatrix2d OdGeMatrix2d::rotation(double angle, const OdGePoint2d& center) {
  return OdGeMatrix2d().setToRotation(angle, center);
}
OdGeMatrix2d OdGeMatrix2d::scaling(double scale, const OdGePoint2d& center) {
  return OdGeMatrix2d().setToScaling(scale, center);
}
OdGeMatrix2d OdGeMatrix2d::mirroring(const OdGePoint2d& point) { return OdGeMatrix2d().setToMirroring(point); }
OdGeMatrix2d OdGeMatrix2d::mirroring(const OdGeLine2d& line) { return OdGeMatrix2d().setToMirroring(line); }

// The product applies m first and this matrix second. The sum goes into a separate matrix, so m
// may be this very object.
OdGeMatrix2d OdGeMatrix2d::operator*(const OdGeMatrix2d& m) const {
  OdGeMatrix2d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += entry[i][k] * m.entry[k][j];
      r.entry[i][j] = s;
    }
  return r;
}

OdGeMatrix2d& OdGeMatrix2d::operator*=(const OdGeMatrix2d& m) { return *this = *this * m; }
// Order matters: left takes effect after the present transformation, whereas the argument of
// postMultBy() takes effect before it.
OdGeMatrix2d& OdGeMatrix2d::preMultBy(const OdGeMatrix2d& left) { return *this = left * *this; }
OdGeMatrix2d& OdGeMatrix2d::postMultBy(const OdGeMatrix2d& right) { return *this = *this * right; }
OdGeMatrix2d& OdGeMatrix2d::setToProduct(const OdGeMatrix2d& a, const OdGeMatrix2d& b) { return *this = a * b; }

double OdGeMatrix2d::det() const {
  const auto& e = entry;
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

bool OdGeMatrix2d::isSingular(const OdGeTol& tol) const {
  // Judge the shape, not the size: the determinant over the product of the column lengths is
  // the sine of the angle between the columns, so a tiny uniform scale is still invertible.
  // An affine matrix is judged by its linear part, so a far translation does not count.
  const bool affine = entry[2][0] == 0.0 && entry[2][1] == 0.0 && entry[2][2] == 1.0;
  const int n = affine ? 2 : 3;
  double norms = 1.0;
  for (int j = 0; j < n; ++j) {
    double sq = 0.0;
    for (int i = 0; i < n; ++i) sq += entry[i][j] * entry[i][j];
    norms *= std::sqrt(sq);
  }
  // Written as a negated comparison so that NaN counts as singular too, along with a zero column
  // and an overflowing product.
  if (!(norms > 0.0) || !std::isfinite(norms)) return true;
  // A uniform scale of 0.001 gives d = 1e-6 and norms = 1e-6, hence a ratio of 1, far from
  // singular.
  const double d = affine ? entry[0][0] * entry[1][1] - entry[0][1] * entry[1][0] : det();
  return std::fabs(d) / norms <= tol.equalVector();
}

// On false, result is left untouched.
bool OdGeMatrix2d::inverse(OdGeMatrix2d& result, double tol) const {
  if (isSingular(OdGeTol(tol, tol))) return false;
  // Adjugate over determinant.
  const auto& e = entry;
  const double d = det();
  // Collected in a local because result may be this matrix, whose entries are still being read.
  OdGeMatrix2d r;
  r.entry[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
  r.entry[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
  r.entry[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
  r.entry[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
  r.entry[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
  r.entry[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
  r.entry[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
  r.entry[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
  r.entry[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
  result = r;
  return true;
}

OdGeMatrix2d OdGeMatrix2d::inverse() const {
  OdGeMatrix2d r;
  if (!inverse(r, OdGeContext::gTol.equalVector())) throw OdError(eDegenerateGeometry);
  return r;
}

OdGeMatrix2d& OdGeMatrix2d::invert() { return *this = inverse(); }

OdGeMatrix2d& OdGeMatrix2d::transposeIt() {
  // Starting j above the diagonal swaps each pair once; a full loop would swap them back.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) std::swap(entry[i][j], entry[j][i]);
  return *this;
}

OdGeMatrix2d OdGeMatrix2d::transpose() const { return OdGeMatrix2d(*this).transposeIt(); }

bool OdGeMatrix2d::isEqualTo(const OdGeMatrix2d& m, const OdGeTol& tol) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
  return true;
}

// Looks at the linear part only. The lengths are compared relative to la, and the dot product over
// la * lb is the cosine between the columns. A mirrored matrix passes, as the sign of the
// determinant is not examined.
bool OdGeMatrix2d::isUniScaledOrtho(const OdGeTol& tol) const {
  const OdGeVector2d a(entry[0][0], entry[1][0]), b(entry[0][1], entry[1][1]);
  const double la = a.length(), lb = b.length();
  if (la <= tol.equalVector() || lb <= tol.equalVector()) return false;
  return std::fabs(la - lb) <= tol.equalVector() * la && std::fabs(a.dotProduct(b)) <= tol.equalVector() * la * lb;
}

double OdGeMatrix2d::scale() const {
  const OdGeVector2d a(entry[0][0], entry[1][0]), b(entry[0][1], entry[1][1]);
  // The longer column wins, so scales of 2 along x and 3 along y give 3. Lengths carry no sign: a
  // scaling by -1 gives 1.
  return std::max(a.length(), b.length());
}
