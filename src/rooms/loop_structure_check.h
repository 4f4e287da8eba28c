#pragma once
// Whether the walls along a region loop, and the openings on them, have structures that fit the
// kind of room the loop bounds.

#include <vector>

#include "geometry/planar/wall_edge.h"
#include "od/db/OdDbObjectId.h"

// False at the first wall (or opening on it) whose structure does not count for the side, with
// its id in failingId; true for an empty loop.
bool checkLoopStructures(const std::vector<WallEdge>& loop, bool conditioned, bool sideFlag,
                         const OdDbObjectId& linkedId, OdDbObjectId& failingId);
