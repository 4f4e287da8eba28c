/*
 * Cuts a room's own region into floor or ceiling part regions along its split lines, then matches
 * those regions to the room's stored parts. The order matters: the cut leaves its regions in the
 * room's node, and the matching reads them from there. A grouped room is normally linked to its
 * neighbours instead, with just the sides lacking a neighbour rebuilt here. While a wait object is
 * active on the thread, such a room's id is queued and its link is made later by linkWaiting.
 */
#include "levels/rooms/level_slab_parts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "elements/vh_level_host.h"
#include "engine/open_as.h"
#include "geometry/planar/vh_geometric.h"
#include "levels/rooms/room_group_links.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "rooms/region_splitting.h"
#include "rooms/vh_room_group_obj.h"
#include "win/WinDebugOutput.h"

namespace {

std::shared_ptr<RoomNode> nodeOfRoom(const VhRoomObj* room) {
  if (!room) return {};
  // The manager is the level's content, as the room's own area reads find it.
  auto* manager = dynamic_cast<VhLevelObjManager*>(levelContentOf(room->database(), room->levelId()));
  return manager ? manager->getRoomNode(room->objectId()) : std::shared_ptr<RoomNode>();
}

bool inTriangles(const std::vector<Triangle2D>& triangles, const OdGePoint2d& p) {
  return trianglesHoldPoint(triangles, p);
}

void ensureWritable(VhRoomObj* room) {
  if (!room->isWriteEnabled()) room->upgradeOpen();
}

void reportGroupLinkFailure(const OdDbObjectId& roomId, const OdString& reason) {
  OdString text;
  text.format(u"Room %s: the links of its room group not refreshed: %s\n", roomId.getHandle().ascii(), reason);
  OutputDebugStringW(text.c_str());
}

}  // namespace

void rebuildSlabPartRegions(const VhRoomObj* room, bool floor) {
  std::shared_ptr<RoomNode> node = nodeOfRoom(room);
  if (!node) return;
  SlabPartList& list = floor ? node->floorParts : node->ceilingParts;
  // Cleared ahead of the early return, so a room that lost its split lines ends with no part
  // regions and the matching step then deletes its leftover parts.
  list.clear();
  const std::vector<OdGeLineSeg2d>& lines = room->splitLines(floor);
  if (!node->ownRegion || lines.empty()) return;
  RegionSplitSettings settings;
  settings.tol = VhGeometric::zero_MmTol;
  settings.ownerFromParallelEdges = false;
  settings.partRegions = true;
  splitRegionByLines(node->ownRegion, lines, settings, list.openChains, list.regions);
  tilePartGrossRegions(node->ownRegion, list.regions);
}

void rebuildSlabPartGeometry(VhRoomObj* room, bool floor) {
  std::shared_ptr<RoomNode> node = nodeOfRoom(room);
  if (!node || !node->ownRegion) return;
  SlabPartList& list = floor ? node->floorParts : node->ceilingParts;
  list.entries.clear();
  const std::size_t n = room->parts(floor).size();
  // No part regions and no parts: nothing to match, delete or make.
  if (n == 0 && list.regions.empty()) return;
  const std::vector<Triangle2D>& roomTriangles = node->ownRegion->axisRegion().triangles;
  // The entries follow the part regions' order whether a region met a part of before or makes a
  // new one: a cut of the same regions later, meeting the new parts' label points, lists them the
  // same, as a cut of the stored parts in a fresh model does.
  constexpr std::uint64_t kNewPart = std::numeric_limits<std::uint64_t>::max();
  std::vector<bool> matched(n, false);
  bool anyNew = false;
  for (const BoundaryPtr& region : list.regions) {
    // A hole region can only be a part where it overlaps the room's own triangles; an empty one or
    // one lying apart from the room is passed over.
    if (region->isHole) {
      const std::vector<Triangle2D>& holed = region->axisRegion().triangles;
      if (holed.empty() || trianglesDisjoint(roomTriangles, holed)) continue;
    }
    const std::vector<Triangle2D>& pruned = region->netRegion().triangles;
    // The value n means no part found. A part already claimed by an earlier region is not offered
    // again, so two regions cannot share one record.
    std::size_t found = n;
    for (std::size_t i = 0; i < n && found == n; ++i)
      if (!matched[i] && inTriangles(pruned, room->parts(floor)[i].labelPoint)) found = i;
    if (found < n) {
      list.entries.push_back({found, region});
      matched[found] = true;
    } else {
      list.entries.push_back({kNewPart, region});
      anyNew = true;
    }
  }
  const bool anyUnmatched = std::find(matched.begin(), matched.end(), false) != matched.end();
  // When each part met a region and no region is new, the room is not opened for write, so an
  // unchanged room is not reported as modified.
  if (!anyUnmatched && !anyNew) return;
  ensureWritable(room);
  // Runs from the back so that a removal does not shift the indices still to be visited; entries
  // pointing past the removed part move down by one. With parts 0 and 1, where region A holds the
  // label point of 1 and region B holds none, part 0 goes, A's entry drops from 1 to 0, and B's
  // new part is appended as 1.
  for (std::size_t i = n; i-- > 0;) {
    if (matched[i]) continue;
    room->removePart(floor, i);
    for (SlabPartRegionEntry& e : list.entries)
      if (e.index != kNewPart && e.index > i) --e.index;
  }
  for (SlabPartRegionEntry& e : list.entries) {
    if (e.index != kNewPart) continue;
    RoomSlabPart part = makeRoomSlabPart(room->objectId(), floor);
    part.labelPoint = largestTriangleCentroid(e.region->netRegion().triangles);
    // n is the count before this rebuild, so the parts of a first split inherit the room's own
    // floor or ceiling values, while parts added beside existing ones keep what makeRoomSlabPart
    // gave them.
    if (n == 0) {
      part.fromLevel = floor ? room->floorFromLevel() : room->ceilingFromLevel();
      part.structureKey = floor ? room->getFloorStructureKey() : room->getCeilingStructureKey();
      part.thickness = floor ? room->getFloorThickness() : room->getCeilingThickness();
      part.heightOffset = floor ? room->floorOffset() : room->ceilingOffset();
    }
    room->appendPart(floor, part);
    e.index = room->parts(floor).size() - 1;
  }
}

void rebuildSlabParts(VhRoomObj* room, bool floor) {
  rebuildSlabPartRegions(room, floor);
  rebuildSlabPartGeometry(room, floor);
}

namespace {
// The list of the innermost wait on this thread, or null when links are made at once.
thread_local std::vector<OdDbObjectId>* gWaitingLinks = nullptr;
}  // namespace

// Waits nest: each remembers the list that was current before it and puts it back when destroyed,
// so they must end in reverse order of their creation.
RoomGroupLinksWait::RoomGroupLinksWait() : outer_(gWaitingLinks) { gWaitingLinks = &waiting_; }

RoomGroupLinksWait::~RoomGroupLinksWait() { gWaitingLinks = outer_; }

void RoomGroupLinksWait::linkWaiting() {
  // The outer list is made current first, as refreshRoomGroupLinks would otherwise queue these
  // rooms here again instead of linking them. Under an outer wait they move on to that wait's
  // list.
  gWaitingLinks = outer_;
  std::vector<OdDbObjectId> rooms;
  rooms.swap(waiting_);
  for (const OdDbObjectId& id : rooms) {
    // Read: a link that changes nothing writes nothing, and so leaves the redo of an undo.
    VhRoomObjPtr room = openAsOrNull<VhRoomObj>(id);
    if (room.isNull()) continue;
    // The link marks the room's caches where it changes its parts.
    refreshRoomGroupLinks(room.get(), false);
  }
  gWaitingLinks = &waiting_;
}

void refreshRoomGroupLinks(VhRoomObj* room, bool rebuildAll) {
  if (!room) return;
  const OdDbObjectId groupId = findRoomGroupOfRoom(room->database(), room->objectId());
  // Tested before the queue, so an ungrouped room or a full rebuild is never deferred.
  if (rebuildAll || groupId.isNull()) {
    rebuildSlabParts(room, true);
    rebuildSlabParts(room, false);
    return;
  }
  if (gWaitingLinks != nullptr) {
    if (std::find(gWaitingLinks->begin(), gWaitingLinks->end(), room->objectId()) == gWaitingLinks->end())
      gWaitingLinks->push_back(room->objectId());
    return;
  }
  VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(groupId);
  if (group.isNull()) throw OdError(eNotThatKindOfClass);
  OdDbObjectId previous, next;
  group->getNeighbours(room->objectId(), previous, next);
  if (!levelHostOf(room->database())) return;
  // The neighbours change with the links: their level reactors stay out of it meanwhile, and only
  // those that carried one get it back.
  const OdDbObjectId shieldedAbove = hasLevelReactor(previous) ? previous : OdDbObjectId();
  const OdDbObjectId shieldedBelow = hasLevelReactor(next) ? next : OdDbObjectId();
  setGroupNeighbourReactors(false, shieldedAbove, shieldedBelow);
  try {
    VhRoomObjPtr above = openRoomOrNull(previous);
    VhRoomObjPtr below = openRoomOrNull(next);
    if (!above.isNull() || !below.isNull()) {
      bool ok = true;
      // The room is the upper partner in the first link and the lower one in the second, which is
      // tried only if the first succeeded.
      if (!below.isNull()) ok = linkRoomsVertically(VhRoomObjPtr(room), below);
      if (ok && !above.isNull()) ok = linkRoomsVertically(above, VhRoomObjPtr(room));
      if (ok) {
        if (below.isNull()) rebuildSlabParts(room, true);
        if (above.isNull()) rebuildSlabParts(room, false);
      } else {
        group->upgradeOpen();
        group->dissolve();
      }
    }
  } catch (const OdError& error) {
    reportGroupLinkFailure(room->objectId(), error.description());
  } catch (const std::exception& error) {
    reportGroupLinkFailure(room->objectId(), OdString(error.what()));
  }
  setGroupNeighbourReactors(true, shieldedAbove, shieldedBelow);
}
