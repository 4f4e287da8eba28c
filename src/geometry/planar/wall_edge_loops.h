#pragma once
// An outer loop of wall edges with its hole loops: the region record that regions, rooms, the
// level model, the solid toolkit and the planar booleans pass to each other.

#include <vector>

#include "geometry/planar/wall_edge.h"

struct WallEdgeLoops {
  std::vector<WallEdge> outer;
  std::vector<std::vector<WallEdge>> holes;
};
