/*
 * Looks up the free room region under each cursor point and draws it as a translucent area with an
 * outline, plus the boundary element that does not suit the room. Cursor moves only store the
 * region and mark it as changed; the next drawing flattens it into point loops and triangles and
 * reuses them while the region stays the same. The cached members are mutable because the const
 * drawing call fills them. Fill, outline and offending element are drawn in that order, all at the
 * one fixed elevation.
 */
#include "input/room_tracker.h"

#include "elements/vh_guest_obj.h"
#include "geometry/planar/oriented_box_2d.h"
#include "elements/vh_wall_obj.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdCmTransparency.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiViewportDraw.h"
#include "rooms/room_boundary.h"

namespace {
// Draw flag of filled shapes in the preview.
constexpr OdUInt32 kFillDrawFlag = 1;

// Takes only each edge's start point, so the edges must follow one another around the loop. Four
// edges give four points; drawLoop adds the closing one.
std::vector<OdGePoint2d> loopPoints(const std::vector<WallEdge>& loop) {
  std::vector<OdGePoint2d> points;
  points.reserve(loop.size());
  for (const WallEdge& e : loop) points.push_back(e.getSegment().startPoint());
  return points;
}

// The first point is repeated at the end because a polyline does not close itself: four corners
// are sent as five points. The size check also keeps front() away from an empty loop.
void drawLoop(OdGiGeometry& geometry, const std::vector<OdGePoint2d>& loop, double z) {
  if (loop.size() < 2) return;
  std::vector<OdGePoint3d> pts;
  pts.reserve(loop.size() + 1);
  for (const OdGePoint2d& p : loop) pts.emplace_back(p.x, p.y, z);
  pts.push_back(pts.front());
  geometry.polyline(static_cast<OdInt32>(pts.size()), pts.data());
}

// Tries the element as a wall first, then as an opening. An id that does not open, or an object of
// another kind, draws nothing.
void drawOffender(OdGiViewportDraw* vd, const OdDbObjectId& id, double z) {
  OdDbObjectPtr object = id.openObject();
  if (object.isNull()) return;
  OdGiGeometry& geometry = vd->geometry();
  if (VhWallObjPtr wall = VhWallObj::cast(object.get()); !wall.isNull()) {
    drawWallSymbol(geometry, vd->subEntityTraits(), wall->box(), z, OdDbObjectId(), true);
    return;
  }
  // An opening: its rectangle on the host wall, filled.
  VhGuestObjPtr guest = VhGuestObj::cast(object.get());
  if (guest.isNull()) return;
  drawGuestRectangle(geometry, guestPlacementFrame(guest->hostId(), guest->position(), guest->effectiveWidth(), 1, 0),
                     z, true);
}
}  // namespace

RoomTracker::RoomTracker(VhLevelObjManager* levelManager, bool conditioned, const OdCmEntityColor& colour,
                         double elevation)
    : levelManager_(levelManager), conditioned_(conditioned), colour_(colour), elevation_(elevation) {}

void RoomTracker::setValue(const OdGePoint3d& point) {
  cursorPoint_ = point;
  std::shared_ptr<RoomBoundary> found =
      levelManager_ != nullptr ? levelManager_->findRoomBoundaryAt(OdGePoint2d(point.x, point.y), OdGeTol())
                               : std::shared_ptr<RoomBoundary>();
  // Regions are compared by pointer, so moving within one region object keeps the cache. The flag
  // is only raised here, so several moves between two drawings cost at most one rebuild.
  if (found != region_) {
    region_ = std::move(found);
    regionChanged_ = true;
  }
  invalidate();
}

void RoomTracker::rebuildOutline() const {
  // Cleared before the null check, so nothing of the previous region remains when there is no
  // current one.
  loops_.clear();
  triangles_.clear();
  ++rebuilds_;
  regionChanged_ = false;
  if (!region_) return;
  // Must run before netRegion() is read, as the loops and triangles below are copied from its
  // result.
  region_->updatePrunedRegion();
  const Boundary::Region& net = region_->netRegion();
  loops_.push_back(loopPoints(net.loops.outer));
  for (const auto& hole : net.loops.holes) loops_.push_back(loopPoints(hole));
  for (const Triangle2D& t : net.triangles) triangles_.push_back({t.p0, t.p1, t.p2});
}

void RoomTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!region_) return;
  // Looked up at each drawing, unlike the outline, so the answer is not tied to the moment the
  // cursor entered the region.
  const OdDbObjectId offender = region_ && levelManager_ ? levelManager_->findInvalidBoundaryElement(*region_, conditioned_)
                                                         : OdDbObjectId();
  if (regionChanged_) rebuildOutline();
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  OdGiGeometry& geometry = vd->geometry();
  {
    // The block ends the saver's life before the outline is drawn, so the fill's transparency and
    // flags do not carry over to the lines.
    OdGiSubEntityTraitsSaver saved(&traits);
    traits.setTrueColor(colour_);
    traits.setTransparency(OdCmTransparency(kFillAlpha));
    traits.setFillType(kOdGiFillAlways);
    // Added to the flags already set, so the others stay in force.
    traits.setDrawFlags(traits.drawFlags() | kFillDrawFlag);
    for (const auto& t : triangles_) {
      const OdGePoint3d pts[3] = {{t[0].x, t[0].y, elevation_}, {t[1].x, t[1].y, elevation_},
                                  {t[2].x, t[2].y, elevation_}};
      geometry.polygon(3, pts);
    }
  }
  {
    OdGiSubEntityTraitsSaver saved(&traits);
    traits.setTrueColor(colour_);
    for (const auto& loop : loops_) drawLoop(geometry, loop, elevation_);
  }
  if (offender.isNull()) return;
  // Lives until the function returns and so covers the traits used inside drawOffender.
  OdGiSubEntityTraitsSaver saved(&traits);
  traits.setTrueColor(OdCmEntityColor(255, 0, 0));
  traits.setTransparency(OdCmTransparency(kOffenderAlpha));
  traits.setFillType(kOdGiFillAlways);
  traits.setDrawFlags(traits.drawFlags() | kFillDrawFlag);
  drawOffender(vd, offender, elevation_);
}
