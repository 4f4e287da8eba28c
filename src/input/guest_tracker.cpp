/*
 * Follows the cursor while a door, window or similar guest is being placed in a wall, and draws
 * its live symbol and dimension. setValue finds the wall under the cursor and clamps the guest's
 * centre onto the wall's centre line; placeAtDistance then moves it to a typed distance, and does
 * nothing unless setValue has found a fitting place. Drawing works from the same stored wall and
 * position, and shows the guest in red while it does not fit.
 */
#include "input/guest_tracker.h"

#include <cstdio>

#include "elements/structure_queries.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "structures/vh_str_trasp.h"
#include "win/WinDebugOutput.h"

namespace {
// The transparent structure of a window (kind 6 in the catalogue), null when the drawing has none.
const VhStrTrasp* windowStructure(const OdDbDatabase* db, std::int32_t number) {
  return dynamic_cast<const VhStrTrasp*>(findThermStructure(db, number, GuestTracker::kWindow));
}
}  // namespace

// Projects the point onto the segment and stops at its ends; dir must have unit length. From (0,0)
// along (1,0) with length 4, the point (3,2) gives t = 0.75 and lands on (3,0), while (-1,2) lands
// on the start. A length that is zero, negative or NaN returns the point unchanged.
OdGePoint2d clampOntoSegment(const OdGePoint2d& point, const OdGePoint2d& start, const OdGeVector2d& dir,
                             double length) {
  if (!(length > 0.0)) return point;
  const double t = (point - start).dotProduct(dir) / length;
  if (t < 0.0) return start;
  if (t > 1.0) return start + dir * length;
  return start + dir * (t * length);
}

GuestTracker::GuestTracker(VhLevelObjManager* levelManager, double elevation, double w, const OdCmEntityColor& colour,
                           std::int32_t guestKind, std::int32_t structure)
    : width(w),
      structureNumber(structure),
      levelManager_(levelManager),
      elevation_(elevation),
      colour_(colour),
      guestKind_(guestKind) {}

bool GuestTracker::wallAxis(WallAxis& axis) const {
  if (hostWall_.isNull()) return false;
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(hostWall_);
  if (wall.isNull()) return false;
  axis.line = wall->getCenterLine();
  axis.length = axis.line.length();
  // A wall of zero length gets a zero direction instead of a division by zero, and the method
  // still returns true, so callers must cope with that direction.
  axis.dir = axis.length > 0.0 ? (axis.line.endPoint() - axis.line.startPoint()) / axis.length : OdGeVector2d();
  axis.thickness = wall->width();
  return true;
}

// The width the guest takes up along the wall. Only windows differ from the plain width, and only
// when their structure is found in the wall's database.
double GuestTracker::effectiveWidth() const {
  if (guestKind_ != kWindow || hostWall_.isNull()) return width;
  OdDbObjectPtr wall = hostWall_.openObject();
  const VhStrTrasp* structure = wall.isNull() ? nullptr : windowStructure(wall->database(), structureNumber);
  return structure != nullptr ? structure->scaledWidth(width) : width;
}

// Converts between the reference point and the guest's centre: sign 1 goes from reference to
// centre, -1 goes back. With width 2 and code 1, a reference at 3 along the wall gives a centre at
// 4, and -1 turns 4 into 3 again. Other codes mean the point is the centre already.
OdGePoint2d GuestTracker::shiftByReference(const OdGePoint2d& p, const OdGeVector2d& dir, double sign) const {
  // Codes 1 and 4 refer to the edge toward the line's start, 2 and 3 to the edge toward its end.
  if (referenceCode == 1 || referenceCode == 4) return p + dir * (sign * width / 2.0);
  if (referenceCode == 2 || referenceCode == 3) return p - dir * (sign * width / 2.0);
  return p;
}

void GuestTracker::setValue(const OdGePoint3d& point) {
  placed_ = false;
  hostWall_ = OdDbObjectId();
  if (levelManager_ == nullptr || !levelManager_->findWallAt3d(point, hostWall_)) {
    // Cleared again because the search writes into hostWall_ directly and may have left something
    // there. With a null wall, frame fails and nothing is drawn.
    hostWall_ = OdDbObjectId();
    invalidate();
    return;
  }
  WallAxis axis;
  if (!wallAxis(axis)) {
    invalidate();
    return;
  }
  const double b = effectiveWidth();
  const OdGePoint2d p = shiftByReference(OdGePoint2d(point.x, point.y), axis.dir, 1.0);
  // The centre may move from b/2 to length - b/2, so that the guest stays inside the wall: with
  // length 5 and b = 1 that is 0.5 to 4.5, and a centre at 0.2 moves to 0.5. In a wall that is too
  // short the centre still follows the line, but placed_ stays false.
  if (axis.length - b > 0.0) {
    position_ = clampOntoSegment(p, axis.line.startPoint() + axis.dir * (b / 2.0), axis.dir, axis.length - b);
    placed_ = true;
  } else {
    position_ = clampOntoSegment(p, axis.line.startPoint(), axis.dir, axis.length);
  }
  invalidate();
}

void GuestTracker::placeAtDistance(double distance) {
  if (!placed_) return;
  WallAxis axis;
  if (!wallAxis(axis)) return;
  const double b = effectiveWidth();
  const OdGePoint2d start = axis.line.startPoint(), end = axis.line.endPoint();
  // The distance counts from the wall end nearer to the present position, the start on a tie, and
  // runs to the reference edge. With length 5, width 1 and code 1, a distance of 1 from the start
  // puts the centre at 1.5; a distance of 10 is clamped to 4.5.
  const bool nearStart = position_.distanceTo(start) <= position_.distanceTo(end);
  OdGePoint2d p = nearStart ? start + axis.dir * distance : end - axis.dir * distance;
  p = shiftByReference(p, axis.dir, 1.0);
  const double allowed = axis.length - b;
  if (allowed > 0.0) p = clampOntoSegment(p, start + axis.dir * (b / 2.0), axis.dir, allowed);
  position_ = p;
  invalidate();
}

bool GuestTracker::frame(OrientedBox2d& box) const {
  if (hostWall_.isNull()) return false;
  box = guestPlacementFrame(hostWall_, position_, width, static_cast<OdUInt8>(sideFlag),
                            static_cast<OdUInt8>(referenceCode));
  return true;
}

bool GuestTracker::dimensionPoints(OdGePoint3d& xLine1, OdGePoint3d& xLine2) const {
  WallAxis axis;
  if (!wallAxis(axis)) return false;
  // One wall thickness off the centre line, on the wall's lower side in plan (+X for a wall
  // along Y).
  OdGeVector2d n(-axis.dir.y, axis.dir.x);
  // A zero-length wall gives a zero vector here, which must not be normalized.
  if (!n.isZeroLength()) n.normalize();
  if (n.y >= 0.0) n = -n;
  const OdGeVector2d off = n * axis.thickness;
  // Goes back from the centre to the reference edge, so the dimension shows the distance that
  // placeAtDistance accepts.
  const OdGePoint2d r = shiftByReference(position_, axis.dir, -1.0);
  const OdGePoint2d start = axis.line.startPoint(), end = axis.line.endPoint();
  OdGePoint2d a, b;
  if (r.distanceTo(start) <= r.distanceTo(end)) {
    a = r + off;
    b = start + off;
  } else {
    a = end + off;
    b = r + off;
  }
  xLine1.set(a.x, a.y, elevation_);
  xLine2.set(b.x, b.y, elevation_);
  return true;
}

const OdCmEntityColor& GuestTracker::drawColour() const {
  static const OdCmEntityColor kRed(255, 0, 0);
  // The method returns a reference, so the red has to be a static that outlives the call.
  return placed_ ? colour_ : kRed;
}

void GuestTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  OrientedBox2d box;
  if (!frame(box)) return;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setTrueColor(drawColour());
  OdGiGeometry& geometry = vd->geometry();
  switch (guestKind_) {
    case kDoor:
      drawDoorSymbol(geometry, box, elevation_, false);
      break;
    case kWindow: {
      OdDbObjectPtr wall = hostWall_.openObject();
      const OdDbDatabase* db = wall.isNull() ? nullptr : wall->database();
      // Stays a null id when the drawing has no such linetype, and is passed on like that.
      OdDbObjectId dashed;
      if (db != nullptr) {
        OdDbSymbolTablePtr table = openAsOrNull<OdDbSymbolTable>(db->getLinetypeTableId());
        if (!table.isNull()) dashed = table->getAt(OdString(u"VhSmallDashedLine"));
      }
      drawWindowSymbol(geometry, traits, box, elevation_, windowStructure(db, structureNumber), dashed, false);
      break;
    }
    case kSmallElement:
      drawSmallElemSymbol(geometry, box, elevation_);
      break;
    case kOpaqueModule:
      drawOpaqueModSymbol(geometry, box, elevation_, false);
      break;
    case kSlit: {
      OdDbEntityPtr wall = openAsOrNull<OdDbEntity>(hostWall_);
      drawSlitSymbol(wall.get(), geometry, box, elevation_, false);
      break;
    }
    default: {
      // An unknown kind draws no symbol and writes a debug line, but the dimension below is still
      // drawn.
      char line[64];
      std::snprintf(line, sizeof line, "Entity guest di tipo non gestito %d !\n", guestKind_);
      OutputDebugStringW(OdString(line).c_str());
      break;
    }
  }
  if (dimension_.isNull()) return;
  OdGePoint3d x1, x2;
  if (!dimensionPoints(x1, x2)) return;
  dimension_->setXLine1Point(x1);
  dimension_->setXLine2Point(x2);
  // Both extension points already lie on the offset line, so either of them fixes where the
  // dimension line runs.
  dimension_->setDimLinePoint(x2);
  dimension_->setElevation(elevation_);
  drawLiveDimension(vd, *dimension_);
}
