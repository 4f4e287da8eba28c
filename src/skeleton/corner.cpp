#include "skeleton/corner.h"

#include <cmath>

#include "skeleton/edge.h"
#include "skeleton/skeleton_tolerances.h"

void Corner::computeMotion() {
  const Edge& a = *prevL;
  const Edge& b = *nextL;
  const double cross = a.dx * b.dy - a.dy * b.dx;
  const double dot = a.dx * b.dx + a.dy * b.dy;
  reflex = false;
  if (std::fabs(cross) > kSkeletonParallelTol) {
    // n_a·v = s_a and n_b·v = s_b: the corner stays on both moving lines.
    const double det = a.nx * b.ny - a.ny * b.nx;
    vx = (a.s * b.ny - b.s * a.ny) / det;
    vy = (a.nx * b.s - b.nx * a.s) / det;
    motion = Motion::Moving;
    reflex = cross < 0;
    speed = std::hypot(vx, vy);
    return;
  }
  vx = vy = 0;
  if (dot < 0) {
    motion = Motion::Spike;
  } else if (std::fabs(a.angle - b.angle) <= kSkeletonSameAngleTol) {
    // One plane on both sides: the corner climbs straight up the face.
    motion = Motion::Moving;
    vx = a.nx * a.s;
    vy = a.ny * a.s;
  } else {
    motion = Motion::Horizontal;
  }
  speed = std::hypot(vx, vy);
}

Tuple3D Corner::positionAtHeight(double h) const {
  if (motion != Motion::Moving) return Tuple3D(x, y, h);
  return Tuple3D(x + vx * (h - z), y + vy * (h - z), h);
}
