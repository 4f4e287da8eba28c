// The elements a wall carries, found and re-placed after the wall changed: its openings (also
// those of other storeys that pass through it), its thermal bridges and its host balconies.
#include <algorithm>

#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_level_obstacle.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ge/OdGeLine2d.h"

namespace {

// The other storeys of the drawing, lowest first (equal elevations by handle). A building
// document lists its storeys (kept in step with model space, undo included): asked for each side
// of each wall of a whole-building export, a walk over model space would open every entity of
// the drawing each time, and from the pool's threads at once.
std::vector<std::pair<OdDbObjectId, double>> otherLevels(OdDbDatabase* db, const OdDbObjectId& own) {
  std::vector<std::pair<OdDbObjectId, double>> out;
  if (!db) return out;
  // Both branches below pass their ids through here, so the wall's own storey drops out and so
  // does anything that is not a storey, such as the other entities met in model space.
  const auto take = [&](const OdDbObjectId& id) {
    if (id == own) return;
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    VhLevelObjPtr level = VhLevelObj::cast(object.get());
    if (!level.isNull()) out.emplace_back(id, level->elevation());
  };
  if (VhLevelsHost* host = levelsHostOf(db)) {
    for (const OdDbObjectId& id : host->levelsManager().levels()) take(id);
  } else {
    OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForRead);
    if (space.isNull()) return out;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) take(it->objectId());
  }
  // This order carries through to getWallGuests, which appends the guests storey by storey. The
  // handle settles equal elevations, so the result does not hang on the order in which the ids
  // were read.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    return a.first.handle() < b.first.handle();
  });
  return out;
}

// Where a point of the wall's old location line lands on the changed wall: kept at its
// distance from an end that stayed, moved with the start when the line moved as a whole, left
// where it was when the line type changed as well.
class SnapshotPlacement {
public:
  // The wall must already carry its new geometry, while the snapshot holds the line from before
  // the change. The normal comes from the old location line and the direction from the new centre
  // line; a line without length gets a fixed unit vector, so nothing is normalised from zero.
  SnapshotPlacement(const VhWallObj& wall, const WallSnapshot& snapshot)
      : old_(snapshot.start, snapshot.end),
        location_(wall.getLocationLine()),
        centre_(wall.getCenterLine()),
        sameType_(wall.locationLineType() == snapshot.locationLineType) {
    const OdGeVector2d d = old_.endPoint() - old_.startPoint();
    normal_ = d.length() > 0.0 ? OdGeVector2d(-d.y, d.x).normal() : OdGeVector2d(0.0, 1.0);
    const OdGeVector2d c = centre_.endPoint() - centre_.startPoint();
    direction_ = c.length() > 0.0 ? c.normal() : OdGeVector2d(1.0, 0.0);
  }

  // The start is tested first, so it wins when both ends stayed. If the start stayed at (0,0), the
  // old line ran along x and the point was at (3,0), the result is 3 along the new centre line
  // from its start, however far the end has moved.
  OdGePoint2d place(const OdGePoint2d& p) const {
    OdGePoint2d q;
    if (!old_.intersectWith(OdGeLine2d(p, normal_), q, kRefitTol)) q = OdGePoint2d();
    if (location_.startPoint().isEqualTo(old_.startPoint(), kRefitTol))
      return centre_.startPoint() + direction_ * (q - old_.startPoint()).length();
    if (location_.endPoint().isEqualTo(old_.endPoint(), kRefitTol))
      return centre_.endPoint() - direction_ * (q - old_.endPoint()).length();
    // Here the point itself is shifted, not its foot on the old line, so its offset from the line
    // is kept: a start moved from (0,0) to (2,1) adds (2,1) to the point.
    if (sameType_) return p + (location_.startPoint() - old_.startPoint());
    return p;
  }

  // Both ends of a piece of half length h around the point lie on the centre line.
  bool fits(const OdGePoint2d& n, double halfLength) const {
    // On a centre line from 0 to 4, a half length of 0.5 fits at 3.5 but not at 3.6, where the
    // piece would reach 4.1. A half length of zero tests the point alone.
    return centre_.isOn(n - direction_ * halfLength, kRefitTol) && centre_.isOn(n + direction_ * halfLength, kRefitTol);
  }

  const OdGeLineSeg2d& centre() const { return centre_; }

private:
  // Points at a drawing's coordinates carry rounding far above the platform's tolerance.
  static constexpr OdGeTol kRefitTol{kRefitOnLineTol, kRefitOnLineTol};
  OdGeLineSeg2d old_;
  OdGeLineSeg2d location_;
  OdGeLineSeg2d centre_;
  bool sameType_;
  OdGeVector2d normal_;
  OdGeVector2d direction_;
};

// An object that does not open for write is left as it is, without a report to the caller.
void eraseElement(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (!object.isNull()) object->erase();
}

}  // namespace

// Starts from the guests the one-argument overload finds and adds those of other storeys that pass
// through this wall. The mask filters only the added ones; a mask of zero, or a wall or storey
// that does not open, gives the plain list.
OdDbObjectIdArray VhLevelObjManager::getWallGuests(const OdDbObjectId& wallId, int requiredMask) {
  OdDbObjectIdArray out = getWallGuests(wallId);
  if (requiredMask == 0 || wallId.isNull()) return out;
  VhWallObjPtr wall = openListedWall(wallId);
  if (wall.isNull()) return out;
  VhLevelObjPtr own = VhLevelObj::openLevel(levelId_, OdDb::kForRead);
  if (own.isNull()) return out;
  const double elevation = own->elevation();
  const OdGeLineSeg2d location = wall->getLocationLine();
  // A line without length has no direction to compare the guests' hosts with, so the search ends
  // before asking for one.
  if (location.length() <= 0.0) return out;
  const OdGeVector2d direction = location.direction();
  const OrientedBox2d box = OrientedBox2d::fromSegment(wall->getCenterLine(), wall->perpDir(), wall->width());
  const OdArray<OdGePoint2d> corners = box.corners(kOtherLevelGuestMargin);
  constexpr OdGeTol kParallel{1e-8, 1e-8};
  VhLevelHost* host = levelHostOf(wall->database());
  if (!host) return out;
  for (const auto& [levelId, levelElevation] : otherLevels(wall->database(), levelId_)) {
    auto* other = dynamic_cast<VhLevelObjManager*>(host->levelContent(levelId));
    if (!other) continue;
    for (const OdDbObjectId& id : other->guestIds_) {
      if (id.isNull() || id.isErased()) continue;
      VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(id);
      // Every required bit must be set: with a required mask of 6, a guest with mask 4 is passed
      // over and one with mask 7 is kept.
      if (guest.isNull() || (guest->openingMask() & requiredMask) != requiredMask) continue;
      if (!VhGeometric::_pointInPolygon(corners, guest->position(), false, OdGeContext::gTol)) continue;
      const OdGeVector2d hostDirection = guest->hostDirection();
      // Opposite directions count as parallel too, so it does not matter which way the guest's own
      // host was drawn.
      if (hostDirection.length() <= 0.0 || !hostDirection.isParallelTo(direction, kParallel)) continue;
      const double bottom = levelElevation + guest->getBottomHeight();
      // The guest must span this storey's elevation, bounds included. With this storey at 3.0 and
      // a guest 0.9 above a storey at 0.0, a height of 2.4 reaches 3.3 and counts, while a height
      // of 2.0 ends at 2.9 and does not.
      if (bottom <= elevation && elevation <= bottom + guest->getHeight()) out.push_back(id);
    }
  }
  return out;
}

// The balconies hold the link to their wall, so the storey's whole list is scanned and each one is
// asked for its host.
OdDbObjectIdArray VhLevelObjManager::getWallHostBalconies(const OdDbObjectId& wallId) {
  OdDbObjectIdArray out;
  if (wallId.isNull()) return out;
  for (const OdDbObjectId& id : hostBalconyIds_) {
    if (id.isNull() || id.isErased()) continue;
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    const auto* balcony = dynamic_cast<const VhWallHostedObstacle*>(object.get());
    if (balcony && balcony->hostWallId() == wallId) out.push_back(id);
  }
  return out;
}

// Call it after the wall has changed, with the snapshot taken before. Each guest hosted by the
// wall is moved to its new place, or erased when its effective width no longer fits on the centre
// line there.
void VhLevelObjManager::refitWallGuests(const VhWallObj& wall, const WallSnapshot& snapshot) {
  const SnapshotPlacement placement(wall, snapshot);
  const OdDbObjectId wallId = wall.objectId();
  const std::vector<OdDbObjectId> ids(guestIds_.begin(), guestIds_.end());  // erasing takes ids out
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    if (it->isNull() || it->isErased()) continue;
    VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(*it);
    if (guest.isNull() || guest->hostId() != wallId) continue;
    const OdGePoint2d n = placement.place(guest->position());
    const bool fits = placement.fits(n, 0.5 * guest->effectiveWidth());
    // The read reference is given up before the same object is opened for write, whether to erase
    // it or to move it.
    guest.release();
    if (!fits) {
      eraseElement(*it);
      continue;
    }
    VhGuestObjPtr writable = openAsOrNull<VhGuestObj>(*it, OdDb::kForWrite);
    if (writable.isNull()) continue;
    writable->setPosition(n);
    writable->recordGraphicsModified();
  }
}

// A bridge names two walls. One that names this wall twice is placed by the snapshot like a guest;
// one shared with another wall is left to matchWalls, as its place depends on both.
void VhLevelObjManager::refitWallThermalBridges(const VhWallObj& wall, const WallSnapshot& snapshot) {
  const SnapshotPlacement placement(wall, snapshot);
  const OdDbObjectId wallId = wall.objectId();
  const std::vector<OdDbObjectId> ids(thermalBridgeIds_.begin(), thermalBridgeIds_.end());
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    if (it->isNull() || it->isErased()) continue;
    VhThermalBridgeObjPtr bridge = openAs<VhThermalBridgeObj>(*it);
    if (bridge.isNull()) continue;
    const OdDbObjectId first = bridge->firstWallId(), second = bridge->secondWallId();
    // A bridge that lacks either wall is left untouched, even if the other one is this wall.
    if (first.isNull() || second.isNull()) continue;
    const bool onFirst = first == wallId, onSecond = second == wallId;
    if (!onFirst && !onSecond) continue;
    const OdGePoint2d location = bridge->location();
    bridge.release();
    // This comes before any placing: a wall without a qualifying structure loses all its bridges,
    // the shared ones included.
    if (!wallHasQualifyingStructure(wallId)) {
      eraseElement(*it);
      continue;
    }
    VhThermalBridgeObjPtr writable = openAsOrNull<VhThermalBridgeObj>(*it, OdDb::kForWrite);
    if (writable.isNull()) continue;
    if (onFirst && onSecond) {
      const OdGePoint2d n = placement.place(location);
      // The wall's width serves as the length needed: in a wall 0.3 wide the centre line must run
      // on for 0.15 to both sides of the point.
      if (!placement.fits(n, 0.5 * wall.width())) {
        writable->erase();
        continue;
      }
      writable->setLocation(n);
      writable->recordGraphicsModified();
    } else if (!writable->matchWalls()) {
      // When matchWalls reports failure the bridge goes; otherwise nothing more is set here.
      writable->erase();
    }
  }
}

// Unlike a guest, a balcony that overhangs the changed wall is first cut back to the centre line,
// and erased only if too little of it remains.
void VhLevelObjManager::refitWallHostBalconies(const VhWallObj& wall, const WallSnapshot& snapshot) {
  const SnapshotPlacement placement(wall, snapshot);
  const OdGeLineSeg2d& centre = placement.centre();
  // A point clamped onto the centre line (unchanged on a centre line without length).
  const auto clamp = [&centre](const OdGePoint2d& p) {
    const OdGeVector2d c = centre.endPoint() - centre.startPoint();
    const double l2 = c.lengthSqrd();
    if (l2 <= 0.0) return p;
    // The dot product over the squared length is the parameter along the line, held between 0 and
    // 1. On a line from (0,0) to (4,0), the point (5,1) gives 20/16 = 1.25, is held at 1 and lands
    // on (4,0).
    return centre.startPoint() + c * std::clamp((p - centre.startPoint()).dotProduct(c) / l2, 0.0, 1.0);
  };
  const OdDbObjectIdArray found = getWallHostBalconies(wall.objectId());
  const std::vector<OdDbObjectId> ids(found.begin(), found.end());
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    OdDbObjectPtr object = it->openObject(OdDb::kForWrite);
    auto* balcony = dynamic_cast<VhWallHostedObstacle*>(object.get());
    if (!balcony) continue;
    const OdGeLineSeg2d line = balcony->getLocationLine();
    OdGePoint2d a = placement.place(line.startPoint()), b = placement.place(line.endPoint());
    // One end off the line is enough to clamp both; an end already on the line stays where it is,
    // within the tolerance.
    if (!placement.fits(a, 0.0) || !placement.fits(b, 0.0)) {
      a = clamp(a);
      b = clamp(b);
      // A balcony wholly past one end of the wall has both points clamped to that same end, so its
      // length becomes zero and it is erased.
      if (a.distanceTo(b) <= kMinHostBalconyLength) {
        object->erase();
        continue;
      }
    }
    balcony->setLocationLine(OdGeLineSeg2d(a, b));
  }
}
