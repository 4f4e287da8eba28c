#pragma once
// The flat, comparable form of a region's loops and of a room's vertical data: what a wall-graph
// rebuild or a room edit compares before and after, to keep a room's cached areas and volumes
// when nothing they depend on changed.

#include <vector>

#include "geometry/planar/boundary.h"
#include "geometry/planar/wall_edge.h"
#include "od/db/OdDbObjectId.h"

// One region edge with what its owner wall contributes to a room's areas and volumes.
using ObjectSegment = WallEdgeSideData;

struct ObjectSegmentLoops {
  std::vector<ObjectSegment> outer;
  std::vector<std::vector<ObjectSegment>> holes;
};

struct SlabPartVerticalData {
  ObjectSegmentLoops loops;
  double structureShare = 0.0;
  double heightOffset = 0.0;
};

struct RoomVerticalData {
  double height = 0.0;  // the stored height when the room's height is not automatic, else 0
  double ceilingShare = 0.0;
  double ceilingOffset = 0.0;
  double floorShare = 0.0;
  double floorOffset = 0.0;
  ObjectSegmentLoops loops;
  std::vector<SlabPartVerticalData> floorParts;
  std::vector<SlabPartVerticalData> ceilingParts;
};

class VhWallObj;

// The wall's type, counted widths and heights (zeros for a null wall).
WallHeightData makeWallHeightData(const VhWallObj* wall);

// The edge's owner data: from the cache when the owner has an entry (the wall before the
// current edit), else from the live wall; zeros for an owner that is no wall or is erased.
ObjectSegment objectSegmentOf(const WallEdge& edge, bool mode, const WallHeightMap& cache);
// The region's outer loop, then each hole's outer loop, edge by edge.
ObjectSegmentLoops buildRegionEdgeLoops(Boundary& region, bool mode, const WallHeightMap& cache);

bool equalObjectSegments(const std::vector<ObjectSegment>& a, const std::vector<ObjectSegment>& b);
bool equalWallEdgeLoops(const ObjectSegmentLoops& a, const ObjectSegmentLoops& b);
bool equalSlabPartLoops(const std::vector<SlabPartVerticalData>& a, const std::vector<SlabPartVerticalData>& b);
bool operator==(const RoomVerticalData& a, const RoomVerticalData& b);
