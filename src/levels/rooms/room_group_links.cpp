/*
 * Cuts the floor of an upper room and the ceiling of the room beneath along the area their net
 * outlines share, and locks the parts inside it. The work runs through linkRoomsVertically, which
 * puts the pair in order, intersects the regions held by the two levels' room nodes and gives
 * linkSide the same lines and loops for each room. The link command makes its links before it
 * touches a group, while the checks walk existing groups, repeat their links and dissolve a group
 * where one fails. Both room nodes must hold their own regions before a link can be made.
 */
#include "levels/rooms/room_group_links.h"

#include <algorithm>

#include "elements/vh_level_host.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary_edges_boolean.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ge/OdGeTol.h"
#include "rooms/room_tolerances.h"
#include "rooms/vh_room_group_obj.h"

namespace {

// Null when the level's content is missing or of another kind, as a dynamic_cast of null gives
// null; callers test for it.
VhLevelObjManager* managerOf(const VhRoomObj& room) {
  return dynamic_cast<VhLevelObjManager*>(levelContentOf(room.database(), room.levelId()));
}

// Called just before each write, so a link that finds nothing to change never asks for write
// access here.
void ensureWritable(VhRoomObj& room) {
  if (!room.isWriteEnabled()) room.upgradeOpen();
}

bool insideAnyLoop(const std::vector<std::vector<OdGePoint2d>>& loops, const OdGePoint2d& p) {
  for (const std::vector<OdGePoint2d>& loop : loops)
    if (VhGeometric::_pointInPolygon(loop, p, false, OdGeContext::gTol)) return true;
  return false;
}

// What opening a part by a link writes into it: locked, with no structure of its own.
vhSlabPartInfo openedPartInfo(std::size_t index, bool floor) {
  // The empty braces zero every field not set below.
  vhSlabPartInfo info{};
  info.partIndex = static_cast<std::int32_t>(index);
  info.floor = floor ? 1 : 0;
  info.locked = 1;
  OdString(u"-").copyTo(info.structureName, VH_SHORT_TEXT_UNITS);
  return info;
}

// A part opened already keeps what others wrote into it since (the catalogue marks the structure
// numbers it lacks): only the lock and the level's structure matter to the link.
bool isOpenedPart(const RoomSlabPart& part) { return part.locked && !part.fromLevel; }

// Order and direction count: the same outline starting at another corner, or run the other way
// round, is taken as different and written again. Lists of unequal length differ too, as
// std::equal is given both ends.
bool sameLines(const std::vector<OdGeLineSeg2d>& held, const std::vector<OdGeLineSeg2d>& wanted) {
  return std::equal(held.begin(), held.end(), wanted.begin(), wanted.end(),
                    [](const OdGeLineSeg2d& a, const OdGeLineSeg2d& b) {
                      return a.startPoint().isEqualTo(b.startPoint()) && a.endPoint().isEqualTo(b.endPoint());
                    });
}

// One side of a link: split along the shared areas, the parts inside them opened and the others
// not. Only what differs is written, so that a link made again (each change of a grouped room
// refreshes its links) changes nothing and notifies no one.
void linkSide(VhRoomObj& room, bool floor, const std::vector<OdGeLineSeg2d>& lines,
              const std::vector<std::vector<OdGePoint2d>>& loops) {
  // Remembered because the rebuilds below are handed the room itself and may open it for writing;
  // a room that turned writable on the way counts as changed at the end. For a room writable from
  // the start only the changed flag can tell.
  const bool writableBefore = room.isWriteEnabled();
  bool changed = false;
  if (!sameLines(room.splitLines(floor), lines)) {
    changed = true;
    ensureWritable(room);
    if (floor)
      room.clearFloorSplitLines();
    else
      room.clearCeilingSplitLines();
    for (const OdGeLineSeg2d& line : lines) {
      if (floor)
        room.addFloorSplitLine(line);
      else
        room.addCeilingSplitLine(line);
    }
  }
  // Runs even when the lines stayed, because the loop below relies on the parts' indices and label
  // points. The regions come before the geometry.
  rebuildSlabPartRegions(&room, floor);
  rebuildSlabPartGeometry(&room, floor);
  for (std::size_t i = 0; i < room.parts(floor).size(); ++i) {
    // Fetched by index on each pass, so no reference is carried over from a pass that wrote to the
    // room's parts.
    const RoomSlabPart& part = room.parts(floor)[i];
    if (insideAnyLoop(loops, part.labelPoint)) {
      if (isOpenedPart(part)) continue;
      changed = true;
      ensureWritable(room);
      const vhSlabPartInfo info = openedPartInfo(i, floor);
      if (floor)
        room.setFloorPartInfo(info);
      else
        room.setCeilingPartInfo(info);
    } else if (part.locked) {
      // Only the lock is taken back: a part that lies outside the shared areas now keeps the rest
      // of what was written into it.
      changed = true;
      ensureWritable(room);
      room.partForWrite(floor, i)->locked = false;
    }
  }
  // The room's measures count its parts: a neighbour's link changes them without any change of
  // the room's own region, which is all its node's update would look at.
  if (changed || (!writableBefore && room.isWriteEnabled())) room.markCachesOutOfDate();
}

// A group that cannot be had for writing is an error here, not a case to pass over, since the
// caller has already linked rooms that must join it.
VhRoomGroupObjPtr openGroupForWrite(const OdDbObjectId& id) {
  VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(id, OdDb::kForWrite);
  if (group.isNull()) throw OdError(eNotThatKindOfClass);
  return group;
}

[[noreturn]] void raiseLinkFailed() { raiseHostError("strVhCadErrRoomsLink"); }

// Links the room with the chosen neighbours (below first, then above); each that links is
// returned for joining. A failed link raises.
std::vector<OdDbObjectId> linkChosen(const VhRoomObjPtr& room, const OdDbObjectId& below, const OdDbObjectId& above) {
  std::vector<OdDbObjectId> linked;
  if (!below.isNull()) {
    // The room is the upper one here and the lower one in the call for the neighbour above. A
    // chosen id that does not open as a room arrives as null, makes the link return false and so
    // raises.
    if (!linkRoomsVertically(room, openRoomOrNull(below))) raiseLinkFailed();
    linked.push_back(below);
  }
  if (!above.isNull()) {
    if (!linkRoomsVertically(openRoomOrNull(above), room)) raiseLinkFailed();
    linked.push_back(above);
  }
  return linked;
}

}  // namespace

// Every test that can return false stands before the first linkSide call, so a refused pair has
// not been written at all.
bool linkRoomsVertically(VhRoomObjPtr a, VhRoomObjPtr b) {
  if (a.isNull() || b.isNull()) return false;
  if (a->isConditioned() != b->isConditioned()) return false;
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(a->levelId());
  if (level.isNull() || b->levelId().isNull()) return false;
  // The previous level is the storey beneath. With a on the second storey and b on the first the
  // pair is in order; with a on the first and b on the second the next level matches and the call
  // is made again swapped; first and third match neither and are refused.
  if (level->prevLevelId() != b->levelId()) {
    if (level->nextLevelId() == b->levelId()) return linkRoomsVertically(b, a);
    return false;
  }
  // The level served only to order the pair, so it is closed before the rooms are written.
  level.release();
  VhRoomObj& upper = *a;
  VhRoomObj& lower = *b;
  VhLevelObjManager* upperManager = managerOf(upper);
  VhLevelObjManager* lowerManager = managerOf(lower);
  if (!upperManager || !lowerManager) return false;
  std::shared_ptr<RoomNode> upperNode = upperManager->getRoomNode(upper.objectId());
  std::shared_ptr<RoomNode> lowerNode = lowerManager->getRoomNode(lower.objectId());
  if (!upperNode || !lowerNode || !upperNode->ownRegion || !lowerNode->ownRegion) return false;
  const WallEdgeLoops upperLoops = upperNode->ownRegion->netRegion().loops;
  const WallEdgeLoops lowerLoops = lowerNode->ownRegion->netRegion().loops;
  if (!VhGeometric::_isValidLoop(upperLoops.outer) || !VhGeometric::_isValidLoop(lowerLoops.outer)) return false;
  BoundaryEdgesBoolean shared(upperLoops);
  std::vector<std::vector<OdGePoint2d>> loops;
  if (!shared.intersectWithEdgeLoops(lowerLoops, loops, kMinLinkedOverlapArea, false)) return false;
  // Each loop becomes a closed ring of lines, the modulo leading the last corner back to the
  // first: four corners give 0-1, 1-2, 2-3 and 3-0.
  std::vector<OdGeLineSeg2d> lines;
  for (const std::vector<OdGePoint2d>& loop : loops)
    for (std::size_t i = 0; i < loop.size(); ++i) lines.emplace_back(loop[i], loop[(i + 1) % loop.size()]);
  // Every shared area opens its slab, not only the first.
  linkSide(upper, true, lines, loops);
  // The ceiling gets the very lines and loops of the floor above, so both slabs are cut along the
  // same edges.
  linkSide(lower, false, lines, loops);
  return true;
}

RoomLinkResult linkRoomToNeighbours(OdDbDatabase* db, const RoomLinkRequest& request) {
  RoomLinkResult result;
  result.groupId = request.currentGroupId;
  VhRoomObjPtr room = openRoomOrNull(request.roomId);
  if (room.isNull()) return result;
  // A room already in a group only has its links to present neighbours made again. A choice that
  // differs from the present neighbour is passed over, and the membership stays as it is.
  if (!request.currentGroupId.isNull()) {
    if (!request.chosenBelow.isNull() && request.chosenBelow == request.currentBelow)
      if (!linkRoomsVertically(room, openRoomOrNull(request.chosenBelow))) raiseLinkFailed();
    if (!request.chosenAbove.isNull() && request.chosenAbove == request.currentAbove)
      if (!linkRoomsVertically(openRoomOrNull(request.chosenAbove), room)) raiseLinkFailed();
    return result;
  }
  if (!request.currentAbove.isNull()) return result;
  const OdDbObjectId aboveGroup = findRoomGroupOfRoom(db, request.chosenAbove);
  const OdDbObjectId belowGroup = findRoomGroupOfRoom(db, request.chosenBelow);
  // Two existing groups are not merged. The test comes before linkChosen, so no room has been cut
  // when status 1 is returned.
  if (!aboveGroup.isNull() && !belowGroup.isNull()) {
    result.status = 1;
    return result;
  }
  // The links first: a room joins a group only once it is linked to its neighbour there.
  const std::vector<OdDbObjectId> linked = linkChosen(room, request.chosenBelow, request.chosenAbove);
  if (aboveGroup.isNull() && belowGroup.isNull()) {
    VhRoomGroupObjPtr group = VhRoomGroupObj::createObject();
    group->setDatabaseDefaults(db);
    group->addRoom(request.roomId);
    for (const OdDbObjectId& id : linked) group->addRoom(id);
    // With no neighbour chosen the group would hold the room alone; it is dropped without being
    // appended, and the result keeps its null group id.
    if (group->members().size() < 2 || !db) return result;
    OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
    if (space.isNull()) return result;
    result.groupId = space->appendOdDbEntity(group);
    result.groupCreated = true;
    return result;
  }
  // At most one of the two is set here, as the case of both has returned above.
  const OdDbObjectId groupId = aboveGroup.isNull() ? belowGroup : aboveGroup;
  VhRoomGroupObjPtr group = openGroupForWrite(groupId);
  group->addRoom(request.roomId);
  // The list can include the neighbour through which the group was found, so addRoom is also
  // handed a room the group already holds.
  for (const OdDbObjectId& id : linked) group->addRoom(id);
  result.groupId = groupId;
  return result;
}

void verifyRoomGroupLinks(const std::vector<OdDbObjectId>& groupIds) {
  for (const OdDbObjectId& groupId : groupIds) {
    VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(groupId);
    if (group.isNull()) continue;
    // A copy, so that the walk does not lean on the group's own list while rooms are written.
    const std::vector<OdDbObjectId> members = group->members();
    for (const OdDbObjectId& memberId : members) {
      VhRoomObjPtr member = openRoomOrNull(memberId);
      if (member.isNull()) continue;
      OdDbObjectId previous, next;
      // Each member is paired with its next one only, so every adjacent pair is linked once: three
      // rooms in a row give two links, and the last has no next and is passed over.
      group->getNeighbours(memberId, previous, next);
      VhRoomObjPtr below = openRoomOrNull(next);
      if (below.isNull()) continue;
      if (!linkRoomsVertically(member, below)) {
        group->upgradeOpen();
        group->dissolve();
        // The group is gone after dissolve, so its remaining members are not looked at.
        break;
      }
    }
  }
}

void setGroupNeighbourReactors(bool attach, const OdDbObjectId& a, const OdDbObjectId& b) {
  for (const OdDbObjectId& id : {a, b}) {
    VhRoomObjPtr room = openRoomOrNull(id);
    if (room.isNull()) continue;
    VhLevelObjManager* manager = managerOf(*room);
    // The room was needed only to find its manager, which works by id; it is closed before the
    // reactor is changed.
    room.release();
    if (!manager) continue;
    if (attach)
      manager->attachReactorTo(id);
    else
      manager->detachReactorFrom(id);
  }
}

bool hasLevelReactor(const OdDbObjectId& roomId) {
  VhRoomObjPtr room = openAsOrNull<VhRoomObj>(roomId);
  if (room.isNull()) return false;
  VhLevelObjManager* manager = managerOf(*room);
  if (!manager) return false;
  // Compared by address with this level's own reactor, so other reactors on the room do not count.
  for (OdDbObjectReactor* r : room->getTransientReactors())
    if (r == &manager->reactor()) return true;
  return false;
}

void VhLevelObjManager::relinkRoomGroups() {
  std::vector<OdDbObjectId> groupIds;
  for (const auto& [roomId, node] : roomNodes_) {
    if (roomId.isNull()) continue;
    VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
    if (room.isNull()) continue;
    const OdDbObjectId groupId = findRoomGroupOfRoom(room->database(), roomId);
    // Each group is listed once, however many rooms of this storey lead to it.
    if (!groupId.isNull() && std::find(groupIds.begin(), groupIds.end(), groupId) == groupIds.end())
      groupIds.push_back(groupId);
  }
  // Linking writes rooms, so it waits until the walk over the nodes is over. It covers whole
  // groups, including members on other storeys.
  verifyRoomGroupLinks(groupIds);
}

void VhLevelObjManager::removeRoomsFromGroups(bool requirePrevious, bool requireNext) {
  // The ids first: a member that leaves its group is written, and its notices come back here.
  std::vector<OdDbObjectId> roomIds;
  roomIds.reserve(roomNodes_.size());
  for (const auto& [roomId, node] : roomNodes_)
    if (!roomId.isNull()) roomIds.push_back(roomId);
  for (const OdDbObjectId& roomId : roomIds) {
    VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
    if (room.isNull()) continue;
    // Looked up at each room's turn, because an earlier removal may have changed the groups.
    const OdDbObjectId groupId = findRoomGroupOfRoom(room->database(), roomId);
    // Closed before the group is opened: removing a member writes that room, which a read still
    // open here would block.
    room.release();
    if (groupId.isNull()) continue;
    VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(groupId, OdDb::kForWrite);
    if (group.isNull()) throw OdError(eNotThatKindOfClass);
    OdDbObjectId previous, next;
    group->getNeighbours(roomId, previous, next);
    // A flag that is false asks for nothing: with both false every grouped room leaves, with only
    // requirePrevious those that have a previous member, and with both true only rooms between two
    // others.
    if ((!requirePrevious || !previous.isNull()) && (!requireNext || !next.isNull())) group->removeRoom(roomId);
  }
}
