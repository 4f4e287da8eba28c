#pragma once
// A slope placed in the building: the elevations of its bottom and top surfaces (the roof's
// elevation and mode, the storey's elevation and the drawing's slope width method decide them),
// the two surface planes, the elevation of a roof at its reference point, the two 3D surfaces
// with holes and their triangulations, and the bottom-up order of slopes.
//
// Each takes the roof open or by id; by id, an id that is no roof gives the empty result.

#include <utility>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/triangle_3d.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePlane.h"
#include "roofs/roof_slope.h"

class VhRoofBaseObj;

using SlopeSurfaces = std::pair<HoledPolygon<OdGePoint3d>, HoledPolygon<OdGePoint3d>>;  // bottom, top

// The thickness of the slope measured vertically for the width method (0: from its plane, 1:
// thickness over the cosine of its angle); with sub-slopes the largest of theirs.
double slopeVerticalThickness(const RoofSlope& slope, int widthMethod);
// False, the outputs untouched, without a storey.
bool getSurfaceElevations(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute, double& bottom,
                          double& top);
bool getSlopeSurfacePlanes(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute, OdGePlane& bottom,
                           OdGePlane& top);
// The elevation a roof takes so that the stored elevation is met at the plan point.
double roofElevationAtReferencePoint(const VhRoofBaseObj& roof, const OdGePoint2d& point, double stored);
// Empty for an empty or excluded slope, or a loop that cannot be lifted.
SlopeSurfaces buildSlopeSurfaces3d(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute);
SlopeSurfaces buildSlopeSurfaces3d(const OdDbObjectId& roofId, const RoofSlope& slope, bool absolute);
std::pair<std::vector<Triangle3D>, std::vector<Triangle3D>> triangulateSlopeSurfaces3d(const OdDbObjectId& roofId,
                                                                                       const RoofSlope& slope);
// The sum of the top surface's triangle areas, triangulated about a point of its own.
double slopeTopArea(const VhRoofBaseObj& roof, const RoofSlope& slope);
HoledPolygon<OdGePoint2d> getSlopeTopPolygonXY(const OdDbObjectId& roofId, const RoofSlope& slope);
std::vector<Triangle2D> triangulateSlopeTopXY(const OdDbObjectId& roofId, const RoofSlope& slope);

// A slope of a roof with the plan loops of it that matter to the caller (may be none).
struct RoofSlopeEntry {
  OdDbObjectId roofId;
  OdUInt64 tag = 0;
  RoofSlope slope;
  std::vector<std::vector<OdGePoint2d>> loops;
};
// Whether a lies below b.
bool isSlopeBelow(const RoofSlopeEntry& a, const RoofSlopeEntry& b, bool absolute);
// The height isSlopeBelow compares an entry by: the lowest point of its loops on its bottom plane
// (the largest double when none projects or the roof is gone), or without loops the lowest point
// of its two surfaces (the roof and storey elevation when they are empty).
double slopeEntryReferenceHeight(const RoofSlopeEntry& entry, bool absolute);

// Lifts plan points onto a slope's two surface planes. The line between the surfaces runs along
// Z for width method 0 and along the bottom plane's unit normal for method 1; the roof's
// elevation mode says which surface the vertical through the plan point meets first: the bottom
// one unless the mode is 0 (the slopes' tops at the elevation). With a pane plane the same line
// also gives the point where it crosses the pane.
struct SlopeSurfaceProjector {
  OdGePlane top;
  OdGePlane bottom;
  int elevationMeasureMode = 1;
  int widthMethod = 1;
  // False when a projection line runs parallel to a plane it must meet.
  bool project(const OdGePoint2d& point, OdGePoint3d& topPoint, OdGePoint3d& bottomPoint) const;
  bool project(const OdGePoint2d& point, const OdGePlane& pane, OdGePoint3d& panePoint, OdGePoint3d& topPoint,
               OdGePoint3d& bottomPoint) const;

private:
  bool project(const OdGePoint2d& point, const OdGePlane& pane, OdGePoint3d& panePoint, OdGePoint3d& topPoint,
               OdGePoint3d& bottomPoint, bool withPane) const;
};
// The projector of the slope's surfaces on the roof; false without a storey.
bool slopeSurfaceProjector(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute,
                           SlopeSurfaceProjector& projector);
