/*
 * Measures, prints, compares and hashes three-component values; equality allows for rounding,
 * while the hash uses exact bits.
 */
#include "skeleton/tuple_3d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "skeleton/skeleton_tolerances.h"

namespace {

bool nearlyEqual(double a, double b) {
  // The 1.0 makes the bound absolute for small values: 0 equals 1e-16.
  return std::fabs(a - b) <= kSkeletonMachineEps * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::uint64_t bits(double v) {
  // Turns -0.0 into +0.0 and leaves other numbers unchanged.
  v += 0.0;
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

}  // namespace

double Tuple3D::length() const { return std::sqrt(x * x + y * y + z * z); }

double Tuple3D::distance(const Tuple3D& o) const {
  return std::sqrt((x - o.x) * (x - o.x) + (y - o.y) * (y - o.y) + (z - o.z) * (z - o.z));
}

std::string Tuple3D::text() const {
  std::ostringstream s;
  s << "(" << x << ", " << y << ", " << z << ")";
  return s.str();
}

bool operator==(const Tuple3D& a, const Tuple3D& b) {
  return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y) && nearlyEqual(a.z, b.z) &&
         a.valid == b.valid;
}

std::size_t pointHash(const Tuple3D* p) {
  if (!p) return 0;
  // A sum ignores order: (1, 2, 3) and (3, 2, 1) collide.
  return static_cast<std::size_t>(bits(p->y) + bits(p->z) + bits(p->x));
}
