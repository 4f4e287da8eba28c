/*
 * Places a thermal bridge preview on a wall or at a junction, and measures it from a wall end. A
 * cursor point is resolved to two wall ids and a snapped position; equal ids stand for a single
 * wall, and only then is there a dimension. A typed distance moves the position found by the last
 * cursor point, so setValue must have found a wall first. Both ways refresh the dimension from the
 * new position before asking for a redraw.
 */
#include "input/thermal_bridge_tracker.h"

#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "input/guest_tracker.h"
#include "levels/vh_level_obj_manager.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"

namespace {
// A wall's centre line in plan. The direction is a unit vector, or zero for a wall without length.
struct WallAxis {
  OdGePoint2d start, end;
  OdGeVector2d dir;
  double length = 0.0;
  double thickness = 0.0;
};

// Returns false and leaves the axis untouched when the id does not open as a wall.
bool wallAxisOf(const OdDbObjectId& wallId, WallAxis& axis) {
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId);
  if (wall.isNull()) return false;
  const OdGeLineSeg2d line = wall->getCenterLine();
  axis.start = line.startPoint();
  axis.end = line.endPoint();
  axis.length = line.length();
  // The check avoids dividing by a zero length.
  axis.dir = axis.length > 0.0 ? (axis.end - axis.start) / axis.length : OdGeVector2d();
  axis.thickness = wall->width();
  return true;
}
}  // namespace

ThermalBridgeTracker::ThermalBridgeTracker(VhLevelObjManager* levelManager, OdDbDatabase* db,
                                           const OdCmEntityColor& colour, const OdDbObjectId& dimStyleId)
    : levelManager_(levelManager), colour_(colour), dimension_(createLiveDimension(db, dimStyleId)) {}

int ThermalBridgeTracker::addDrawables(OdGsView* gsView) { return addToView(gsView, OdGsModel::kDirect) ? 1 : 0; }

void ThermalBridgeTracker::removeDrawables(OdGsView* gsView) { removeFromView(gsView); }

void ThermalBridgeTracker::setValue(const OdGePoint3d& point) {
  elevation_ = point.z;
  OdGePoint2d p(point.x, point.y);
  OdDbObjectId first, second;
  // The point goes in as the cursor and comes back as the place found, which is why a local copy
  // is passed.
  placed_ = levelManager_ != nullptr && levelManager_->findWallPairAt(p, first, second);
  if (!placed_) {
    invalidate();
    return;
  }
  firstWall_ = first;
  secondWall_ = second;
  position_ = p;  // the junction point, or the point on the wall's centre line
  // Reads the walls, position and elevation, so it has to follow their assignment.
  updateDimension();
  invalidate();
}

void ThermalBridgeTracker::updateDimension() {
  WallAxis axis;
  // The wall is opened only when both ids are equal; at a junction the dimension is simply hidden.
  dimensionVisible_ = firstWall_ == secondWall_ && wallAxisOf(firstWall_, axis);
  if (!dimensionVisible_ || dimension_.isNull()) return;
  // One thickness off the centre line, on the wall's lower side in plan (+X for a wall along Y).
  OdGeVector2d n(-axis.dir.y, axis.dir.x);
  if (!n.isZeroLength()) n.normalize();
  // A wall along +X has the normal (0, 1), which is turned to (0, -1). Along +Y it is (-1, 0), and
  // the zero y turns it to (1, 0).
  if (n.y >= 0.0) n = -n;
  const OdGeVector2d off = n * axis.thickness;
  OdGePoint2d a, b;
  // A tie goes to the start. For a wall from x = 0 to 10 with thickness 0.4 and the bridge at 3,
  // the points are (3, -0.4) and (0, -0.4), a distance of 3.
  if (position_.distanceTo(axis.start) <= position_.distanceTo(axis.end)) {
    a = position_ + off;
    b = axis.start + off;
  } else {
    a = axis.end + off;
    b = position_ + off;
  }
  dimension_->setXLine1Point(OdGePoint3d(a.x, a.y, elevation_));
  dimension_->setXLine2Point(OdGePoint3d(b.x, b.y, elevation_));
  dimension_->setDimLinePoint(OdGePoint3d(b.x, b.y, elevation_));
  dimension_->setElevation(elevation_);
}

// On a wall from x = 0 to 10, a distance of 2 gives 2 near the start and 8 near the end. The
// nearer end is judged from the current position, so the place one call leaves behind decides the
// end for the next.
void ThermalBridgeTracker::placeAtDistance(double distance) {
  if (!placed_ || firstWall_ != secondWall_) return;
  WallAxis axis;
  if (!wallAxisOf(firstWall_, axis)) return;
  const bool nearStart = position_.distanceTo(axis.start) <= position_.distanceTo(axis.end);
  const OdGePoint2d p = nearStart ? axis.start + axis.dir * distance : axis.end - axis.dir * distance;
  // Half a thickness from either end: the bridge symbol stays on the wall.
  position_ = clampOntoSegment(p, axis.start + axis.dir * (axis.thickness / 2.0), axis.dir,
                               axis.length - axis.thickness);
  updateDimension();
  invalidate();
}

void ThermalBridgeTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!placed_) return;
  vd->subEntityTraits().setTrueColor(colour_);
  OdGePoint3dArray outline;
  thermalBridgeOutline(outline, position_, firstWall_, secondWall_, elevation_);
  drawBridgeSymbol(vd->geometry(), outline, false);
  // The null check matters because the flag can be set even when no dimension could be created.
  if (dimensionVisible_ && !dimension_.isNull()) drawLiveDimension(vd, *dimension_);
}
