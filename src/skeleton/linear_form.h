// Planes of the skeleton's faces, the line two of them share and the point three of them share.
#pragma once

#include "skeleton/tuple_3d.h"

struct Line3D {
  Point3D origin;
  Vector3D direction;  // zero for parallel planes
};

// The plane A·x + B·y + C·z + D = 0; (A, B, C) is its normal, not necessarily of unit length.
struct LinearForm {
  double A = 0, B = 0, C = 0, D = 0;

  // The line on both planes; origin and direction zero when the planes are parallel.
  Line3D meetLine(const LinearForm& other) const;
  // The point on all three planes. Throws std::runtime_error "Matrix is singular" when the
  // system has no single solution; a result with valid false marks a rank-deficient system.
  Tuple3D meetPoint(const LinearForm& q, const LinearForm& r) const;
  // Signed distance of p along the unit normal; throws "I'm not a plane!" for a zero normal.
  double signedDistance(const Tuple3D& p) const;
};

// Angle between two vectors in [0, pi]; NaN when either is zero.
double angleBetween(const Tuple3D& a, const Tuple3D& b);
