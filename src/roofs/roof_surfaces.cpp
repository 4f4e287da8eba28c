/*
 * Places a slope's plan outline in the building by turning thickness, roof elevation and storey
 * elevation into two heights. The slope's one plane is shifted vertically to each height, so
 * bottom and top stay parallel, and the outline's corners are projected vertically onto both.
 * Areas, triangles and the plan polygon are taken from these surfaces, while the bottom-up order
 * compares lowest points and the projector works on the planes directly. Nothing is kept between
 * calls: the roof's storey is opened each time, and without one no planes exist and callers return
 * an empty result or a fallback.
 */
#include "roofs/roof_surfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "elements/vh_level_obj.h"
#include "geometry/planar/polygon_tessellator.h"
#include "od/ge/OdGeMatrix3d.h"
#include "roofs/vh_roof_base_obj.h"

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The thickness over the cosine of the angle for a sloped slope.
double thicknessOverCosine(const RoofSlope& slope, double thickness) {
  // A slope 0.2 thick at 60 degrees measures 0.2 / 0.5 = 0.4 vertically. A flat slope keeps its
  // thickness.
  if (!slope.isSloped()) return thickness;
  const double c = std::cos(radians(slope.record.slopeAngle));
  return c == 0.0 ? thickness : thickness / c;
}

// Fills both loops from the same plan corners, so equal indices lie above each other. The corners
// are walked backwards, so the lifted loops turn opposite to the plan loop. One corner that misses
// a plane, as on a vertical one, empties both loops, and no half-lifted loop gets out.
bool liftLoop(const std::vector<OdGePoint2d>& loop, const OdGePlane& bottom, const OdGePlane& top,
              std::vector<OdGePoint3d>& lower, std::vector<OdGePoint3d>& upper) {
  lower.clear();
  upper.clear();
  for (std::size_t k = loop.size(); k-- > 0;) {
    const OdGePoint3d p(loop[k].x, loop[k].y, 0.0);
    OdGePoint3d b, t;
    if (!bottom.project(p, OdGeVector3d::kZAxis, b) || !top.project(p, OdGeVector3d::kZAxis, t)) {
      lower.clear();
      upper.clear();
      return false;
    }
    lower.push_back(b);
    upper.push_back(t);
  }
  return true;
}

double triangleAreaSum(const std::vector<Triangle3D>& triangles) {
  double area = 0.0;
  for (const Triangle3D& t : triangles) area += t.area();
  return area;
}

// The lowest height at which a point of the loops meets the plane vertically.
double lowestOnPlane(const std::vector<std::vector<OdGePoint2d>>& loops, const OdGePlane& plane) {
  // Stays at the largest double when no point meets the plane, which callers treat as a very high
  // slope.
  double lowest = std::numeric_limits<double>::max();
  for (const auto& loop : loops)
    for (const OdGePoint2d& p : loop) {
      OdGePoint3d hit;
      if (plane.project(OdGePoint3d(p.x, p.y, 0.0), OdGeVector3d::kZAxis, hit)) lowest = std::min(lowest, hit.z);
    }
  return lowest;
}

// Gives 0 when the roof cannot be opened.
double lowestSurfacePoint(const RoofSlopeEntry& entry, bool absolute) {
  VhRoofBaseObjPtr roof = openRoof(entry.roofId);
  if (roof.isNull()) return 0.0;
  const SlopeSurfaces surfaces = buildSlopeSurfaces3d(*roof, entry.slope, absolute);
  double lowest = std::numeric_limits<double>::max();
  bool any = false;
  // The outer loops are enough: on a flat surface no hole inside the outline reaches lower than
  // the lowest outer corner.
  for (const auto* loop : {&surfaces.first.outer, &surfaces.second.outer})
    for (const OdGePoint3d& p : *loop) {
      lowest = std::min(lowest, p.z);
      any = true;
    }
  if (any) return lowest;
  OdDbEntityPtr level = roof->openLevel();
  const double levelElevation = level.isNull() ? 0.0 : static_cast<const VhLevelObj&>(*level).elevation();
  return roof->getElevation() + levelElevation;
}

}  // namespace

// Sub-slopes replace the slope's own thickness instead of adding to it. Those without an outline
// or excluded do not count, so the result is 0 when none qualifies, and also for a method other
// than 0 and 1.
double slopeVerticalThickness(const RoofSlope& slope, int method) {
  const auto qualifying = [](const RoofSlope& sub) { return sub.hasOutline() && !sub.isExcluded(); };
  if (method == 0) {
    if (slope.subSlopes.empty()) return slope.getVerticalThickness();
    double t = 0.0;
    for (const RoofSlope& sub : slope.subSlopes)
      if (qualifying(sub)) t = std::max(t, sub.getVerticalThickness());
    return t;
  }
  if (method == 1) {
    double t = slope.record.thickness;
    if (!slope.subSlopes.empty()) {
      t = 0.0;
      for (const RoofSlope& sub : slope.subSlopes)
        if (qualifying(sub)) t = std::max(t, sub.record.thickness);
    }
    // The slope's own angle serves for all sub-slopes, as they lie in its plane. Thicknesses of
    // 0.2 and 0.3 at 60 degrees give 0.3 / 0.5 = 0.6.
    return thicknessOverCosine(slope, t);
  }
  return 0.0;
}

bool getSurfaceElevations(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute, double& bottom,
                          double& top) {
  OdDbEntityPtr levelEntity = roof.openLevel();
  if (levelEntity.isNull()) return false;
  const auto& level = static_cast<const VhLevelObj&>(*levelEntity);
  const double t = slopeVerticalThickness(slope, roofSlopeWidthMethodOf(roof.database()));
  const double v = absolute ? level.getAbsoluteElevation() : level.elevation();
  const double r = roof.getElevation() + v;
  // With r = 3 and t = 0.4, mode 0 gives 2.6 and 3, mode 1 gives 3 and 3.4, and other modes put
  // both surfaces at 3.
  switch (roof.elevationMeasureMode()) {
    case 0: bottom = r - t; top = r; break;
    case 1: bottom = r; top = r + t; break;
    default: bottom = top = r; break;
  }
  return true;
}

// The shift runs along Z and not along the plane's normal, which is why the elevations have to be
// built from the vertical thickness.
bool getSlopeSurfacePlanes(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute, OdGePlane& bottom,
                           OdGePlane& top) {
  double b = 0.0, t = 0.0;
  if (!getSurfaceElevations(roof, slope, absolute, b, t)) return false;
  const OdGePlane plane = slope.getPlane(false);
  bottom = plane;
  top = plane;
  OdGeMatrix3d m;
  // The matrix is reused: this shift is applied before the next line overwrites it.
  bottom.transformBy(m.setToTranslation(OdGeVector3d(0.0, 0.0, b)));
  top.transformBy(m.setToTranslation(OdGeVector3d(0.0, 0.0, t)));
  return true;
}

// Takes the plane's height at the point off the stored elevation and, in mode 0, adds the vertical
// thickness. For 3 stored, 0.4 thickness and a plane height of 1.5 the result is 1.9. Heights
// below zero count as zero, and without a slope at the point the stored value comes back
// unchanged.
double roofElevationAtReferencePoint(const VhRoofBaseObj& roof, const OdGePoint2d& point, double stored) {
  const RoofSlope* slope = findSlopeAtPoint(point, roof.slopes(), false, OdGeContext::gTol);
  if (!slope) return stored;
  double a = 0.0;
  if (roof.elevationMeasureMode() == 0) {
    const int method = roofSlopeWidthMethodOf(roof.database());
    if (method == 0) a = slope->getVerticalThickness();
    else if (method == 1) a = thicknessOverCosine(*slope, slope->record.thickness);
  }
  OdGePoint3d hit;
  if (!slope->getPlane(false).project(OdGePoint3d(point.x, point.y, 0.0), OdGeVector3d::kZAxis, hit)) return stored;
  return stored + a - std::max(hit.z, 0.0);
}

SlopeSurfaces buildSlopeSurfaces3d(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute) {
  SlopeSurfaces result;
  if (slope.outline.outer.empty() || slope.isExcluded()) return result;
  OdGePlane bottom, top;
  if (!getSlopeSurfacePlanes(roof, slope, absolute, bottom, top)) return result;
  std::vector<OdGePoint3d> lower, upper;
  if (!liftLoop(slope.outline.outer, bottom, top, lower, upper)) return result;
  result.first.setOuterLoop(lower);
  result.second.setOuterLoop(upper);
  // A hole that cannot be lifted is left out of both surfaces, so their holes keep matching one to
  // one.
  for (const auto& hole : slope.outline.holes)
    if (liftLoop(hole, bottom, top, lower, upper)) {
      result.first.addHole(lower);
      result.second.addHole(upper);
    }
  return result;
}

SlopeSurfaces buildSlopeSurfaces3d(const OdDbObjectId& roofId, const RoofSlope& slope, bool absolute) {
  VhRoofBaseObjPtr roof = openRoof(roofId);
  return roof.isNull() ? SlopeSurfaces() : buildSlopeSurfaces3d(*roof, slope, absolute);
}

std::pair<std::vector<Triangle3D>, std::vector<Triangle3D>> triangulateSlopeSurfaces3d(const OdDbObjectId& roofId,
                                                                                       const RoofSlope& slope) {
  const SlopeSurfaces s = buildSlopeSurfaces3d(roofId, slope, false);
  return {triangulateHoledPolygon3d(s.first), triangulateHoledPolygon3d(s.second)};
}

double slopeTopArea(const VhRoofBaseObj& roof, const RoofSlope& slope) {
  HoledPolygon<OdGePoint3d> top = buildSlopeSurfaces3d(roof, slope, false).second;
  if (top.outer.empty()) return 0.0;
  // About the surface's own first point: drawing coordinates are large.
  const OdGeVector3d shift = top.outer.front().asVector();
  // The shift is a copy, so it holds its value while the first point itself moves to the origin.
  // Holes move by the same amount and stay in their place.
  for (OdGePoint3d& p : top.outer) p -= shift;
  for (auto& hole : top.holes)
    for (OdGePoint3d& p : hole) p -= shift;
  return triangleAreaSum(triangulateHoledPolygon3d(top));
}

// Empty whenever the surfaces are, so an excluded slope or a roof without a storey has no plan
// polygon here.
HoledPolygon<OdGePoint2d> getSlopeTopPolygonXY(const OdDbObjectId& roofId, const RoofSlope& slope) {
  return projectHoledPolygonToXY(buildSlopeSurfaces3d(roofId, slope, false).second);
}

std::vector<Triangle2D> triangulateSlopeTopXY(const OdDbObjectId& roofId, const RoofSlope& slope) {
  const HoledPolygon<OdGePoint2d> top = getSlopeTopPolygonXY(roofId, slope);
  if (top.outer.empty()) return {};
  // The outer loop goes first, followed by the holes.
  std::vector<std::vector<OdGePoint2d>> loops{top.outer};
  for (const auto& hole : top.holes) loops.push_back(hole);
  return tessellate2d(loops);
}

double slopeEntryReferenceHeight(const RoofSlopeEntry& entry, bool absolute) {
  if (entry.loops.empty()) return lowestSurfacePoint(entry, absolute);
  VhRoofBaseObjPtr roof = openRoof(entry.roofId);
  OdGePlane bottom, top;
  if (roof.isNull() || !getSlopeSurfacePlanes(*roof, entry.slope, false, bottom, top))
    return std::numeric_limits<double>::max();
  return lowestOnPlane(entry.loops, bottom);
}

// The comparison is strict, so of two entries at the same height neither is below the other. When
// b has loops but its planes cannot be had, a counts as below it.
bool isSlopeBelow(const RoofSlopeEntry& a, const RoofSlopeEntry& b, bool absolute) {
  const double ha = slopeEntryReferenceHeight(a, absolute);
  if (!b.loops.empty()) {
    VhRoofBaseObjPtr roof = openRoof(b.roofId);
    OdGePlane bottom, top;
    if (roof.isNull() || !getSlopeSurfacePlanes(*roof, b.slope, false, bottom, top)) return true;
    return lowestOnPlane(b.loops, bottom) > ha;
  }
  return ha < lowestSurfacePoint(b, absolute);
}

bool SlopeSurfaceProjector::project(const OdGePoint2d& point, OdGePoint3d& topPoint, OdGePoint3d& bottomPoint) const {
  // A placeholder for the shared overload, which does not read the pane when withPane is false.
  OdGePoint3d pane;
  return project(point, OdGePlane(), pane, topPoint, bottomPoint, false);
}

bool SlopeSurfaceProjector::project(const OdGePoint2d& point, const OdGePlane& pane, OdGePoint3d& panePoint,
                                    OdGePoint3d& topPoint, OdGePoint3d& bottomPoint) const {
  return project(point, pane, panePoint, topPoint, bottomPoint, true);
}

// Meets the first surface vertically from the plan point, then goes on from there to the second
// surface and the pane. A failed step returns at once, so on false the points found before it are
// already written.
bool SlopeSurfaceProjector::project(const OdGePoint2d& point, const OdGePlane& pane, OdGePoint3d& panePoint,
                                    OdGePoint3d& topPoint, OdGePoint3d& bottomPoint, bool withPane) const {
  // The two planes are parallel when slopeSurfaceProjector has set them, so the bottom's normal is
  // also perpendicular to the top. With method 1 on a sloped plane, the second point is therefore
  // not above or below the plan point.
  const OdGeVector3d along = widthMethod == 0 ? OdGeVector3d::kZAxis : bottom.normal();
  const OdGePoint3d plan(point.x, point.y, 0.0);
  const OdGePlane& first = elevationMeasureMode != 0 ? bottom : top;
  const OdGePlane& second = elevationMeasureMode != 0 ? top : bottom;
  // References to the caller's outputs, so one sequence serves both orders and each result still
  // lands in the right argument.
  OdGePoint3d& firstPoint = elevationMeasureMode != 0 ? bottomPoint : topPoint;
  OdGePoint3d& secondPoint = elevationMeasureMode != 0 ? topPoint : bottomPoint;
  if (!first.project(plan, OdGeVector3d::kZAxis, firstPoint)) return false;
  if (!second.project(firstPoint, along, secondPoint)) return false;
  return !withPane || pane.project(firstPoint, along, panePoint);
}

// Mode and width method are read from the same roof and drawing that positioned the planes;
// project must use the same values or its points would not fit them. On false the projector is
// left as it was.
bool slopeSurfaceProjector(const VhRoofBaseObj& roof, const RoofSlope& slope, bool absolute,
                           SlopeSurfaceProjector& projector) {
  if (!getSlopeSurfacePlanes(roof, slope, absolute, projector.bottom, projector.top)) return false;
  projector.elevationMeasureMode = roof.elevationMeasureMode();
  projector.widthMethod = roofSlopeWidthMethodOf(roof.database());
  return true;
}
