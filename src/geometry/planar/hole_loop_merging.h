#pragma once
// Hole loops of a region that stand side by side share the wall between them, once in each
// direction. Before a region's axis and net regions are built, its holes' outlines are collected
// and every pair that shares one contiguous run of edges is fused into one loop.

#include <memory>
#include <vector>

#include "geometry/planar/wall_edge.h"

class Boundary;

// The outlines of the holes (null holes and empty outlines skipped), touching ones fused; the
// edges keep their graph edges.
std::vector<std::vector<WallEdge>> collectHoleLoops(const std::vector<std::shared_ptr<Boundary>>& holes);
// Fuses b into a along the one contiguous run of edges they share (same owner, reversed ends):
// true with a the fused loop and b empty; false with both unchanged.
bool mergeLoopsAlongSharedEdges(std::vector<WallEdge>& a, std::vector<WallEdge>& b);
