#pragma once
// Repairs of a closed wall-edge loop whose edges were moved sideways one by one (onto the inner
// wall faces, or outward by a width share): corners rejoined, parallel offsets bridged, and
// self-crossings split with only the largest simple cycle kept.

#include <vector>

#include "geometry/planar/wall_edge.h"

// Trims or extends every pair of consecutive edges to their meeting point, bridges parallel
// offsets with ownerless connector edges, drops edges shorter than a micrometre and closes gaps.
void joinLoopCorners(std::vector<WallEdge>& loop);
// Splits edges where the loop crosses or touches itself, then keeps its largest simple cycle
// (possibly none); a loop that does not cross itself is left as it is.
void splitSelfIntersections(std::vector<WallEdge>& loop);
// Connects every edge to the one after it (the first after the last): a gap up to a micrometre by
// moving the next edge's start, a larger one with an ownerless connector edge.
void closeLoopGaps(std::vector<WallEdge>& loop);
