#pragma once
// Operations on plan triangles: drawing lists of them as one shell, the part of a segment inside
// a triangle, the common area of two triangles, and the volume above a level under a triangle.

#include <vector>

#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/triangle_3d.h"
#include "od/ge/OdGePoint2d.h"

class OdGeLineSeg2d;
class OdGiGeometry;

// The common part of a segment and a triangle.
struct SegmentClipResult {
  int kind = 0;  // 0 none, 1 a single point, 2 a segment
  OdGePoint2d first;
  OdGePoint2d second;  // for kind 2; the first point is nearer the segment's start
};

// One shell for the whole list at the elevation, every vertex coloured trueColor (a packed
// OdCmEntityColor value) with normal +Z, every edge invisible.
void buildShellFromTriangles2d(OdGiGeometry& geometry, const std::vector<Triangle2D>& triangles,
                               const double& elevation, const int& trueColor);

// Returns true when the result's kind is greater than 0.
bool clipSegmentByTriangle(SegmentClipResult& result, const OdGeLineSeg2d& segment, const Triangle2D& triangle);

// Common area of two plan triangles on a micrometre grid, tessellated. Throws OdError(eInvalidInput)
// for a coordinate outside the grid's range.
std::vector<Triangle2D> intersectTriangles2d(const Triangle2D& a, const Triangle2D& b);

// Volume between triangle and the horizontal level of base (base being triangle's projection there);
// 0 when the level lies above the triangle's lowest vertex.
double prismVolumeAbove(const Triangle3D& base, const Triangle3D& triangle);
