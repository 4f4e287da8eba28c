/*
 * Keeps the live previews of a balcony being placed on a wall and of a tree being positioned in
 * step with the cursor. For the balcony, each new point or typed length is projected onto the host
 * wall's centre line and stored, and the draw call builds the outline and dimension from that
 * state. The stage value decides whether input moves the start or the end. The wall is held by id
 * and opened anew for each use, so the methods have a fallback for when it cannot be opened. The
 * tree preview passes position and drawing on to its object.
 */
#include "input/obstacle_trackers.h"

#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"

namespace {

OdGePoint2d plan(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }

OdGeVector2d unitDirection(const OdGeLineSeg2d& c) {
  const OdGeVector2d d = c.endPoint() - c.startPoint();
  const double length = d.length();
  // A wall line of zero length has no direction, so the x axis stands in and the division by zero
  // is avoided.
  return length > 0.0 ? d / length : OdGeVector2d(1.0, 0.0);
}

}  // namespace

BalconyTracker::BalconyTracker(const vhShadowBalconyData* record, VhLevelObjManager* levelManager, OdDbDatabase* db,
                               const OdCmEntityColor& colour, const OdDbObjectId& dimStyleId)
    : record_(record), levelManager_(levelManager), colour_(colour), dimension_(createLiveDimension(db, dimStyleId)) {
  if (levelManager_ != nullptr && !levelManager_->levelId().isNull()) {
    VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelManager_->levelId());
    if (!level.isNull()) elevation_ = level->elevation();
  }
  dimension_->setElevation(elevation_);
}

// Returns false and leaves both out parameters untouched if the wall cannot be opened, so callers
// must test the result before using them.
bool BalconyTracker::hostWall(OdGeLineSeg2d& centre, double& width) const {
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId);
  if (wall.isNull()) return false;
  centre = wall->getCenterLine();
  width = wall->width();
  return true;
}

void BalconyTracker::setValue(const OdGePoint3d& point) {
  const OdGePoint2d p = plan(point);
  if (stage == 0) {
    // The host is cleared first, so a point away from any wall leaves none, and drawing then stops
    // at its hostWall() test.
    wallId = OdDbObjectId();
    OdDbObjectId found;
    if (levelManager_ == nullptr || !levelManager_->findWallAt3d(point, found)) return;
    VhWallObjPtr wall = openAsOrNull<VhWallObj>(found);
    if (wall.isNull()) return;
    wallId = found;
    startPoint = atElevation(VhGeometric::_getClosestPointTo(wall->getCenterLine(), p));
    // The raw point is kept beside the projected start, because the corner test in the next stage
    // needs to know where the user really picked.
    pickPoint = point;
    invalidate();
    return;
  }
  // At a corner the start picked on one wall goes over to the other when the end is sought along
  // it and the start lies within reach of its footprint.
  const OdGePoint2d q = plan(pickPoint);
  OdDbObjectId other;
  if (levelManager_ != nullptr && levelManager_->findWallAt(p, other) && other != wallId) {
    if (VhWallObjPtr wall = openAsOrNull<VhWallObj>(other); !wall.isNull()) {
      const OdGeLineSeg2d centre = wall->getCenterLine();
      const OrientedBox2d box = OrientedBox2d::fromSegment(centre, wall->perpDir(), wall->width());
      if (VhGeometric::_pointInPolygon(box.corners(kCornerReach), q, false, OdGeContext::gTol)) {
        // The start is projected afresh from the original pick, not from its place on the first
        // wall, and the host changes with it so that start and end share one centre line.
        startPoint = atElevation(VhGeometric::_getClosestPointTo(centre, q));
        wallId = other;
      }
    }
  }
  OdGeLineSeg2d centre;
  double width = 0.0;
  if (!hostWall(centre, width)) return;
  OdGePoint2d end = VhGeometric::_getClosestPointTo(centre, p);
  const OdGePoint2d start = plan(startPoint);
  // An end on top of the start would give a balcony without length, so it is moved by kMinLength
  // along the wall, to the cursor's side. A cursor exactly square to the start counts as the
  // backward side.
  if (end.isEqualTo(start, OdGeContext::gTol)) {
    const OdGeVector2d d = unitDirection(centre);
    end = start + d * ((p - start).dotProduct(d) > 0.0 ? kMinLength : -kMinLength);
  }
  endPoint = atElevation(end);
  invalidate();
}

OdGeLineSeg2d BalconyTracker::balconySegment() const {
  OdGeLineSeg2d centre;
  double width = 0.0;
  if (!hostWall(centre, width)) return OdGeLineSeg2d(plan(startPoint), plan(startPoint));
  return OdGeLineSeg2d(VhGeometric::_getClosestPointTo(centre, plan(startPoint)), VhGeometric::_getClosestPointTo(centre, plan(endPoint)));
}

// Gives the outward direction, as a unit vector or scaled to the stored depth. For a wall running
// along (1, 0) the left side is (0, 1) and the right side (0, -1). Without a usable wall the
// vector is zero.
OdGeVector2d BalconyTracker::extrusionVector(bool unit) const {
  OdGeLineSeg2d centre;
  double width = 0.0;
  if (!hostWall(centre, width) || !(centre.length() > 0.0)) return OdGeVector2d(0.0, 0.0);
  const OdGeVector2d d = unitDirection(centre);
  const OdGeVector2d n(-d.y, d.x);
  const double length = unit ? 1.0 : (record_ != nullptr ? record_->depth : 0.0);
  // The side the stored balcony takes: its right side value, else the left of the wall.
  const bool right = record_ != nullptr && record_->side == VhShadowHostBalconyObj::kRightSide;
  return right ? -n * length : n * length;
}

void BalconyTracker::setTypedLength(double x) {
  OdGeLineSeg2d centre;
  double width = 0.0;
  if (!hostWall(centre, width)) return;
  const OdGePoint2d s = centre.startPoint(), e = centre.endPoint();
  const OdGeVector2d d = unitDirection(centre);
  const OdGePoint2d start = plan(startPoint);
  if (stage == 0) {
    // The typed value counts from the wall end nearer to the start. On a wall from (0, 0) to (10,
    // 0) with the start at (7, 0), typing 2 gives (8, 0).
    const OdGePoint2d at = start.distanceTo(s) <= start.distanceTo(e) ? s + d * x : e - d * x;
    startPoint = atElevation(VhGeometric::_getClosestPointTo(centre, at));
  } else {
    const OdGePoint2d q = VhGeometric::_getClosestPointTo(centre, plan(endPoint));
    OdGeVector2d u = q - start;
    // The length runs from the start towards the current end; if the two coincide, the wall's own
    // direction is used.
    u = u.length() > 0.0 && !q.isEqualTo(start, OdGeContext::gTol) ? u / u.length() : d;
    endPoint = atElevation(VhGeometric::_getClosestPointTo(centre, start + u * x));
  }
  invalidate();
}

void BalconyTracker::dimensionPoints(OdGePoint3d& first, OdGePoint3d& second) const {
  first = dimension_->xLine1Point();
  second = dimension_->xLine2Point();
}

void BalconyTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  vd->subEntityTraits().setTrueColor(colour_);
  OdGeLineSeg2d centre;
  double w = 0.0;
  if (!hostWall(centre, w)) return;
  const OdGePoint2d s = centre.startPoint(), e = centre.endPoint();
  const OdGeVector2d n = extrusionVector(true);
  const OdGeVector2d o = n * w;
  const OdGePoint2d start = plan(startPoint);
  OdGePoint2d x1, x2;
  if (stage == 0) {
    if (start.distanceTo(s) < start.distanceTo(e)) {
      x1 = s + o;
      x2 = start + o;
    } else {
      x1 = start + o;
      x2 = e + o;
    }
  } else {
    // Half the wall width leads from the centre line to the wall's face, where the balcony begins.
    // The outline repeats its first corner to close, and the dimension sits one wall width beyond
    // the outer edge.
    const OdGePoint2d a = start + n * (w / 2.0), b = plan(endPoint) + n * (w / 2.0);
    const OdGeVector2d depth = extrusionVector(false);
    const OdGePoint3d slab[5] = {atElevation(a), atElevation(b), atElevation(b + depth), atElevation(a + depth),
                                 atElevation(a)};
    vd->geometry().polygon(5, slab);
    x1 = a + depth + o;
    x2 = b + depth + o;
  }
  dimension_->setXLine1Point(atElevation(x1));
  dimension_->setXLine2Point(atElevation(x2));
  dimension_->setDimLinePoint(atElevation(x2));
  drawLiveDimension(vd, *dimension_);
}

void TreeTracker::setValue(const OdGePoint3d& point) {
  if (tree_.isNull()) return;
  tree_->setCenter(OdGePoint2d(point.x, point.y));
  invalidate();
}

// Without a tree it reports true, meaning that no separate drawing per viewport is wanted;
// otherwise the tree's own answer decides.
bool TreeTracker::worldDraw(OdGiWorldDraw* wd) const { return tree_.isNull() ? true : tree_->worldDraw(wd); }

void TreeTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!tree_.isNull()) tree_->viewportDraw(vd);
}
