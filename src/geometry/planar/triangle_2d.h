#pragma once
// A plan-view triangle: the unit in which tessellated regions are measured, tested and drawn.
// The vertex order is kept as given; nothing enforces an orientation.

#include <vector>

#include "od/ge/OdGePoint2d.h"

class OdGiGeometry;

class Triangle2D {
public:
  Triangle2D() = default;
  Triangle2D(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& c) : p0(a), p1(b), p2(c) {}
  virtual ~Triangle2D() = default;

  Triangle2D(const Triangle2D&) = default;
  Triangle2D& operator=(const Triangle2D&) = default;
  Triangle2D(Triangle2D&&) = default;
  Triangle2D& operator=(Triangle2D&&) = default;

  // Heron's formula; never negative, whatever the vertex order.
  double area() const;
  // Sign test on the three edges: for a counter-clockwise triangle points on its edges count as
  // contained, for a clockwise one they do not.
  bool contains(const OdGePoint2d& q) const;
  // Meeting point of two medians; the vertex mean for a degenerate triangle.
  OdGePoint2d centroid() const;
  // One shell face of the three vertices lifted to the elevation.
  void drawAsShell(OdGiGeometry& geometry, const double& elevation, const bool& edgesVisible) const;

  OdGePoint2d p0;
  OdGePoint2d p1;
  OdGePoint2d p2;
};

// Whether one of the triangles of a partition (the tessellation of a region) contains the point.
// A point on an edge two triangles share belongs to one of them even when rounding puts it a hair
// outside both: failing the exact test, a triangle holds a point that lies no further outside it
// than the rounding of the point's coordinates.
bool trianglesHoldPoint(const std::vector<Triangle2D>& triangles, const OdGePoint2d& q);
