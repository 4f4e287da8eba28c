#pragma once
// The net outline of a region: one outline loop on the wall axes (the region's outer loop or a
// hole's outline, counter-clockwise) moved onto the inner faces of its walls, with tiny and
// ownerless pieces dropped, short edges across a neighbouring wall's thickness removed, pieces of
// one wall merged, and the corners and crossings the move leaves repaired.

#include <cstddef>
#include <exception>
#include <vector>

#include "geometry/planar/wall_edge.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/base/OdError.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeTol.h"

// Never raises: an invalid source, a non-wall owner or a loop that collapses below three edges
// gives an empty output.
void copyPrunedLoop(const std::vector<WallEdge>& source, bool isHole, std::vector<WallEdge>& out);
// Removes edges shorter than 1 cm and ownerless edges whose flag byte is 0.
void pruneWallEdges(std::vector<WallEdge>& loop);
// Removes every edge lying in the wall body of the edge before or after it, cutting those two at
// their walls' junction. Raises the not-that-kind-of-class error for a non-wall owner. An edge
// beside an ownerless one (a split line) stays: that neighbour does not move to a wall face, so
// the edge's own face is what bounds the region there.
void removeEdgesInsideWallBodies(std::vector<WallEdge>& loop);
// Whether both ends of the segment lie in the body of the edge's wall around the edge (grown by a
// millimetre). Raises for a non-wall owner.
bool isInsideWallBody(const OdGeLineSeg2d& segment, const WallEdge& edge);
// The same for a loop on its walls' faces: the body of an edge's wall is the half width beside it
// on the side `side` gives (+1 the edge's left, -1 its right), so that a split line running close
// to a face inside the region is not taken for lying in the wall.
void removeEdgesInsideWallHalves(std::vector<WallEdge>& loop, double side);
// Moves every owned edge by half its wall's width toward the region's inside.
void offsetEdgesByHalfWidth(bool isHole, std::vector<WallEdge>& loop);

// Shared with the gross outline: the level whose junctions reconnect the neighbours of a removed
// edge, found through the owners of prev, cur and next in that order (each must be a wall).
bool findJunctionLevel(const WallEdge& prev, const WallEdge& cur, const WallEdge& next, OdDbObjectId& levelId);
// The walk both outlines use to take out edges at wall ends: every edge for which
// removes(prev, cur, next) holds is removed, and its neighbours are first cut where
// placeCut(segment, junction, cut) puts their walls' first junction on them.
template <class Removes, class PlaceCut>
void removeEdgesReconnecting(std::vector<WallEdge>& loop, Removes&& removes, PlaceCut&& placeCut) {
  const OdGeTol& tol = OdGeContext::gTol;
  for (std::size_t i = 0; i < loop.size();) {
    const std::size_t n = loop.size();
    WallEdge& prev = loop[(i + n - 1) % n];
    const WallEdge& cur = loop[i];
    WallEdge& next = loop[(i + 1) % n];
    if (!removes(prev, cur, next)) {
      ++i;
      continue;
    }
    OdDbObjectId level;
    if (findJunctionLevel(prev, cur, next, level) && !prev.ownerId().isNull() && !next.ownerId().isNull()) {
      OdGePoint2d j, cut;
      const OdGeLineSeg2d p = prev.getSegment();
      if (firstWallJunction(level, prev.ownerId(), next.ownerId(), j) && placeCut(p, j, cut) &&
          !cut.isEqualTo(p.startPoint(), tol)) {
        prev.setSegment(OdGeLineSeg2d(p.startPoint(), cut));
      }
      const OdGeLineSeg2d q = next.getSegment();
      if (firstWallJunction(level, next.ownerId(), prev.ownerId(), j) && placeCut(q, j, cut) &&
          !cut.isEqualTo(q.endPoint(), tol)) {
        next.setSegment(OdGeLineSeg2d(cut, q.endPoint()));
      }
    }
    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));  // the edge after it is examined next
  }
}

// Empties a loop left with one or two edges; answers whether anything is left.
bool dropCollapsedLoop(std::vector<WallEdge>& loop);
// The repair after the edges of a loop were moved: drop, join the corners, drop, split the
// self-intersections, drop.
void repairMovedLoop(std::vector<WallEdge>& loop);
// Runs the steps of an outline build on out, emptying it when a step raises: these builds report
// failure as an empty loop.
template <class Steps>
void buildLoopOrEmpty(std::vector<WallEdge>& out, Steps&& steps) {
  try {
    steps();
  } catch (const OdError&) {
    out.clear();
  } catch (const std::exception&) {
    out.clear();
  }
}
