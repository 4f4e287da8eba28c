/*
 * Makes a loop continuous and simple again after its edges were moved independently. Corners are
 * first trimmed or extended to their meeting points, with ownerless connectors where no single
 * point exists, and crossings are then cut into pieces from which one cycle is kept. Loops are
 * edited in place and edges are addressed by position, so each insertion or removal has to keep
 * the running indices in step.
 */
#include "geometry/planar/loop_repair.h"

#include <cstddef>

#include "geometry/planar/planar_region_tolerances.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_graph_builders.h"
#include "od/ge/OdGeTol.h"

namespace {

using Loop = std::vector<WallEdge>;

std::ptrdiff_t at(std::size_t i) { return static_cast<std::ptrdiff_t>(i); }

WallEdge connector(const OdGePoint2d& from, const OdGePoint2d& to) {
  return WallEdge(OdDbObjectId(), OdGeLineSeg2d(from, to), 0);
}

// A piece cut off a split edge: the owner kept, no graph edge, flag 0.
WallEdge splitPiece(const WallEdge& edge, const OdGePoint2d& from, const OdGePoint2d& to) {
  return WallEdge(edge.ownerId(), OdGeLineSeg2d(from, to), 0);
}

void setSegment(WallEdge& e, const OdGePoint2d& s, const OdGePoint2d& t) { e.setSegment(OdGeLineSeg2d(s, t)); }

// False when moving an end to the new point would turn the edge round or leave it without length.
bool hasDirection(const OdGePoint2d& from, const OdGePoint2d& to, const OdGeVector2d& dir) {
  return (to - from).isCodirectionalTo(dir, OdGeContext::gTol);
}

bool longEnough(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b) {
  return a.length() >= kJoinMinEdgeLength && b.length() >= kJoinMinEdgeLength;
}

}  // namespace

void closeLoopGaps(Loop& loop) {
  for (std::size_t i = 0; i < loop.size(); ++i) {
    WallEdge& a = loop[i];
    const std::size_t j = (i + 1) % loop.size();
    const OdGePoint2d aEnd = a.getSegment().endPoint();
    const OdGeLineSeg2d b = loop[j].getSegment();
    // Small gaps move the next edge's start and keep its end, so the corner after it is
    // unaffected. At the last edge j is 0, and a connector is appended at the end of the loop.
    if (aEnd.distanceTo(b.startPoint()) <= kGapCloseDistance) {
      setSegment(loop[j], aEnd, b.endPoint());
    } else {
      loop.insert(loop.begin() + at(i + 1), connector(aEnd, b.startPoint()));
      // Steps over the new connector, which already ends at the next edge's start.
      ++i;
    }
  }
}

// A corner goes through up to three stages: a first pass, retries for the corners it deferred, and
// closeLoopGaps for what is still open. A corner with an edge shorter than kJoinMinEdgeLength goes
// straight to the last.
void joinLoopCorners(Loop& loop) {
  if (loop.empty()) return;
  const OdGeTol& tol = OdGeContext::gTol;
  std::vector<std::size_t> deferred;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const std::size_t j = (i + 1) % loop.size();
    const OdGeLineSeg2d a = loop[i].getSegment(), b = loop[j].getSegment();
    if (!longEnough(a, b)) continue;
    OdGePoint2d p1, p2;
    const int r = VhGeometric::joinSegSeg(a, b, p1, p2, kJoinMaxGap);
    if (r == 0 || r == 1) {
      const OdGePoint2d as = a.startPoint(), be = b.endPoint();
      // Both edges must keep their direction. If (0,0)-(4,0) meets its successor at (3.9,0) it is
      // trimmed; a meeting point at (-0.1,0) would reverse it, so the corner waits.
      if (p1.isEqualTo(as, tol) || !hasDirection(as, p1, a.endPoint() - as) || p1.isEqualTo(be, tol) ||
          !hasDirection(p1, be, be - b.startPoint())) {
        // Later insertions happen behind this position, so the stored index stays valid for the
        // retries.
        deferred.push_back(i);
        continue;
      }
      setSegment(loop[i], as, p1);
      setSegment(loop[j], p1, be);
    } else if (r == 2) {
      loop.insert(loop.begin() + at(i + 1), connector(p1, p2));
      ++i;
    } else {
      deferred.push_back(i);
    }
  }
  // A corner whose edges meet only once a neighbouring corner has moved one of them is tried
  // again after the others: which corners wait must not depend on where the loop starts.
  while (!deferred.empty()) {
    std::vector<std::size_t> waiting;
    for (const std::size_t i : deferred) {
      if (i >= loop.size()) continue;
      const std::size_t j = (i + 1) % loop.size();
      const OdGeLineSeg2d a = loop[i].getSegment(), b = loop[j].getSegment();
      if (!longEnough(a, b)) continue;
      OdGePoint2d p1, p2;
      const int r = VhGeometric::joinSegSeg(a, b, p1, p2, kJoinMaxGap);
      if (r != 0 && r != 1) {
        waiting.push_back(i);
        continue;
      }
      setSegment(loop[i], a.startPoint(), p1);
      setSegment(loop[j], p1, b.endPoint());
    }
    // A round that settles nothing ends the retries; any other round shortens the list, so the
    // loop terminates.
    if (waiting.size() == deferred.size()) break;
    deferred.swap(waiting);
  }
  // Runs from the back so that erasing an edge does not shift those still to be visited.
  for (std::size_t k = loop.size(); k-- > 0;) {
    if (loop[k].getSegment().length() < kRepairMinEdgeLength) loop.erase(loop.begin() + at(k));
  }
  closeLoopGaps(loop);
}

void splitSelfIntersections(Loop& loop) {
  if (loop.empty()) return;
  const OdGeTol& tol = OdGeContext::gTol;
  bool changed = false;
  std::size_t i = 1;
  for (std::size_t d = 0; d < loop.size();) {
    if (i >= loop.size()) i = d + 1;
    const OdGeLineSeg2d segD = loop[d].getSegment();
    const OdGePoint2d sD = segD.startPoint(), eD = segD.endPoint();
    bool again = false;
    for (; i < loop.size(); ++i) {
      const OdGeLineSeg2d segI = loop[i].getSegment();
      const OdGePoint2d sI = segI.startPoint(), eI = segI.endPoint();
      OdGePoint2d x;
      if (!segD.intersectWith(segI, x, tol)) continue;
      bool splitI = false;
      // The crossing must lie clear of both ends, so the ordinary corner between consecutive edges
      // causes no split and no sliver is cut. Each edge is tested on its own: where a corner
      // touches the middle of another edge, only that other edge is split.
      if (!x.isEqualTo(sI, tol) && !x.isEqualTo(eI, tol) && x.distanceTo(sI) >= kSplitEndDistance &&
          x.distanceTo(eI) >= kSplitEndDistance) {
        // The piece is built while the edge still has its owner and old end at hand. The front
        // part keeps the graph edge and flag; the piece loses both.
        const WallEdge piece = splitPiece(loop[i], x, eI);
        setSegment(loop[i], sI, x);
        loop.insert(loop.begin() + at(i + 1), piece);
        ++i;  // the scan moves onto the new piece
        splitI = true;
      }
      if (!x.isEqualTo(sD, tol) && !x.isEqualTo(eD, tol) && x.distanceTo(sD) >= kSplitEndDistance &&
          x.distanceTo(eD) >= kSplitEndDistance) {
        const WallEdge piece = splitPiece(loop[d], x, eD);
        setSegment(loop[d], sD, x);
        loop.insert(loop.begin() + at(d + 1), piece);
        // The insertion at d + 1 shifts the scanned edge by one. With d = 0 and i = 2 both split,
        // the tail of i goes to 3 and i becomes 3; the tail of d then goes to 1 and i becomes 4.
        ++i;  // stays on the same edge
        changed = true;
        again = true;
        break;
      }
      if (splitI) {
        changed = true;
        break;
      }
    }
    if (!again) ++d;
  }
  if (!changed) return;
  // Short pieces: a removed edge hands its start to the edge after it.
  bool removedBefore = false;
  OdGePoint2d removedStart;
  for (std::size_t k = 0; k < loop.size();) {
    if (removedBefore) {
      setSegment(loop[k], removedStart, loop[k].getSegment().endPoint());
      removedBefore = false;
    }
    // Measured after the edge took over a removed start, so a run of tiny pieces adds up: two
    // collinear pieces of 0.6 times the limit leave one edge of 1.2 times the limit.
    const OdGeLineSeg2d s = loop[k].getSegment();
    if (s.length() < kRepairMinEdgeLength) {
      removedStart = s.startPoint();
      removedBefore = true;
      loop.erase(loop.begin() + at(k));
    } else {
      ++k;
    }
  }
  // Reached only after a split; the cuts give the crossing loops common end points to be separated
  // at.
  keepLargestCycle(loop);
}
