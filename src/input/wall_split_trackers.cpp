/*
 * Previews the splitting of one wall at the cursor, or of two walls where they cross. In both
 * trackers setValue turns the cursor point into stored state and asks for a redraw, and
 * subViewportDraw shows that state without computing the hit again. The single-wall tracker keeps
 * a line entity and a live dimension and moves them; the two-wall tracker keeps wall ids and opens
 * the walls at drawing time.
 */
#include "input/wall_split_trackers.h"

#include <algorithm>

#include "elements/vh_wall_obj.h"
#include "levels/network/level_wall_records.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"

namespace {
const OdCmEntityColor kRed(255, 0, 0);

OdGePoint3d at(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }
}  // namespace

WallSplitTracker::WallSplitTracker(const OdGeLineSeg2d& centreLine, double width, double elevation,
                                   const OrientedBox2d& wallBox, OdDbDatabase* db, const OdDbObjectId& linetypeId,
                                   const OdDbObjectId& dimStyleId)
    : centreLine_(centreLine),
      elevation_(elevation),
      width_(width),
      cutLine_(OdDbLine::createObject()),
      wallBox_(wallBox),
      dimension_(createLiveDimension(db, dimStyleId)) {
  cutLine_->setDatabaseDefaults(db);
  // Set after the database defaults, which would otherwise overwrite the linetype.
  if (!linetypeId.isNull()) cutLine_->setLinetype(linetypeId);
  OdCmColor red;
  red.setRGB(255, 0, 0);
  cutLine_->setColor(red);
  const OdGePoint2d mid = centreLine_.midPoint();
  cutLine_->setStartPoint(at(mid, elevation_));
  // The tiny offset keeps the line from having zero length before the first setValue places it.
  cutLine_->setEndPoint(at(mid, elevation_) + OdGeVector3d(1e-5, 1e-5, 0.0));
  if (!dimension_.isNull()) dimension_->setElevation(elevation_);
}

void WallSplitTracker::setValue(const OdGePoint3d& point) {
  try {
    // A cursor with no foot on the centre line returns from inside the block, so nothing changes
    // and no redraw is asked for.
    OdGeVector2d d = centreLine_.endPoint() - centreLine_.startPoint();
    OdGeVector2d n(-d.y, d.x);
    if (n.isZeroLength(OdGeContext::gTol)) return;
    n.normalize(OdGeContext::gTol);
    // The foot of the cursor's perpendicular on the centre line; none beyond either end.
    OdGePoint2d x;
    const OdGeLine2d across(OdGePoint2d(point.x, point.y), n);
    if (!centreLine_.intersectWith(across, x, OdGeContext::gTol)) return;
    // For a wall 0.3 wide this is 0.25, so the cut line is 0.5 long and centred on the wall's
    // centre line.
    const double b = width_ * 0.5 + 0.1;
    cutLine_->setStartPoint(at(x + n * b, elevation_));
    cutLine_->setEndPoint(at(x - n * b, elevation_));
    const OdGeLineSeg2d axis = wallBox_.axisSegment(0);
    const OdGePoint2d faceEnd = x + n * b;
    // Measured from the cut line's end on the n side rather than from its middle; a tie goes to
    // the start.
    const bool fromStart = faceEnd.distanceTo(axis.startPoint()) <= faceEnd.distanceTo(axis.endPoint());
    anchorPoint_ = at(fromStart ? axis.startPoint() : axis.endPoint(), elevation_);
    if (dimension_.isNull()) return;
    // Shifts both measured points off the wall by twice its width, 0.6 for a width of 0.3, so the
    // dimension stays clear of the cut line while measuring the same distance along the wall.
    const OdGeVector2d v = n * (2.0 * width_);
    const OdGePoint3d cut = at(x + v, elevation_);
    const OdGePoint3d anchor = at(OdGePoint2d(anchorPoint_.x, anchorPoint_.y) + v, elevation_);
    // When the box axis runs the same way as the centre line, the first point is the one farther
    // along the wall in both cases, so the dimension keeps its direction when the anchor changes
    // ends.
    dimension_->setXLine1Point(fromStart ? cut : anchor);
    dimension_->setXLine2Point(fromStart ? anchor : cut);
    dimension_->setDimLinePoint(fromStart ? anchor : cut);
    dimension_->setElevation(elevation_);
    dimension_->setVisibility(OdDb::kVisible);
  } catch (const OdError&) {
    // The preview keeps what it showed.
  }
  invalidate();
}

void WallSplitTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  odDrawEntity(vd->geometry(), cutLine_.get());
  if (!dimension_.isNull()) drawLiveDimension(vd, *dimension_);
}

WallsSplitTracker::WallsSplitTracker(VhLevelObjManager* levelManager, double elevation)
    : levelManager_(levelManager), elevation_(elevation) {}

void WallsSplitTracker::setValue(const OdGePoint3d& point) {
  // Cleared first, so a miss hides the mark. The crossing point and wall ids keep their old values
  // then and mean something only while found_ is true.
  found_ = false;
  const OdGePoint2d p(point.x, point.y);
  if (levelManager_ != nullptr) {
    for (const LevelWallEntry& entry : levelManager_->walls()) {
      if (entry.wallId.isNull()) continue;
      for (const WallJunction& crossing : entry.junctions) {
        // The first match in list order is taken, not the nearest, and a distance of exactly
        // kReach is a miss.
        if (crossing.otherWallId.isNull() || !(crossing.point.distanceTo(p) < kReach)) continue;
        crossingPoint_ = crossing.point;
        firstWallId_ = entry.wallId;
        secondWallId_ = crossing.otherWallId;
        found_ = true;
        break;
      }
      if (found_) break;
    }
  }
  invalidate();
}

void WallsSplitTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!found_) return;
  OdDbObjectPtr a = firstWallId_.openObject(), b = secondWallId_.openObject();
  if (a.isNull() || b.isNull()) return;
  VhWallObjPtr first(a), second(b);  // another class throws
  // Half the greater width: for walls 0.3 and 0.5 wide the arms and the circle's radius are 0.25.
  const double h = 0.5 * std::max(first->width(), second->width());
  const OdGePoint3d p = at(crossingPoint_, elevation_);
  vd->subEntityTraits().setTrueColor(kRed);
  OdGiGeometry& geometry = vd->geometry();
  for (const VhWallObj* wall : {first.get(), second.get()}) {
    const OdGeLineSeg2d line = wall->getCenterLine();
    OdGeVector2d dir = line.endPoint() - line.startPoint();
    // A wall of zero length keeps a zero direction, and its arm shrinks to a point instead of
    // failing in the normalisation.
    if (!dir.isZeroLength()) dir.normalize();
    const OdGeVector3d d3(dir.x, dir.y, 0.0);
    const OdGePoint3d arm[2] = {p - d3 * h, p + d3 * h};
    geometry.polyline(2, arm);
  }
  geometry.circle(p, h, OdGeVector3d::kZAxis);
}
