// The level reactor's notices: the state of an element before its edit kept at its first open
// for write, what the edit changed repaired at its close (the wall network and the dependants
// of a wall, the hosts an opening or a bridge left and joined, the room's region and zone, the
// references of the backgrounds), an erased element taken out of the model with its dependants.
#include "levels/vh_level_obj_reactor.h"

#include <algorithm>

#include "elements/label_hooks.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_level_obstacle.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/object_segment_loops.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

// The same ids in any order, each as often.
bool sameMultiset(OdDbObjectIdArray a, OdDbObjectIdArray b) {
  if (a.size() != b.size()) return false;
  auto byHandle = [](const OdDbObjectId& x, const OdDbObjectId& y) { return x.handle() < y.handle(); };
  std::sort(a.begin(), a.end(), byHandle);
  std::sort(b.begin(), b.end(), byHandle);
  return std::equal(a.begin(), a.end(), b.begin());
}

bool samePair(const std::pair<OdDbObjectId, OdDbObjectId>& a, const std::pair<OdDbObjectId, OdDbObjectId>& b) {
  return (a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first);
}

// Holds the level's graph rebuilds; released by the caller, or on the way out of an error (the
// rebuild then runs as far as it can: the error being thrown is the one reported).
class WallGraphRebuildHold {
public:
  explicit WallGraphRebuildHold(VhLevelObjManager& m) : m_(m) { m_.holdWallGraphRebuilds(); }
  ~WallGraphRebuildHold() {
    if (released_) return;
    try {
      m_.releaseWallGraphRebuilds();
    } catch (...) {
    }
  }
  void release() {
    released_ = true;
    m_.releaseWallGraphRebuilds();
  }
  WallGraphRebuildHold(const WallGraphRebuildHold&) = delete;
  WallGraphRebuildHold& operator=(const WallGraphRebuildHold&) = delete;

private:
  VhLevelObjManager& m_;
  bool released_ = false;
};

}  // namespace

void invalidateHostWallOrRoom(const OdDbObjectId& hostWallId, const OdDbObjectIdArray& roomIds) {
  invalidateLevelElement(hostWallId);
  for (const OdDbObjectId& roomId : roomIds) {
    if (roomId.isNull()) continue;
    OdDbObjectPtr object = roomId.openObject(OdDb::kForNotify);
    VhRoomObjPtr room = VhRoomObj::cast(object.get());
    if (room.isNull()) continue;
    room->markCachesOutOfDate();
    if (!room->isWriteEnabled()) room->recordGraphicsModified();
  }
}

void invalidateHostWalls(const OdDbObjectId& firstWallId, const OdDbObjectId& secondWallId) {
  invalidateLevelElement(firstWallId);
  if (secondWallId != firstWallId) invalidateLevelElement(secondWallId);
}

void invalidateBridgeWalls(const VhThermalBridgeObj& bridge) {
  invalidateHostWalls(bridge.firstWallId(), bridge.secondWallId());
}

void VhLevelObjManager::invalidateGuestHosts(const VhGuestObj& opening) const {
  invalidateHostWallOrRoom(opening.hostId(), getRoomsBoundedBy(opening.objectId()));
}

void invalidateHostRoof(const OdDbObjectId& roofId) {
  if (roofId.isNull()) return;
  OdDbObjectPtr object = roofId.openObject(OdDb::kForNotify);
  if (object.isNull()) return;
  if (!dynamic_cast<const VhRoofBaseObj*>(object.get())) throw OdError(eNotThatKindOfClass);
  // A roof open for write is redrawn by its own close.
  if (!object->isWriteEnabled()) static_cast<OdDbEntity*>(object.get())->recordGraphicsModified();
}

void invalidateSkylightRoof(const VhSkylightObj& skylight) { invalidateHostRoof(skylight.hostRoof()); }

bool VhLevelObjReactor::ignoreNotification(const OdDbObject* pObject) const {
  return pObject && pObject->isNotifyEnabled() && !pObject->isWriteEnabled();
}

bool VhLevelObjReactor::ignored(const OdDbObject* pObject) const {
  return !owner_ || !pObject || ignoreNotification(pObject) || pObject->isUndoing();
}

void VhLevelObjReactor::openedForModify(const OdDbObject* pObject) {
  // The network reads a wall open for write again, whatever the notice is taken for.
  if (owner_ && pObject && dynamic_cast<const VhWallObj*>(pObject)) owner_->forgetWallGeometry(pObject->objectId());
  if (ignored(pObject) || insideLabelLinkEdit()) return;
  const OdDbObjectId id = pObject->objectId();
  // Only the first open since the last report counts: the edit is compared with the state
  // before it began.
  if (const auto* wall = dynamic_cast<const VhWallObj*>(pObject)) {
    if (!wallSnapshots_.count(id)) {
      const OdGeLineSeg2d line = wall->getLocationLine();
      wallSnapshots_[id] = {line.startPoint(), line.endPoint(), wall->locationLineType(), wall->width()};
    }
    owner_->wallHeightCache().try_emplace(id, makeWallHeightData(wall));
  } else if (const auto* guest = dynamic_cast<const VhGuestObj*>(pObject)) {
    if (!openingSnapshots_.count(id))
      openingSnapshots_[id] = {guest->hostId(), owner_->getRoomsBoundedBy(id)};
  } else if (const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(pObject)) {
    bridgeSnapshots_.try_emplace(id, bridge->firstWallId(), bridge->secondWallId());
  } else if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(pObject)) {
    skylightSnapshots_.try_emplace(id, skylight->hostRoof());
  } else if (const auto* roof = dynamic_cast<const VhRoofBaseObj*>(pObject)) {
    roofFootprints_.try_emplace(id, roof->getFootprintCopy());
  } else if (const auto* balcony = dynamic_cast<const VhWallHostedObstacle*>(pObject)) {
    balconySnapshots_.try_emplace(id, balcony->hostWallId());
  } else if (dynamic_cast<const VhRoomObj*>(pObject)) {
    // The room's vertical data is compared by its node's update.
  }
}


void VhLevelObjReactor::modified(const OdDbObject* pObject) {
  if (owner_) owner_->dropReadIndex();
  if (ignored(pObject) || pObject->isErased()) return;
  if (insideLabelLinkEdit()) {
    if (const auto* element = dynamic_cast<const VhSelectableObj*>(pObject); element && element->hasLabel())
      followLabelElement(pObject);
    return;
  }
  const OdDbObjectId id = pObject->objectId();
  VhLevelObjManager& m = *owner_;
  // First the catalogue, so that a wall it re-sizes is compared with its snapshot below. A change
  // is reported once more when this notice is through; that report finds nothing to change.
  if (VhLevelsHost* host = levelsHostOf(pObject->database())) host->applyStructuresTo(id);
  // A label's arrow stays on its element; the label's block stays where it is.
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(pObject); element && element->hasLabel())
    followLabelElement(pObject);
  if (const auto* level = dynamic_cast<const VhLevelObj*>(pObject)) {
    m.refreshForLevelChange(*level);
  } else if (const auto* wall = dynamic_cast<const VhWallObj*>(pObject)) {
    // The wall's edit and the edits of the walls it snaps cut the regions once, at the end.
    WallGraphRebuildHold hold(m);
    m.updateWallJunctions(*wall, true, true);
    m.linkWallToObstructions(*wall, OdGeContext::gTol);
    const auto held = wallSnapshots_.find(id);
    if (held != wallSnapshots_.end()) {
      const WallSnapshot before = held->second;
      wallSnapshots_.erase(held);
      const OdGeLineSeg2d line = wall->getLocationLine();
      const bool changed = wall->width() != before.width || wall->locationLineType() != before.locationLineType ||
                           !line.startPoint().isEqualTo(before.start) || !line.endPoint().isEqualTo(before.end);
      if (changed) {
        m.refitWallGuests(*wall, before);
        m.refitWallThermalBridges(*wall, before);
        m.refitWallHostBalconies(*wall, before);
        // The walls that ended where an end of this one lay join it where it lies now, as after
        // a transform: a later rigid edit of them all then changes no length.
        if (!snappingNeighbours_) {
          std::vector<OdGePoint2d> left;
          if (!line.startPoint().isEqualTo(before.start)) left.push_back(before.start);
          if (!line.endPoint().isEqualTo(before.end)) left.push_back(before.end);
          snappingNeighbours_ = true;
          try {
            m.snapWallsEndingAt(id, left);
          } catch (...) {
            snappingNeighbours_ = false;
            throw;
          }
          snappingNeighbours_ = false;
        }
      }
    }
    hold.release();
  } else if (const auto* guest = dynamic_cast<const VhGuestObj*>(pObject)) {
    const auto held = openingSnapshots_.find(id);
    if (held != openingSnapshots_.end()) {
      const OpeningHostRecord before = held->second;
      openingSnapshots_.erase(held);
      if (before.hostWallId != guest->hostId() || !sameMultiset(before.roomIds, m.getRoomsBoundedBy(id)))
        invalidateHostWallOrRoom(before.hostWallId, before.roomIds);
    }
    m.addGuest(id);
    m.invalidateGuestHosts(*guest);
  } else if (const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(pObject)) {
    const std::pair<OdDbObjectId, OdDbObjectId> now{bridge->firstWallId(), bridge->secondWallId()};
    const auto held = bridgeSnapshots_.find(id);
    if (held != bridgeSnapshots_.end()) {
      const auto before = held->second;
      // Dropped like the others: a later edit is compared with the state before it.
      bridgeSnapshots_.erase(held);
      if (!samePair(before, now)) invalidateHostWalls(before.first, before.second);
    }
    m.addThermalBridge(id);
    invalidateBridgeWalls(*bridge);
  } else if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(pObject)) {
    const auto held = skylightSnapshots_.find(id);
    if (held != skylightSnapshots_.end()) {
      const OdDbObjectId before = held->second;
      skylightSnapshots_.erase(held);
      if (before != skylight->hostRoof()) invalidateHostRoof(before);
    }
    m.addSkylight(id);
    invalidateSkylightRoof(*skylight);
  } else if (const auto* guest = dynamic_cast<const VhRoofGuestObj*>(pObject)) {
    m.addRoofGuest(id);
    m.invalidateRoofDependents(*guest);
  } else if (const auto* roof = dynamic_cast<const VhRoofBaseObj*>(pObject)) {
    const OdDbObjectIdArray previous = m.getRoofLinks(id);
    m.updateRoofLinks(*roof, OdGeContext::gTol);
    m.invalidateRoofLinks(id, previous);
    const auto held = roofFootprints_.find(id);
    if (held != roofFootprints_.end()) {
      const OdGePoint2dArray before = held->second;
      roofFootprints_.erase(held);
      if (!VhGeometric::_equals(before, roof->getFootprintCopy())) {
        m.rehostSkylights(*roof, before);
        m.rehostRoofGuests(*roof, before);
      }
    }
  } else if (const auto* balcony = dynamic_cast<const VhWallHostedObstacle*>(pObject)) {
    // The wall it left and the wall it stands on drop what they built with it.
    const auto held = balconySnapshots_.find(id);
    if (held != balconySnapshots_.end()) {
      const OdDbObjectId before = held->second;
      balconySnapshots_.erase(held);
      if (before != balcony->hostWallId()) invalidateLevelElement(before);
    }
    m.addHostBalcony(id);
    invalidateLevelElement(balcony->hostWallId());
  } else if (const auto* room = dynamic_cast<const VhRoomObj*>(pObject)) {
    const bool conditioned = room->isConditioned();
    const OdDbObjectId zoneId = room->zoneId();
    m.addRoom(id);
    // A conditioned room joins its zone and leaves the others; one that is not conditioned
    // belongs to no zone.
    setRoomZone(pObject->database(), id, conditioned ? zoneId : OdDbObjectId());
  } else if (dynamic_cast<const VhBlockRefObj*>(pObject) || dynamic_cast<const VhRasterImgObj*>(pObject)) {
    m.setBackgroundRefId(id);
  } else if (dynamic_cast<const VhGeoMapObj*>(pObject)) {
    m.setGeoMapRefId(id);
  } else if (const auto* obstruction = dynamic_cast<const VhObstructionObj*>(pObject)) {
    obstruction->markFaceOutOfDate();
    obstruction->markShellOutOfDate();
    const OdDbObjectIdArray previous = m.getObstructionLinks(id);
    m.updateObstructionLinks(*obstruction, {}, true, OdGeContext::gTol);
    m.invalidateObstructionLinks(id, previous);
  }
}

void VhLevelObjReactor::erased(const OdDbObject* pObject, bool erasing) {
  if (owner_) owner_->dropReadIndex();
  if (ignored(pObject) || !erasing) return;
  const OdDbObjectId id = pObject->objectId();
  VhLevelObjManager& m = *owner_;
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(pObject); element && element->hasLabel()) {
    OdDbObjectPtr label = element->labelId().openObject(OdDb::kForWrite);
    if (!label.isNull()) label->erase();
  }
  if (const auto* level = dynamic_cast<const VhLevelObj*>(pObject)) {
    m.onLevelErased(*level);
  } else if (dynamic_cast<const VhWallObj*>(pObject)) {
    wallSnapshots_.erase(id);
    m.removeFromWallNetwork(id, true, true);
  } else if (const auto* guest = dynamic_cast<const VhGuestObj*>(pObject)) {
    openingSnapshots_.erase(id);
    m.invalidateGuestHosts(*guest);
    m.removeGuest(id);
  } else if (const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(pObject)) {
    bridgeSnapshots_.erase(id);
    invalidateBridgeWalls(*bridge);
    m.removeThermalBridge(id);
  } else if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(pObject)) {
    skylightSnapshots_.erase(id);
    invalidateSkylightRoof(*skylight);
    m.removeSkylight(id);
  } else if (const auto* guest = dynamic_cast<const VhRoofGuestObj*>(pObject)) {
    m.invalidateRoofDependents(*guest);
    m.removeRoofGuest(id);
  } else if (dynamic_cast<const VhRoofBaseObj*>(pObject)) {
    roofFootprints_.erase(id);
    m.invalidateRoofLinks(id, {});
    m.removeRoof(id);
  } else if (const auto* balcony = dynamic_cast<const VhWallHostedObstacle*>(pObject)) {
    balconySnapshots_.erase(id);
    invalidateLevelElement(balcony->hostWallId());
    m.removeHostBalcony(id);
  } else if (dynamic_cast<const VhRoomObj*>(pObject)) {
    m.removeRoom(id);
  } else if (dynamic_cast<const VhBlockRefObj*>(pObject) || dynamic_cast<const VhRasterImgObj*>(pObject)) {
    if (m.backgroundRefId() == id) m.setBackgroundRefId(OdDbObjectId());
    pObject->removeReactor(this);
  } else if (dynamic_cast<const VhGeoMapObj*>(pObject)) {
    if (m.geoMapRefId() == id) m.setGeoMapRefId(OdDbObjectId());
    pObject->removeReactor(this);
  } else if (dynamic_cast<const VhObstructionObj*>(pObject)) {
    m.invalidateObstructionLinks(id, {});
    m.removeObstruction(id);
  }
}

void VhLevelObjReactor::forget(const OdDbObjectId& id) {
  wallSnapshots_.erase(id);
  roofFootprints_.erase(id);
  openingSnapshots_.erase(id);
  bridgeSnapshots_.erase(id);
  balconySnapshots_.erase(id);
  skylightSnapshots_.erase(id);
}
