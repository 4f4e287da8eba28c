/*
 * Flattens region edges and their owner walls' data into plain values, then compares two such
 * snapshots field by field. Wall data comes from the caller's cache where it has an entry, and
 * otherwise from the wall opened on the spot. The comparisons build on each other: segments, loops
 * with holes, slab parts, and finally the whole room.
 */
#include "rooms/object_segment_loops.h"

#include <cmath>

#include "elements/structure_queries.h"
#include "elements/vh_wall_obj.h"
#include "od/ge/OdGeTol.h"

namespace {

// The bound is strict: with a tolerance of 0.001, 2.5 and 2.5004 are near, 2.5 and 2.502 are not.
// A NaN is near nothing, itself included, so it makes the data unequal.
bool near(double a, double b) { return std::fabs(a - b) < OdGeContext::gTol.equalPoint(); }

void appendLoop(const std::vector<WallEdge>& loop, bool mode, const WallHeightMap& cache,
                std::vector<ObjectSegment>& out) {
  out.reserve(out.size() + loop.size());
  for (const WallEdge& e : loop) out.push_back(objectSegmentOf(e, mode, cache));
}

}  // namespace

WallHeightData makeWallHeightData(const VhWallObj* wall) {
  WallHeightData data;
  if (!wall) return data;
  const OdDbDatabase* db = wall->database();
  const int kind = wall->structureKind();
  data.wallType = wall->wallType();
  // Both shares are stored, so one entry serves either mode.
  data.widthShareCounted = structureWidthShare(db, wall->structureNumber(), kind, wall->width(), true);
  data.widthShareUncounted = structureWidthShare(db, wall->structureNumber(), kind, wall->width(), false);
  // Other wall types keep the default heights and second shares, so their own heights do not enter
  // the data.
  if (data.wallType == VhWallObj::kSlopedTop) {
    constexpr int kWallKind = 1;
    data.startHeight = wall->startHeight();
    data.endHeight = wall->endHeight();
    data.secondShareCounted =
        structureWidthShare(db, wall->secondStructureNumber(), kWallKind, wall->secondStructureThickness(), true);
    data.secondShareUncounted =
        structureWidthShare(db, wall->secondStructureNumber(), kWallKind, wall->secondStructureThickness(), false);
  }
  return data;
}

ObjectSegment objectSegmentOf(const WallEdge& edge, bool mode, const WallHeightMap& cache) {
  const OdDbObjectId owner = edge.ownerId();
  // A cached entry wins over the live wall, which may already carry the edit.
  if (owner.isNull() || cache.count(owner)) return edge.toObjectSegment(mode, cache);
  // Not cached: the wall as it is now, when it still is one.
  OdDbObjectPtr object = owner.openObject();
  const VhWallObj* wall = object.isNull() ? nullptr : dynamic_cast<const VhWallObj*>(object.get());
  if (!wall) return edge.toObjectSegment(mode, cache);
  // A map of this one wall lets the live data take the same conversion as cached data.
  const WallHeightMap live{{owner, makeWallHeightData(wall)}};
  return edge.toObjectSegment(mode, live);
}

ObjectSegmentLoops buildRegionEdgeLoops(Boundary& region, bool mode, const WallHeightMap& cache) {
  ObjectSegmentLoops loops;
  appendLoop(region.edges, mode, cache, loops.outer);
  for (const std::shared_ptr<Boundary>& hole : region.holes) {
    // Null holes leave no empty list behind, so indices in loops.holes can differ from those in
    // region.holes.
    if (!hole) continue;
    loops.holes.emplace_back();
    appendLoop(hole->edges, mode, cache, loops.holes.back());
  }
  return loops;
}

// Edges are compared position by position: the same loop begun at another edge counts as
// different. Two empty lists are equal.
bool equalObjectSegments(const std::vector<ObjectSegment>& a, const std::vector<ObjectSegment>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const ObjectSegment& x = a[i];
    const ObjectSegment& y = b[i];
    if (x.ownerId != y.ownerId || !x.segment.isEqualTo(y.segment, OdGeContext::gTol) || x.flag != y.flag ||
        x.wallType != y.wallType || !near(x.widthShare, y.widthShare) || !near(x.startHeight, y.startHeight) ||
        !near(x.endHeight, y.endHeight) || !near(x.secondShare, y.secondShare))
      return false;
  }
  return true;
}

bool equalWallEdgeLoops(const ObjectSegmentLoops& a, const ObjectSegmentLoops& b) {
  // The hole counts must match before the loop below indexes b.holes by a's count.
  if (!equalObjectSegments(a.outer, b.outer) || a.holes.size() != b.holes.size()) return false;
  for (std::size_t i = 0; i < a.holes.size(); ++i)
    if (!equalObjectSegments(a.holes[i], b.holes[i])) return false;
  return true;
}

// Parts are paired by index, so their order counts too.
bool equalSlabPartLoops(const std::vector<SlabPartVerticalData>& a, const std::vector<SlabPartVerticalData>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!equalWallEdgeLoops(a[i].loops, b[i].loops) || !near(a[i].structureShare, b[i].structureShare) ||
        !near(a[i].heightOffset, b[i].heightOffset))
      return false;
  return true;
}

bool operator==(const RoomVerticalData& a, const RoomVerticalData& b) {
  return equalWallEdgeLoops(a.loops, b.loops) && near(a.floorShare, b.floorShare) &&
         near(a.floorOffset, b.floorOffset) && near(a.ceilingShare, b.ceilingShare) &&
         near(a.ceilingOffset, b.ceilingOffset) && equalSlabPartLoops(a.floorParts, b.floorParts) &&
         equalSlabPartLoops(a.ceilingParts, b.ceilingParts) && near(a.height, b.height);
}
