#pragma once
// A spatial triangle with a cached unit normal, as the 3D tessellation and the solid toolkit
// produce them. The cache is the zero vector until normal() is first asked for.

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class Triangle3D {
public:
  Triangle3D() = default;
  Triangle3D(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) : p0(a), p1(b), p2(c) {}

  // (p1 - p0) x (p2 - p0) normalised, cached on first use; a degenerate triangle keeps a zero
  // cache and is recomputed on every call.
  OdGeVector3d normal();
  // Heron's formula; never negative.
  double area() const;
  // False for coincident vertices or collinear ones (1e-10), else area greater than 1e-10.
  bool isValid() const;

  // Ray (origin, direction) against the triangle, hit from either side; edges, vertices and an
  // origin on the triangle count as hits. Sets hit only when it answers true.
  static bool intersectRay(const Triangle3D& triangle, const OdGePoint3d& origin,
                           const OdGeVector3d& direction, OdGePoint3d& hit);

  OdGePoint3d p0;
  OdGePoint3d p1;
  OdGePoint3d p2;
  OdGeVector3d normalCache;
};
