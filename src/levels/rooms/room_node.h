#pragma once
// RoomNode: the level manager's node of one room: the region its point lies in, the region it
// owns alone, the loops saved across a wall-graph rebuild, and the part lists of its floor and
// ceiling: the split lines' open chains and the part regions they cut.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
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

  // Kept for the next rebuild's local attach, whole where the last attach left them so: the
  // number of regions and of room nodes it saw (and the nodes' revision and bucket count, so that
  // their order is the one the places follow), each placed room's place, the rooms no region held
  // (or that did not open), and, in the regions' order, whether a region held several rooms one
  // of which stands in a room group (such rooms are refreshed by every rebuild).
  bool whole = false;
  bool anyTwice = false;  // a room held by two regions
  std::size_t regionCount = 0, nodeCount = 0, nodeBuckets = 0;
  std::uint64_t nodesRevision = 0;
  std::unordered_map<OdDbObjectId, std::uint32_t> placeOf, ordinalOf;
  std::vector<OdDbObjectId> unplaced;
  std::vector<char> grouped;

  // For one rebuild: the rooms the database reported changed (and whether that is known whole);
  // whether the rebuild attaches locally, touching only the rooms of the regions that changed and
  // the rooms reported changed; and, handed in for that, for each region in the regions' order
  // whether it came back whole (its outline, records, walls and holes those of before, its caches
  // kept), its place before (kNone for a new one) and the rooms it held then; the holes each
  // region renewed had before; the regions no cycle took again and their rooms.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  bool changesKnown = false;
  bool local = false;
  std::unordered_set<OdDbObjectId> changed;
  std::vector<char> keep;
  std::vector<std::size_t> from;
  std::vector<std::vector<std::uint32_t>*> held;
  std::unordered_map<const Boundary*, std::vector<std::shared_ptr<Boundary>>> holesBefore;
  std::vector<std::shared_ptr<RoomBoundary>> gone;
  std::vector<std::uint32_t> goneRooms;
};

// The region of the first entry with the part index; empty when there is none.
inline std::shared_ptr<Boundary> findSlabPartRegion(const SlabPartList& list, std::uint32_t index) {
  for (const SlabPartRegionEntry& e : list.entries)
    if (e.index == index) return e.region;
  return {};
}
