#pragma once
// The growth of a net loop into a gross one: every wall edge moved away from the region's inside
// by the wall's counted width share (half the width, all of it or none, as the wall's structure
// type decides), the loop repaired; and the removal of short edges that run across wall ends.
// The side flag gives the sign s of the region's side (+1 set, -1 clear); with the centred flag
// clear, wall bodies are taken half a wall width toward the region's inside.

#include <vector>

#include "geometry/planar/wall_edge.h"
#include "od/ge/OdGeLineSeg2d.h"

// Never raises: an invalid loop or a non-wall owner gives an empty output. Edges without owner and
// with flag byte 0 are left out.
void offsetLoopByWallShare(const std::vector<WallEdge>& loop, bool clockwise, bool widthShareFlag, bool isHole,
                           std::vector<WallEdge>& out);
// Outer loops grow and hole loops shrink, whichever their orientation. Raises for a non-wall owner.
void offsetEdgesByWallShare(bool clockwise, bool widthShareFlag, bool isHole, std::vector<WallEdge>& loop);
// Removes edges lying in the body of an adjacent edge's wall unless the neighbours' faces meet
// past them, reconnecting the neighbours at the feet of their walls' junction. Raises for a
// non-wall owner.
void removeEdgesAcrossWallEnds(bool sideFlag, std::vector<WallEdge>& loop, bool centred);
bool isInsideAdjacentWallBody(bool sideFlag, const OdGeLineSeg2d& segment, const WallEdge& edge, bool centred);
// Whether A and B (A before B), moved onto their walls' faces, meet away from their shared ends.
bool offsetEdgesMeet(bool sideFlag, const WallEdge& a, const WallEdge& b, bool centred);
