#pragma once
// An outer loop of wall edges with its hole loops: the region record that regions, rooms, the
// level model, the solid toolkit and the planar booleans pass to each other.

#include <vector>

#include "geometry/planar/wall_edge.h"

struct WallEdgeLoops {
  // True when an edge of the outer loop, or of a valid hole loop, has the owner id.
  bool containsObject(const OdDbObjectId& id) const;
  // The owner ids of the edges containsObject looks at, one per edge, in loop order.
  std::vector<OdDbObjectId> ownerIds() const;

  std::vector<WallEdge> outer;
  std::vector<std::vector<WallEdge>> holes;
};
