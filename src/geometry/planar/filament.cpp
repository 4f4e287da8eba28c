/*
 * Grows a connected chain of wall edges one at a time and reads its points, orientation and
 * extents. addEdge keeps each edge's end on the next one's start, and getPoints relies on that.
 * The flatten helpers rebuild edges from their basic data alone.
 */
#include "geometry/planar/filament.h"

#include <algorithm>

#include "geometry/planar/vh_geometric.h"
#include "od/ge/OdGeTol.h"

namespace {

WallEdge reversed(const WallEdge& e) {
  WallEdge r = e;
  const OdGeLineSeg2d s = e.getSegment();
  r.setSegment(OdGeLineSeg2d(s.endPoint(), s.startPoint()));
  return r;
}

}  // namespace

// Nothing but owner, segment and flag is carried over from e.
WallEdge flattenWallEdge(const WallEdge& e) { return WallEdge(e.ownerId(), e.getSegment(), e.flag()); }

std::vector<WallEdge> flattenWallEdges(const std::vector<WallEdge>& loop) {
  std::vector<WallEdge> out;
  out.reserve(loop.size());
  for (const WallEdge& e : loop) out.push_back(flattenWallEdge(e));
  return out;
}

void Filament::addEdge(const WallEdge& e) {
  if (edges.empty()) {
    edges.push_back(e);
    return;
  }
  const OdGeTol& tol = OdGeContext::gTol;
  const OdGeLineSeg2d seg = e.getSegment();
  const OdGePoint2d s = seg.startPoint(), t = seg.endPoint();
  const OdGePoint2d lastEnd = edges.back().getSegment().endPoint();
  const OdGePoint2d firstStart = edges.front().getSegment().startPoint();
  // The tail is tried before the head, so an edge fitting both is appended. After (0,0)-(1,0), the
  // edge (2,0)-(1,0) meets the tail with its end and is stored as (1,0)-(2,0). An edge meeting
  // neither end is not added.
  if (lastEnd.isEqualTo(s, tol)) {
    edges.push_back(e);
  } else if (lastEnd.isEqualTo(t, tol)) {
    edges.push_back(reversed(e));
  } else if (firstStart.isEqualTo(t, tol)) {
    edges.insert(edges.begin(), e);
  } else if (firstStart.isEqualTo(s, tol)) {
    edges.insert(edges.begin(), reversed(e));
  }
}

std::vector<OdGePoint2d> Filament::getPoints() const {
  std::vector<OdGePoint2d> pts;
  if (edges.empty()) return pts;
  pts.reserve(edges.size() + 1);
  for (const WallEdge& e : edges) pts.push_back(e.getSegment().startPoint());
  // n edges give n + 1 points; on a closed chain the last repeats the first.
  pts.push_back(edges.back().getSegment().endPoint());
  return pts;
}

void Filament::makeCounterClockwise() {
  if (edges.empty()) return;
  // A zero area leaves the order as it is.
  if (VhGeometric::_signedPolygonAreaXY(edges) < 0.0) edges = VhGeometric::_reverseLoop(edges);
}

OdResult Filament::getExtents(OdGeExtents3d& ext, double z) const {
  // ext is left untouched in this case.
  if (edges.empty()) return eInvalidExtents;
  OdGePoint2d lo = edges.front().getSegment().startPoint(), hi = lo;
  for (const WallEdge& e : edges) {
    const OdGePoint2d p = e.getSegment().startPoint();
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
  }
  ext.set(OdGePoint3d(lo.x, lo.y, z), OdGePoint3d(hi.x, hi.y, z));
  return eOk;
}
