#pragma once
// Cutting a region by a set of line segments into the closed sub-regions that the lines and the
// region's boundary enclose: a room's floor or ceiling into its parts, a room's region by the
// outlines of the rooms above or below it. The region's pruned loops (on the inner wall faces)
// are cut; the pieces go through a wall graph, and its closed cycles become the sub-regions,
// largest first, with slivers merged into a neighbour, nested ones made holes, ones outside the
// region dropped, and neighbours listed (as each region's siblings).

#include <memory>
#include <utility>
#include <vector>

#include "geometry/planar/boundary.h"
#include "geometry/planar/filament.h"
#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_edge_loops.h"
#include "geometry/planar/wall_graph.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeTol.h"

using BoundaryPtr = std::shared_ptr<Boundary>;

// How one split runs.
struct RegionSplitSettings {
  OdGeTol tol;
  // Split pieces beside a boundary edge take its owner; otherwise they have none.
  bool ownerFromParallelEdges = true;
  // Part regions: moved from the inner faces out to the wall axes, invalid ones dropped.
  bool partRegions = false;
};

// The sub-regions of source cut by the lines; empty for no source or no lines. Open chains that
// close nothing are left in openChains.
void splitRegionByLines(const BoundaryPtr& source, const std::vector<OdGeLineSeg2d>& lines,
                        const RegionSplitSettings& settings, std::vector<Filament>& openChains,
                        std::vector<BoundaryPtr>& regions);
// The sub-regions list their neighbours among their siblings, so they hold each other: whoever
// keeps them empties those lists before letting them go.
// The horizontal divider analysis's entry: owners from parallel edges, tolerance for both values.
void buildSharedBoundaryChains(const BoundaryPtr& source, const std::vector<OdGeLineSeg2d>& lines,
                               std::vector<BoundaryPtr>& regions, double tolerance);
// Gives each part of the room a gross region so that they tile the room's: the parts' own gross
// regions where those tile it already; otherwise (a split line crossing a wall face near a corner,
// whose parts' own gross regions overlap or leave the room) the cells of the room's gross region
// cut by the parts' split edges, each carried on from the room's net outline through the wall
// band to the gross outline. A part takes the cell its net region lies in, on first use after a
// change; a part the cut cannot tell keeps its own.
void tilePartGrossRegions(const BoundaryPtr& room, const std::vector<BoundaryPtr>& parts);

// --- the steps
// The loop's edges with collinear neighbours merged (across the closing edge too).
std::vector<OdGeLineSeg2d> mergeCollinearSegments(const std::vector<WallEdge>& loop, const OdGeTol& tol);
// The pieces of the line inside the region's triangles, without pieces along the boundary and
// with pieces shorter than the tolerance absorbed by a neighbouring piece.
std::vector<OdGeLineSeg2d> clipSplitLineToRegion(const std::vector<OdGeLineSeg2d>& mergedLoops,
                                                 const std::vector<Triangle2D>& triangles, const OdGeLineSeg2d& line,
                                                 const OdGeTol& tol);
// The boundary's edges and the lines' pieces, each split where it crosses another.
std::vector<WallEdge> cutEdgesWithSplitLines(const WallEdgeLoops& loops, const std::vector<Triangle2D>& triangles,
                                             const std::vector<OdGeLineSeg2d>& lines, bool ownerFlag,
                                             const OdGeTol& tol);
void buildWallGraphFromEdges(const std::vector<WallEdge>& edges, WallGraph& graph, const OdGeVector2d& shift);
// The graph's closed cycles (moved back by the reference point) appended as regions, its open
// chains replacing openChains; slivers merged into a neighbour across their split edge.
void regionsFromChains(const WallGraph& graph, const BoundaryPtr& source, std::vector<Filament>& openChains,
                       std::vector<BoundaryPtr>& regions, const OdGePoint2d& referencePoint);
void nestRegions(std::vector<BoundaryPtr>& regions, const OdGeTol& tol);
void dropRegionsOutside(const BoundaryPtr& source, std::vector<BoundaryPtr>& regions);
// True unless some triangle of b shares more than kDisjointOverlapArea with some triangle of a.
bool trianglesDisjoint(const std::vector<Triangle2D>& a, const std::vector<Triangle2D>& b);
void moveRegionsToWallFaces(std::vector<BoundaryPtr>& regions);
// Every edge of flag 0 owned by a wall of positive width moves by half the width along its left
// normal: outward for an outline, inward for a hole (the side flag swaps the two). Raises the
// not-that-kind-of-class error for an owner that is not a wall.
void moveWallEdgesToFaces(bool sideFlag, bool holeFlag, std::vector<WallEdge>& edges);
// Each pair of regions whose label points lie outside each other lists the other as a sibling.
void linkRegionNeighbours(std::vector<BoundaryPtr>& regions, const OdGeTol& tol);
// Centre of the largest triangle of the region's holed triangulation; (0, 0) without one.
OdGePoint2d largestTriangleCentroid(const std::vector<Triangle2D>& triangles);

// The mean distance of s and t over the stretch where they run side by side (its length in
// overlap), infinite when they are not parallel within maxAngle or do not overlap.
double parallelOverlap(const OdGeLineSeg2d& s, const OdGeLineSeg2d& t, double& overlap, double maxAngle,
                       const OdGeTol& tol);
// The edges of the loops within maxDistance of s over at least kMinParallelOverlap, with the
// overlap length, outer loop first.
std::vector<std::pair<double, WallEdge>> findParallelEdges(const OdGeLineSeg2d& s, const WallEdgeLoops& loops,
                                                           double maxDistance, double maxAngle);
