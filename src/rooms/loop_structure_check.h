#pragma once
// Whether the walls along a region loop, and the openings on them, have structures that fit the
// kind of room the loop bounds.

#include <vector>

#include "geometry/planar/wall_edge.h"
#include "od/db/OdDbObjectId.h"

// Whether the perpendicular to the edge through the point meets the edge's segment (within the
// global point tolerance): an opening at the point stands on that edge.
bool pointFacesEdge(const OdGeLineSeg2d& edge, const OdGePoint2d& point);
// False at the first wall (or opening on it) whose structure does not count for the side, with
// its id in failingId; true for an empty loop.
bool checkLoopStructures(const std::vector<WallEdge>& loop, bool conditioned, bool sideFlag,
                         const OdDbObjectId& linkedId, OdDbObjectId& failingId);
