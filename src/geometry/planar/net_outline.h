#pragma once
// The net outline of a region: one outline loop on the wall axes (the region's outer loop or a
// hole's outline, counter-clockwise) moved onto the inner faces of its walls, with tiny and
// ownerless pieces dropped, short edges across a neighbouring wall's thickness removed, pieces of
// one wall merged, and the corners and crossings the move leaves repaired.

#include <vector>

#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/ge/OdGeLineSeg2d.h"

// Never raises: an invalid source, a non-wall owner or a loop that collapses below three edges
// gives an empty output.
void copyPrunedLoop(const std::vector<WallEdge>& source, bool isHole, std::vector<WallEdge>& out);
// Removes edges shorter than 1 cm and ownerless edges whose flag byte is 0.
void pruneWallEdges(std::vector<WallEdge>& loop);
// Removes every edge lying in the wall body of the edge before or after it, cutting those two at
// their walls' junction. Raises the not-that-kind-of-class error for a non-wall owner.
void removeEdgesInsideWallBodies(std::vector<WallEdge>& loop);
// Whether both ends of the segment lie in the body of the edge's wall around the edge (grown by a
// millimetre). Raises for a non-wall owner.
bool isInsideWallBody(const OdGeLineSeg2d& segment, const WallEdge& edge);
// Moves every owned edge by half its wall's width toward the region's inside.
void offsetEdgesByHalfWidth(bool isHole, std::vector<WallEdge>& loop);

// Shared with the gross outline: the level whose junctions reconnect the neighbours of a removed
// edge, found through the owners of prev, cur and next in that order (each must be a wall).
bool findJunctionLevel(const WallEdge& prev, const WallEdge& cur, const WallEdge& next, OdDbObjectId& levelId);
// Empties a loop left with one or two edges; answers whether anything is left.
bool dropCollapsedLoop(std::vector<WallEdge>& loop);
