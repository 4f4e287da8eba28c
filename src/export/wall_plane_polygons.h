#pragma once
// Polygons of a wall's vertical faces in the wall's own plane coordinates: u along its centre
// line from its start, v up from the storey's elevation. Small numbers however far the drawing
// lies, so that the overlap of an opening with a side face keeps its digits.

#include <cstdint>
#include <vector>

#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"

class VhWallObj;
struct NamedFaceSet;

class WallPlane {
public:
  WallPlane(const VhWallObj& wall, double elevation);
  std::vector<OdGePoint2d> project(const std::vector<OdGePoint3d>& points) const;

private:
  OdGePoint2d origin_;
  OdGeVector2d along_;
  double elevation_;
};

// The area of a planar 3D loop (first point not repeated), taken about its own first point.
double loopArea3d(const std::vector<OdGePoint3d>& loop);
// The area both loops cover. clip must be convex (an opening's outline); subject may be any
// simple loop. Either orientation.
double overlapArea(const std::vector<OdGePoint2d>& subject, const std::vector<OdGePoint2d>& clip);
// The length of the closed loop's edges that lies inside (or on) the polygon.
double lengthInside(const std::vector<OdGePoint2d>& loop, const std::vector<OdGePoint2d>& polygon);

// A face's extent along a wall: the plan point of its first point and the smallest and largest
// parameters of its points from there along the unit direction.
struct SpanAlong {
  OdGePoint2d base;
  double low = 0.0;
  double high = 0.0;
};
SpanAlong spanAlong(const std::vector<OdGePoint3d>& outline, const OdGeVector2d& along);
// The plan segments of the faces' extents along the wall's centre line (faces without points
// left out): where the side's guests may lie.
std::vector<OdGeLineSeg2d> sideEdgeSegments(const VhWallObj& wall, const std::vector<std::vector<OdGePoint3d>>& outlines);

// The summed area of a set's faces.
double faceSetArea(const NamedFaceSet& set);
