/*
 * Pins the last point of one loop to each candidate point of the other, takes the walking
 * direction from the neighbouring point, then compares the whole cycle.
 */
#include "skeleton/output_face_compare.h"

#include "skeleton/skeleton_tolerances.h"

namespace {

bool near(const double* p, const double* q) {
  const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return dx * dx + dy * dy + dz * dz < kSkeletonSameFacePointTol2;
}

}  // namespace

bool isSameOutputFace(const ss_output_face& a, const ss_output_face& b) {
  if (a.pointCount != b.pointCount) return false;
  const int n = a.pointCount;
  // Two empty faces match even with null points.
  if (n <= 0) return true;
  if (!a.points || !b.points) return false;
  auto pa = [&](int i) { return a.points + 3 * i; };
  // Wraps both ways: with n = 4, index -1 gives 3 and 4 gives 0.
  auto pb = [&](int i) { return b.points + 3 * (((i % n) + n) % n); };
  for (int j = n - 1; j >= 0; --j) {
    if (!near(pa(n - 1), pb(j))) continue;
    int dir = 0;
    if (n == 1)
      dir = 1;
    else if (near(pa(n - 2), pb(j + 1)))
      dir = 1;
    else if (near(pa(n - 2), pb(j - 1)))
      dir = -1;
    if (dir == 0) continue;
    for (int i = 0; i < n; ++i)
      if (!near(pa(n - 1 - i), pb(j + dir * i))) return false;
    return true;
  }
  return false;
}
