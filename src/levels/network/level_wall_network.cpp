// What the walls ask of their storey's network: the outline against their neighbours, the
// elements hosted on them, their junctions and the snapping of wall ends onto the walls they
// reach.
#include <algorithm>

#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/level_tolerances.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/ge/OdGeLine2d.h"
#include "rooms/room_boundary.h"
#include "rooms/vh_room_obj.h"

namespace {

// Where the line through a along b - a meets the location line of the first of the walls (in
// list order) on which the tested end lies.
bool findEndSnapPoint(const std::vector<LevelWallEntry*>& walls, const OdDbObjectId& wallId, const OdGePoint2d& a,
                      const OdGePoint2d& b, const OdGePoint2d& tested, OdGePoint2d& snap) {
  // Coincident ends give no direction to extend, so such a wall never snaps.
  if (a.isEqualTo(b, OdGeContext::gTol)) return false;
  const OdGeLine2d line(a, b - a);
  for (const LevelWallEntry* entry : walls) {
    // The wall's own footprint would hold its own end. Null ids do come in, because wallsNear also
    // returns the entries that its index keeps outside the tree.
    if (entry->wallId == wallId || entry->wallId.isNull()) continue;
    VhWallObjPtr other = openListedWall(entry->wallId);
    if (other.isNull()) continue;
    // The footprint follows the centre line while the snap goes to the location line, so an end
    // lying in the body can still fail the tests below.
    const OdArray<OdGePoint2d> corners = wallFootprint(*other, other->getCenterLine()).corners(kSnapFootprintMargin);
    if (!VhGeometric::_pointInPolygon(corners, tested, false, OdGeContext::gTol)) continue;
    const OdGeLineSeg2d location = other->getLocationLine();
    if (location.length() <= OdGeContext::gTol.equalPoint()) continue;
    OdGePoint2d crossing;
    // Parallel lines have no crossing, and the next wall is tried.
    if (!line.intersectWith(OdGeLine2d(location.startPoint(), location.endPoint() - location.startPoint()), crossing,
                            VhGeometric::zero_MmTol))
      continue;
    // The parameter runs from 0 at the start of the location line to 1 at its end: a crossing a
    // quarter of the way along gives 0.25, one a quarter of the length past the end gives 1.25 and
    // passes only if the margin allows it.
    const double t = location.paramOf(crossing);
    if (t < -kSnapParamMargin || t > 1.0 + kSnapParamMargin) continue;
    snap = crossing;
    return true;
  }
  return false;
}

// A footprint's corners grown by the snap margin along its (unit) axes stay within its bounds
// grown by twice the margin.
constexpr double kSnapReach = 2.0 * kSnapFootprintMargin + OrientedBox2d::kBoundsSlack;

}  // namespace

// The held network is settled before the sides are read, as in junctionsOf. The sides come indexed
// by constant and are moved into named fields.
WallOutline VhLevelObjManager::getWallOutline(const OdDbObjectId& wallId, double elevation) {
  settleHeldNetwork();
  WallOutlineSegments sides = getWallOutlineSegments(wallId, elevation);
  WallOutline outline;
  outline.startCap = std::move(sides[kSideStart]);
  outline.minusSide = std::move(sides[kSideMinusV]);
  outline.endCap = std::move(sides[kSideEnd]);
  outline.plusSide = std::move(sides[kSidePlusV]);
  return outline;
}

OdDbObjectIdArray VhLevelObjManager::getWallGuests(const OdDbObjectId& wallId) { return hostedGuests(wallId); }

OdDbObjectIdArray VhLevelObjManager::hostedGuests(const OdDbObjectId& wallId) const {
  OdDbObjectIdArray out;
  // The null test stands first because a guest without a host would otherwise match a null wall.
  // When the index answers, its result is final even if empty; otherwise every guest is opened.
  if (wallId.isNull() || indexedGuests(wallId, out)) return out;
  for (const OdDbObjectId& id : guestIds_) {
    if (id.isNull() || id.isErased()) continue;
    VhGuestObjPtr guest = openAsOrNull<VhGuestObj>(id);
    if (!guest.isNull() && guest->hostId() == wallId) out.push_back(id);
  }
  return out;
}

// The region must not be null, as its room ids are read at once. A room that can't be opened
// counts as conditioned.
WallRoomRegion VhLevelObjManager::regionWithRooms(const RoomBoundaryPtr& region) const {
  WallRoomRegion r;
  r.region = region;
  for (const OdDbObjectId& roomId : region->roomIds) {
    VhRoomObjPtr room = openAsOrNull<VhRoomObj>(roomId);
    r.rooms.push_back({roomId, room.isNull() || room->isConditioned()});
  }
  return r;
}

std::vector<WallRoomRegion> VhLevelObjManager::roomRegions() {
  std::vector<WallRoomRegion> out;
  // A null element asks the index for every region; roomRegionsBoundedBy passes the address of one
  // element instead.
  if (indexedRegions(nullptr, out)) return out;
  out.reserve(roomRegions_.size());
  for (const RoomBoundaryPtr& region : roomRegions_)
    if (region) out.push_back(regionWithRooms(region));
  return out;
}

std::vector<WallRoomRegion> VhLevelObjManager::roomRegionsBoundedBy(const OdDbObjectId& elementId) {
  std::vector<WallRoomRegion> out;
  if (indexedRegions(&elementId, out)) return out;
  // The qualified call reaches the base class's own search; unqualified, it would call this method
  // again without end.
  return VhWallNetwork::roomRegionsBoundedBy(elementId);
}

std::vector<WallRoomNode> VhLevelObjManager::roomNodes() {
  std::vector<WallRoomNode> out;
  out.reserve(roomNodes_.size());
  for (const auto& [roomId, node] : roomNodes_)
    if (node && node->ownRegion) out.push_back({roomId, node->ownRegion});
  // The map's order is no order: the rooms by handle, so that walls see the same list each time.
  std::sort(out.begin(), out.end(), [](const WallRoomNode& a, const WallRoomNode& b) {
    return static_cast<OdUInt64>(a.roomId.handle()) < static_cast<OdUInt64>(b.roomId.handle());
  });
  return out;
}

std::shared_ptr<Boundary> VhLevelObjManager::roomNodeRegion(const OdDbObjectId& roomId) {
  std::shared_ptr<RoomNode> node = nodeOrNull(roomId);
  return node ? node->ownRegion : nullptr;
}

// A bridge between two walls is returned for either of them, so eraseWallDependents removes it
// with whichever goes first.
OdDbObjectIdArray VhLevelObjManager::getWallThermalBridges(const OdDbObjectId& wallId) {
  OdDbObjectIdArray out;
  for (const OdDbObjectId& id : thermalBridgeIds_) {
    OdDbObjectPtr object = id.openObject();
    VhThermalBridgeObjPtr bridge = VhThermalBridgeObj::cast(object.get());
    if (!bridge.isNull() && (bridge->firstWallId() == wallId || bridge->secondWallId() == wallId)) out.push_back(id);
  }
  return out;
}

bool VhLevelObjManager::snapWallEnds(const OdDbObjectId& wallId, OdGePoint2d& start, OdGePoint2d& end) {
  bool moved = false;
  OdGePoint2d snap;
  // Both ends are tested against the line as it came in, so moving the start doesn't turn the line
  // used for the end.
  const OdGePoint2d a = start, b = end;
  // Only the walls whose boxes come near an end can hold it.
  const auto near = [&](const OdGePoint2d& p) { return wallsNear({p.x, p.y, p.x, p.y}, kSnapReach); };
  // An end already at its crossing is left alone and not reported as moved. The snap point is read
  // only after a successful search, since a failed one leaves it unset or holding the other end's.
  if (findEndSnapPoint(near(a), wallId, a, b, a, snap) && !snap.isEqualTo(a, VhGeometric::zero_MmTol)) {
    start = snap;
    moved = true;
  }
  if (findEndSnapPoint(near(b), wallId, a, b, b, snap) && !snap.isEqualTo(b, VhGeometric::zero_MmTol)) {
    end = snap;
    moved = true;
  }
  return moved;
}

// Gap junctions carry only secondRef and are left out, but a gap pair whose axes also meet has an
// ordinary junction too, and that one is returned. An unlisted wall gives an empty list.
std::vector<WallJunctionPoint> VhLevelObjManager::junctionsOf(const OdDbObjectId& wallId) {
  settleHeldNetwork();
  std::vector<WallJunctionPoint> out;
  if (const LevelWallEntry* entry = findWallEntry(wallId))
    for (const WallJunction& j : entry->junctions)
      if (!j.otherWallId.isNull()) out.push_back({j.otherWallId, j.point});
  return out;
}
