#pragma once
// Between wall-edge loops and filaments and the wall graph: two builders fill a graph, end points
// identified by their coordinates rounded to 4 decimals; one collector turns the graph's primitives
// back into filaments and closed loops; keepLargestCycle replaces a self-crossing loop by its
// largest simple cycle.

#include <vector>

#include "geometry/planar/filament.h"
#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_graph.h"
#include "od/ge/OdGeVector2d.h"

// The graph is cleared first; offset is added to every point before it is keyed.
void buildWallGraphFromLoop(WallGraph& graph, const std::vector<WallEdge>& loop, const OdGeVector2d& offset);
void buildWallGraphFromFilaments(WallGraph& graph, const std::vector<Filament>& filaments);
// Filaments replace the filament output; counter-clockwise cycles, moved by offset, are appended
// to the loop output.
void collectGraphPrimitives(const WallGraph& graph, std::vector<Filament>& filaments,
                            std::vector<std::vector<WallEdge>>& loops, const OdGeVector2d& offset);
// The loop becomes its cycle of largest area (counter-clockwise), or empty when it has none;
// loops of fewer than 4 edges are left as they are.
void keepLargestCycle(std::vector<WallEdge>& loop);
