/*
 * Derives an edge's face, as a plane and as a moving plan line, from its two corners and its
 * angle. The results are stored, so computePlane has to run again once any of these change.
 */
#include "skeleton/edge.h"

#include <algorithm>
#include <cmath>

#include "skeleton/corner.h"

void Edge::computePlane() {
  const double ddx = end->x - start->x, ddy = end->y - start->y;
  const double len = std::sqrt(ddx * ddx + ddy * ddy);
  const double sa = std::sin(angle), ca = std::cos(angle);
  uphill = Vector3D(-ddy / len * sa, ddx / len * sa, ca);
  // faceNormal crosses the edge direction with uphill, so uphill must be set first. An edge along
  // +x gives (0, -ca, sa).
  const Vector3D n = faceNormal();
  plane = LinearForm{n.x, n.y, n.z, -(n.x * start->x + n.y * start->y + n.z * start->z)};
  dx = ddx / len;
  dy = ddy / len;
  nx = -dy;
  ny = dx;
  k = nx * start->x + ny * start->y;
  s = std::tan(angle);
  z0 = start->z;
}

Vector3D Edge::faceNormal() const {
  const double ddx = end->x - start->x, ddy = end->y - start->y;
  const double len = std::sqrt(ddx * ddx + ddy * ddy);
  const Vector3D d(ddx / len, ddy / len, 0);
  return Vector3D(d.y * uphill.z - d.z * uphill.y, d.z * uphill.x - d.x * uphill.z,
                  d.x * uphill.y - d.y * uphill.x);
}

bool Edge::isCollinear(const Edge& o) const {
  const Vector3D a(end->x - start->x, end->y - start->y, 0);
  const Vector3D b(o.end->x - o.start->x, o.end->y - o.start->y, 0);
  // Position is not compared, so parallel edges lying apart pass too.
  return angleBetween(b, a) < 0.01 && std::fabs(angle - o.angle) < 0.01;
}

void Edge::removeTouching(const Corner* c) {
  auto it = std::find(touchingCorners.begin(), touchingCorners.end(), c);
  if (it != touchingCorners.end()) touchingCorners.erase(it);
}

std::string Edge::text() const { return "[" + start->text() + "," + end->text() + "]"; }
