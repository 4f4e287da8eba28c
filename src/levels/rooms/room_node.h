#pragma once
// RoomNode: the level manager's node of one room: the region its point lies in, the region it
// owns alone, the loops saved across a wall-graph rebuild, and the part lists of its floor and
// ceiling: the split lines' open chains and the part regions they cut.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/planar/boundary.h"
#include "geometry/planar/filament.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "rooms/object_segment_loops.h"
#include "rooms/room_boundary.h"

struct RoomNode;

struct SlabPartRegionEntry {
  std::uint64_t index = 0;
  std::shared_ptr<Boundary> region;
};

struct SlabPartList {
  SlabPartList(RoomNode* node, bool isFloor) : owner(node), floor(isFloor) {}
  RoomNode* owner;
  bool floor;
  std::vector<Filament> openChains;
  std::vector<std::shared_ptr<Boundary>> regions;
  std::vector<SlabPartRegionEntry> entries;

  SlabPartList(const SlabPartList&) = delete;
  SlabPartList& operator=(const SlabPartList&) = delete;
  ~SlabPartList() { clear(); }

  void clear() {
    // Neighbouring part regions list each other: their lists go first, or neither is ever freed.
    for (const std::shared_ptr<Boundary>& region : regions)
      if (region) region->siblings.clear();
    openChains.clear();
    regions.clear();
    entries.clear();
  }
};

struct RoomNode {
  explicit RoomNode(const OdDbObjectId& id) : roomId(id) {}
  RoomNode(const RoomNode&) = delete;
  RoomNode& operator=(const RoomNode&) = delete;

  ObjectSegmentLoops savedLoops;
  // The room's own region before the graph rebuild that is placing it, whose loops the new
  // region's are compared with (built only where the two regions' edges differ).
  RoomBoundaryPtr savedRegion;
  // Its holes then: the rebuild may take the region again for the same outline, with new holes.
  std::vector<std::shared_ptr<Boundary>> savedHoles;
  // Whether the room had a region of its own before the graph rebuild that is placing it.
  bool hadOwnRegion = false;
  // While a graph rebuild places the room: its part lists are those of before, kept until the
  // rebuild finds whether the room's region came back the same (then they stay) or not.
  bool partsPending = false;
  OdDbObjectId roomId;
  RoomBoundaryPtr containingRegion;
  RoomBoundaryPtr ownRegion;
  SlabPartList floorParts{this, true};
  SlabPartList ceilingParts{this, false};

  void clearRegions() {
    partsPending = false;
    containingRegion.reset();
    ownRegion.reset();
    savedRegion.reset();
    savedHoles.clear();
    floorParts.clear();
    ceilingParts.clear();
  }
};

// What a graph rebuild's room match found, for the next one: the rooms it placed (each id,
// point and conditioned flag as read then, in the nodes' order); handed in, for each region in
// the regions' order, the places of the rooms it held last time where it came back with the
// same outline and the same holes (null elsewhere); handed back, the places of the rooms each
// region holds now.
struct RoomMatchMemo {
  struct Room {
    OdDbObjectId id;
    OdGePoint2d point;
    bool conditioned = false;
  };
  std::vector<Room> placed;
  // (A region holding the same rooms again is handed its list back, the list of before emptied.)
  std::vector<std::vector<std::uint32_t>*> before;
  std::vector<std::vector<std::uint32_t>> now;
};

// The region of the first entry with the part index; empty when there is none.
inline std::shared_ptr<Boundary> findSlabPartRegion(const SlabPartList& list, std::uint32_t index) {
  for (const SlabPartRegionEntry& e : list.entries)
    if (e.index == index) return e.region;
  return {};
}
