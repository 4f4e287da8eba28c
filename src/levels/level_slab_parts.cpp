/*
 * Cuts a room's region into floor or ceiling parts along its split lines and brings the room's
 * part records into line with the result. The regions go into the room's node first; the matching
 * then pairs them with records by label point, removes records left over and appends new ones.
 * Both steps share the node's part list, so the cutting has to run before the matching.
 */
#include "levels/level_slab_parts.h"

#include <algorithm>

#include "geometry/planar/vh_geometric.h"
#include "levels/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "elements/vh_level_host.h"
#include "rooms/region_splitting.h"

namespace {

std::shared_ptr<RoomNode> nodeOfRoom(const VhRoomObj* room) {
  if (!room) return {};
  // The manager is the level's content, as the room's own area reads find it.
  auto* manager = dynamic_cast<VhLevelObjManager*>(levelContentOf(room->database(), room->levelId()));
  return manager ? manager->getRoomNode(room->objectId()) : std::shared_ptr<RoomNode>();
}

bool inTriangles(const std::vector<Triangle2D>& triangles, const OdGePoint2d& p) {
  return std::any_of(triangles.begin(), triangles.end(), [&](const Triangle2D& t) { return t.contains(p); });
}

void ensureWritable(VhRoomObj* room) {
  if (!room->isWriteEnabled()) room->upgradeOpen();
}

}  // namespace

// The list is cleared before the split lines are looked at. A room without lines thus ends with no
// regions, and the matching that follows removes its remaining part records.
void rebuildSlabPartRegions(const VhRoomObj* room, bool floor) {
  std::shared_ptr<RoomNode> node = nodeOfRoom(room);
  if (!node) return;
  SlabPartList& list = floor ? node->floorParts : node->ceilingParts;
  list.clear();
  const std::vector<OdGeLineSeg2d>& lines = room->splitLines(floor);
  if (!node->ownRegion || lines.empty()) return;
  RegionSplitSettings settings;
  settings.tol = VhGeometric::zero_MmTol;
  settings.ownerFromParallelEdges = false;
  settings.partRegions = true;
  splitRegionByLines(node->ownRegion, lines, settings, list.openChains, list.regions);
}

void rebuildSlabPartGeometry(VhRoomObj* room, bool floor) {
  std::shared_ptr<RoomNode> node = nodeOfRoom(room);
  if (!node || !node->ownRegion) return;
  SlabPartList& list = floor ? node->floorParts : node->ceilingParts;
  // Just the pairing is reset; the regions left by rebuildSlabPartRegions are the input here.
  list.entries.clear();
  const std::vector<Triangle2D> roomTriangles = node->ownRegion->axisRegion().triangles;
  const std::size_t n = room->parts(floor).size();
  std::vector<bool> matched(n, false);
  std::vector<BoundaryPtr> fresh;
  for (const BoundaryPtr& region : list.regions) {
    if (region->isHole) {
      const std::vector<Triangle2D>& holed = region->axisRegion().triangles;
      // A hole region is dropped when it has no triangles or does not touch the room's own.
      if (holed.empty() || trianglesDisjoint(roomTriangles, holed)) continue;
    }
    const std::vector<Triangle2D>& pruned = region->netRegion().triangles;
    // The value n stands for "no record found". A record already claimed is skipped, so two
    // regions cannot share one.
    std::size_t found = n;
    for (std::size_t i = 0; i < n && found == n; ++i)
      if (!matched[i] && inTriangles(pruned, room->parts(floor)[i].labelPoint)) found = i;
    if (found < n) {
      list.entries.push_back({found, region});
      matched[found] = true;
    } else {
      fresh.push_back(region);
    }
  }
  const bool anyUnmatched = std::find(matched.begin(), matched.end(), false) != matched.end();
  // Leaves before the room is upgraded, so a rebuild that changes nothing needs no write access.
  if (!anyUnmatched && fresh.empty()) return;
  ensureWritable(room);
  // Runs from the back so that indices still to be visited stay valid. If record 1 of 0, 1, 2
  // goes, the entry pointing to 2 is moved to 1.
  for (std::size_t i = n; i-- > 0;) {
    if (matched[i]) continue;
    room->removePart(floor, i);
    for (SlabPartRegionEntry& e : list.entries)
      if (e.index > i) --e.index;
  }
  for (const BoundaryPtr& region : fresh) {
    RoomSlabPart part = makeRoomSlabPart(room->objectId(), floor);
    // A point inside the region, by which the next rebuild can find this record again.
    part.labelPoint = largestTriangleCentroid(region->netRegion().triangles);
    // The first parts of an undivided room take over its own structure, thickness and offset. Once
    // records existed, even if they were all just removed, new parts keep the values from
    // makeRoomSlabPart.
    if (n == 0) {
      part.fromLevel = floor ? room->floorFromLevel() : room->ceilingFromLevel();
      part.structureKey = floor ? room->getFloorStructureKey() : room->getCeilingStructureKey();
      part.thickness = floor ? room->getFloorThickness() : room->getCeilingThickness();
      part.heightOffset = floor ? room->floorOffset() : room->ceilingOffset();
    }
    room->appendPart(floor, part);
    list.entries.push_back({room->parts(floor).size() - 1, region});
  }
}

void rebuildSlabParts(VhRoomObj* room, bool floor) {
  rebuildSlabPartRegions(room, floor);
  rebuildSlabPartGeometry(room, floor);
}

void refreshRoomGroupLinks(VhRoomObj* room, bool) {
  // Room groups link the parts of neighbouring storeys; until a room is in one, both lists are
  // rebuilt whole.
  rebuildSlabParts(room, true);
  rebuildSlabParts(room, false);
}
