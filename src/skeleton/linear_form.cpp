/*
 * Intersects planes by solving 3x3 linear systems: two planes and a row along their common
 * direction give a line, three planes give a point. Both go through one elimination, whose
 * determinant meetPoint uses to reject singular systems. Distances and angles are computed
 * directly, and no state is shared.
 */
#include "skeleton/linear_form.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "skeleton/skeleton_tolerances.h"

namespace {

struct Solve3 {
  double det = 0;
  double x[3] = {0, 0, 0};
};

// Gaussian elimination with partial pivoting; det is the system's determinant.
Solve3 solve3(double m[3][3], double rhs[3]) {
  Solve3 out;
  double a[3][4];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) a[i][j] = m[i][j];
    a[i][3] = rhs[i];
  }
  double det = 1;
  for (int col = 0; col < 3; ++col) {
    int piv = col;
    for (int r = col + 1; r < 3; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
    if (piv != col) {
      for (int j = 0; j < 4; ++j) std::swap(a[piv][j], a[col][j]);
      det = -det;
    }
    det *= a[col][col];
    // Only an exactly zero pivot stops here, leaving x at zeros; a nearly singular system is still
    // solved, so judging det is up to the caller.
    if (a[col][col] == 0) {
      out.det = 0;
      return out;
    }
    for (int r = col + 1; r < 3; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int j = col; j < 4; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 2; i >= 0; --i) {
    double s = a[i][3];
    for (int j = i + 1; j < 3; ++j) s -= a[i][j] * out.x[j];
    out.x[i] = s / a[i][i];
  }
  out.det = det;
  return out;
}

double rowNorm(const LinearForm& p) { return std::sqrt(p.A * p.A + p.B * p.B + p.C * p.C); }

}  // namespace

Line3D LinearForm::meetLine(const LinearForm& q) const {
  const double lu = rowNorm(*this), lw = rowNorm(q);
  const Vector3D u(A / lu, B / lu, C / lu), w(q.A / lw, q.B / lw, q.C / lw);
  const Vector3D dir(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
  Line3D line;
  // From unit normals, dir's length is the sine of the angle between the planes, whatever the
  // normals' lengths. The negated comparison also catches the NaN that a zero normal gives.
  if (!(dir.length() > kSkeletonMachineEps)) return line;
  // The third row demands dir · x = 0, which picks the line's point nearest the origin.
  double m[3][3] = {{A, B, C}, {q.A, q.B, q.C}, {dir.x, dir.y, dir.z}};
  double rhs[3] = {-D, -q.D, 0};
  const Solve3 s = solve3(m, rhs);
  line.origin = Point3D(s.x[0], s.x[1], s.x[2]);
  line.direction = dir;
  return line;
}

Tuple3D LinearForm::meetPoint(const LinearForm& q, const LinearForm& r) const {
  double m[3][3] = {{A, B, C}, {q.A, q.B, q.C}, {r.A, r.B, r.C}};
  double rhs[3] = {-D, -q.D, -r.D};
  const Solve3 s = solve3(m, rhs);
  // Scale-free singularity test: the determinant against the product of the row lengths, so that
  // planes given with long or short normals are judged alike.
  const double scale = rowNorm(*this) * rowNorm(q) * rowNorm(r);
  if (!(std::fabs(s.det) > kSkeletonMachineEps * std::max(1.0, scale) * 16))
    throw std::runtime_error("Matrix is singular");
  return Tuple3D(s.x[0], s.x[1], s.x[2], true);
}

double LinearForm::signedDistance(const Tuple3D& p) const {
  const double m = rowNorm(*this);
  if (!(m > kSkeletonMachineEps)) throw std::runtime_error("I'm not a plane!");
  // For 2z - 4 = 0 and a point at z = 5: (10 - 4) / 2 = 3.
  return (A * p.x + B * p.y + C * p.z + D) / m;
}

double angleBetween(const Tuple3D& a, const Tuple3D& b) {
  const double la = a.length(), lb = b.length();
  double k = (a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb);
  if (std::isnan(k)) return std::nan("");
  // Rounding can push k just past 1 for parallel vectors, where acos would return NaN.
  k = std::clamp(k, -1.0, 1.0);
  return std::acos(k);
}
