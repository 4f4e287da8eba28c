#include "rooms/region_splitting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "geometry/planar/loop_repair.h"
#include "geometry/planar/net_outline.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/triangle_operations.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_graph_builders.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/base/OdError.h"
#include "rooms/room_tolerances.h"

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// How far behind its start a ray still meets an edge: an end on the gross outline stays there.
constexpr double kCarryTolerance = 1e-9;
// The share of the room's gross area by which the parts' own gross areas may miss it and still
// be taken for tiling it.
constexpr double kTiledGrossShare = 1e-9;
// The share of a part's area by which the net outline made from its axes may miss the part as cut.
constexpr double kNetAreaShare = 1e-7;

double sumArea(const std::vector<Triangle2D>& triangles) {
  double sum = 0.0;
  for (const Triangle2D& t : triangles) sum += t.area();
  return sum;
}

OdGeVector2d directionOf(const OdGeLineSeg2d& s) { return s.endPoint() - s.startPoint(); }

// A piece of a split line: no owner, flag set.
bool isSplitEdge(const WallEdge& e) { return e.ownerId().isNull() && e.flag() != 0; }

// Codirectional either way.
bool parallelEitherWay(const OdGeVector2d& a, const OdGeVector2d& b, const OdGeTol& tol) {
  if (a.isZeroLength(OdGeContext::gTol) || b.isZeroLength(OdGeContext::gTol)) return false;
  return a.isCodirectionalTo(b, tol) || a.isCodirectionalTo(-b, tol);
}

bool sameSegmentEitherWay(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, const OdGeTol& tol) {
  return (a.startPoint().isEqualTo(b.startPoint(), tol) && a.endPoint().isEqualTo(b.endPoint(), tol)) ||
         (a.startPoint().isEqualTo(b.endPoint(), tol) && a.endPoint().isEqualTo(b.startPoint(), tol));
}

template <class T>
void removeMovingLast(std::vector<T>& list, std::size_t i) {
  if (i + 1 != list.size()) list[i] = std::move(list.back());
  list.pop_back();
}

// Where the line through p along n meets segment c (within tol of its ends); false when parallel.
bool lineMeetsSegment(const OdGePoint2d& p, const OdGeVector2d& n, const OdGeLineSeg2d& c, const OdGeTol& tol,
                      OdGePoint2d& at) {
  const OdGeVector2d d = directionOf(c);
  const double den = n.x * d.y - n.y * d.x;
  if (std::fabs(den) < 1e-15) return false;
  const OdGeVector2d w = c.startPoint() - p;
  const double v = (n.y * w.x - n.x * w.y) / den;  // parameter on c
  const double eps = tol.equalPoint() / d.length();
  if (v < -eps || v > 1.0 + eps) return false;
  at = c.startPoint() + d * std::clamp(v, 0.0, 1.0);
  return true;
}

bool onSegment(const OdGeLineSeg2d& s, const OdGePoint2d& p, const OdGeTol& tol) {
  const OdGeVector2d d = directionOf(s);
  const double len2 = d.dotProduct(d);
  if (len2 <= 0.0) return p.isEqualTo(s.startPoint(), tol);
  const double t = std::clamp((p - s.startPoint()).dotProduct(d) / len2, 0.0, 1.0);
  return p.distanceTo(s.startPoint() + d * t) <= tol.equalPoint();
}

// The end of one side of the stretch two parallel segments share: from s's end point when the
// perpendicular there meets the copy, else from the copy's end point when its perpendicular meets s.
bool stretchEnd(const OdGeLineSeg2d& s, const OdGePoint2d& sEnd, const OdGePoint2d& cEnd, const OdGeLineSeg2d& copy,
                const OdGeTol& tol, double& distance, OdGePoint2d& at) {
  const OdGeVector2d perp = directionOf(s).perpVector();
  OdGePoint2d meet;
  if (lineMeetsSegment(sEnd, perp, copy, tol, meet)) {
    distance = sEnd.distanceTo(meet);
    at = sEnd;
    return true;
  }
  if (lineMeetsSegment(cEnd, perp, s, tol, meet)) {
    distance = cEnd.distanceTo(meet);
    at = meet;
    return true;
  }
  return false;
}

void appendLoopEdges(std::vector<WallEdge>& out, const std::vector<WallEdge>& loop) {
  out.insert(out.end(), loop.begin(), loop.end());
}

// Replaces the region's outline by the loop (chained edge by edge).
void setOutline(Boundary& region, const std::vector<WallEdge>& loop) {
  region.clear();
  for (const WallEdge& e : loop) region.addEdge(e);
}

std::size_t firstFlaggedEdge(const std::vector<WallEdge>& loop) {
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (loop[i].flag() != 0) return i;
  return loop.size();
}

// The edges of loop after index k, then those before it: the chain from edge k's end round to its start.
void appendAround(std::vector<WallEdge>& out, const std::vector<WallEdge>& loop, std::size_t k) {
  for (std::size_t i = k + 1; i < loop.size(); ++i) out.push_back(loop[i]);
  for (std::size_t i = 0; i < k; ++i) out.push_back(loop[i]);
}

// Merges the sliver into the first region that shares its first split edge (reversed). The
// region's outline becomes the union of both: every edge of the two but the shared one, so
// that split edges toward other parts stay.
void mergeSliver(const Boundary& sliver, std::vector<BoundaryPtr>& regions) {
  const std::size_t s = firstFlaggedEdge(sliver.edges);
  if (s == sliver.edges.size()) return;
  const OdGeLineSeg2d shared = sliver.edges[s].getSegment();
  const OdGeTol& tol = VhGeometric::zero_MmTol;
  for (const BoundaryPtr& region : regions) {
    if (!region) continue;
    const std::vector<WallEdge>& loop = region->edges;
    std::size_t k = 0;
    for (; k < loop.size(); ++k) {
      const OdGeLineSeg2d e = loop[k].getSegment();
      if (loop[k].flag() != 0 && e.startPoint().isEqualTo(shared.endPoint(), tol) &&
          e.endPoint().isEqualTo(shared.startPoint(), tol))
        break;
    }
    if (k == loop.size()) continue;
    std::vector<WallEdge> merged;
    appendAround(merged, loop, k);
    appendAround(merged, sliver.edges, s);
    if (merged.empty()) continue;
    if (VhGeometric::_isValidLoop(merged)) {
      if (VhGeometric::_signedPolygonAreaXY(merged) < 0.0) merged = VhGeometric::_reverseLoop(merged);
      setOutline(*region, merged);
    }
    return;
  }
}

bool boxesApart(const std::vector<Triangle2D>& a, const std::vector<Triangle2D>& b) {
  auto box = [](const std::vector<Triangle2D>& list, double out[4]) {
    out[0] = out[1] = kInfinite;
    out[2] = out[3] = -kInfinite;
    for (const Triangle2D& t : list)
      for (const OdGePoint2d& p : {t.p0, t.p1, t.p2}) {
        out[0] = std::min(out[0], p.x);
        out[1] = std::min(out[1], p.y);
        out[2] = std::max(out[2], p.x);
        out[3] = std::max(out[3], p.y);
      }
  };
  double ba[4], bb[4];
  box(a, ba);
  box(b, bb);
  return ba[2] < bb[0] || bb[2] < ba[0] || ba[3] < bb[1] || bb[3] < ba[1];
}

bool triangleBoxesApart(const Triangle2D& a, const Triangle2D& b) {
  const double ax0 = std::min({a.p0.x, a.p1.x, a.p2.x}), ax1 = std::max({a.p0.x, a.p1.x, a.p2.x});
  const double ay0 = std::min({a.p0.y, a.p1.y, a.p2.y}), ay1 = std::max({a.p0.y, a.p1.y, a.p2.y});
  const double bx0 = std::min({b.p0.x, b.p1.x, b.p2.x}), bx1 = std::max({b.p0.x, b.p1.x, b.p2.x});
  const double by0 = std::min({b.p0.y, b.p1.y, b.p2.y}), by1 = std::max({b.p0.y, b.p1.y, b.p2.y});
  return ax1 < bx0 || bx1 < ax0 || ay1 < by0 || by1 < ay0;
}

bool compareBoundaryArea(const BoundaryPtr& a, const BoundaryPtr& b) { return a->area() > b->area(); }

// The side of an edge, +1 its left and -1 its right, toward which its wall's edges move.
double wallSideOf(bool sideFlag, bool holeFlag) { return (holeFlag != sideFlag) ? 1.0 : -1.0; }

}  // namespace

// --- parallel edges

double parallelOverlap(const OdGeLineSeg2d& s, const OdGeLineSeg2d& t, double& overlap, double maxAngle,
                       const OdGeTol& tol) {
  overlap = 0.0;
  if (!(s.length() > tol.equalPoint()) || !(t.length() > tol.equalPoint())) return kInfinite;
  OdGeLineSeg2d copy = t;
  if (directionOf(s).angleTo(directionOf(t)) > std::numbers::pi / 2.0) copy.set(t.endPoint(), t.startPoint());
  if (!(directionOf(s).angleTo(directionOf(copy)) < maxAngle)) return kInfinite;
  double d1 = kInfinite, d2 = kInfinite;
  OdGePoint2d from, to;
  if (!stretchEnd(s, s.startPoint(), copy.startPoint(), copy, tol, d1, from)) return kInfinite;
  if (!stretchEnd(s, s.endPoint(), copy.endPoint(), copy, tol, d2, to)) return kInfinite;
  overlap = from.distanceTo(to);
  return (d1 + d2) / 2.0;
}

std::vector<std::pair<double, WallEdge>> findParallelEdges(const OdGeLineSeg2d& s, const WallEdgeLoops& loops,
                                                           double maxDistance, double maxAngle) {
  std::vector<std::pair<double, WallEdge>> out;
  auto scan = [&](const std::vector<WallEdge>& loop) {
    for (const WallEdge& e : loop) {
      double overlap = 0.0;
      const double distance = parallelOverlap(s, e.getSegment(), overlap, maxAngle, VhGeometric::zero_CmTol);
      if (distance <= maxDistance && overlap >= kMinParallelOverlap) out.emplace_back(overlap, e);
    }
  };
  scan(loops.outer);
  for (const std::vector<WallEdge>& hole : loops.holes) scan(hole);
  return out;
}

// --- the steps

std::vector<OdGeLineSeg2d> mergeCollinearSegments(const std::vector<WallEdge>& loop, const OdGeTol& tol) {
  std::vector<OdGeLineSeg2d> out;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const OdGeLineSeg2d s = loop[i].getSegment();
    const OdGePoint2d S = s.startPoint(), E = s.endPoint();
    const OdGeVector2d dir = directionOf(s);
    if (out.empty()) {
      out.push_back(s);
      continue;
    }
    OdGeLineSeg2d& last = out.back();
    const OdGePoint2d A = last.startPoint(), B = last.endPoint();
    const OdGeVector2d lastDir = directionOf(last);
    if (lastDir.isCodirectionalTo(dir, tol)) {
      last.set(A, E);
      continue;
    }
    if (lastDir.isCodirectionalTo(-dir, tol)) {
      if (A.isEqualTo(S, tol))
        last.set(B, E);
      else if (B.isEqualTo(E, tol))
        last.set(A, S);
      continue;
    }
    if (i + 1 == loop.size()) {
      OdGeLineSeg2d& first = out.front();
      const OdGePoint2d C = first.startPoint(), D = first.endPoint();
      const OdGeVector2d firstDir = directionOf(first);
      if (firstDir.isCodirectionalTo(dir, tol)) {
        first.set(S, D);
      } else if (!firstDir.isCodirectionalTo(-dir, tol)) {
        out.push_back(s);
      } else if (S.isEqualTo(C, tol)) {
        first.set(E, D);
      } else if (E.isEqualTo(D, tol)) {
        first.set(S, C);
      }
      continue;
    }
    out.push_back(s);
  }
  return out;
}

std::vector<OdGeLineSeg2d> clipSplitLineToRegion(const std::vector<OdGeLineSeg2d>& mergedLoops,
                                                 const std::vector<Triangle2D>& triangles, const OdGeLineSeg2d& line,
                                                 const OdGeTol& tol) {
  std::vector<OdGeLineSeg2d> pieces;
  for (const Triangle2D& t : triangles) {
    SegmentClipResult clip;
    if (clipSegmentByTriangle(clip, line, t) && clip.kind == 2 && !clip.first.isEqualTo(clip.second, OdGeContext::gTol))
      pieces.emplace_back(clip.first, clip.second);
  }
  // Pieces along the boundary add nothing.
  for (std::size_t i = pieces.size(); i-- > 0;) {
    const OdGeLineSeg2d& q = pieces[i];
    const bool along = std::any_of(mergedLoops.begin(), mergedLoops.end(), [&](const OdGeLineSeg2d& m) {
      return parallelEitherWay(directionOf(m), directionOf(q), tol) && onSegment(m, q.startPoint(), tol) &&
             onSegment(m, q.endPoint(), tol);
    });
    if (along) removeMovingLast(pieces, i);
  }
  // A piece shorter than the tolerance is absorbed by a piece it touches.
  for (std::size_t i = pieces.size(); i-- > 0;) {
    if (i >= pieces.size() || !(pieces[i].length() < tol.equalPoint())) continue;
    const OdGeLineSeg2d shortPiece = pieces[i];
    for (std::size_t k = pieces.size(); k-- > 0;) {
      if (k == i || sameSegmentEitherWay(pieces[k], shortPiece, OdGeContext::gTol)) continue;
      OdGeLineSeg2d& other = pieces[k];
      const OdGePoint2d a = shortPiece.startPoint(), b = shortPiece.endPoint();
      if (other.startPoint().isEqualTo(a, OdGeContext::gTol)) {
        other.set(b, other.endPoint());
      } else if (other.startPoint().isEqualTo(b, OdGeContext::gTol)) {
        other.set(a, other.endPoint());
      } else if (other.endPoint().isEqualTo(a, OdGeContext::gTol)) {
        other.set(other.startPoint(), b);
      } else if (other.endPoint().isEqualTo(b, OdGeContext::gTol)) {
        other.set(other.startPoint(), a);
      } else {
        continue;
      }
      break;
    }
    removeMovingLast(pieces, i);
  }
  return pieces;
}

std::vector<WallEdge> cutEdgesWithSplitLines(const WallEdgeLoops& loops, const std::vector<Triangle2D>& triangles,
                                             const std::vector<OdGeLineSeg2d>& lines, bool ownerFlag,
                                             const OdGeTol& tol) {
  std::vector<WallEdge> result;
  appendLoopEdges(result, loops.outer);
  for (const std::vector<WallEdge>& hole : loops.holes) appendLoopEdges(result, hole);
  std::vector<OdGeLineSeg2d> merged = mergeCollinearSegments(loops.outer, tol);
  for (const std::vector<WallEdge>& hole : loops.holes) {
    const std::vector<OdGeLineSeg2d> m = mergeCollinearSegments(hole, tol);
    merged.insert(merged.end(), m.begin(), m.end());
  }
  for (const OdGeLineSeg2d& line : lines) {
    for (const OdGeLineSeg2d& q : clipSplitLineToRegion(merged, triangles, line, tol)) {
      std::vector<OdGePoint2d> crossings;
      const std::size_t present = result.size();
      for (std::size_t i = 0; i < present; ++i) {
        const OdGeLineSeg2d seg = result[i].getSegment();
        if (parallelEitherWay(directionOf(seg), directionOf(q), tol)) continue;
        OdGePoint2d x;
        if (!seg.intersectWith(q, x, tol)) continue;
        // A crossing at an edge's end still splits the piece: the graph needs the vertex there.
        crossings.push_back(x);
        if (x.isEqualTo(seg.startPoint(), tol) || x.isEqualTo(seg.endPoint(), tol)) continue;
        const WallEdge tail(result[i].ownerId(), OdGeLineSeg2d(x, seg.endPoint()), result[i].flag());
        result[i].setSegment(OdGeLineSeg2d(seg.startPoint(), x));
        result.push_back(tail);
      }
      std::vector<OdGeLineSeg2d> subs{q};
      for (const OdGePoint2d& x : crossings) {
        for (OdGeLineSeg2d& sub : subs) {
          if (!onSegment(sub, x, tol)) continue;
          if (x.isEqualTo(sub.startPoint(), tol)) {
            sub.set(x, sub.endPoint());
          } else if (x.isEqualTo(sub.endPoint(), tol)) {
            sub.set(sub.startPoint(), x);
          } else {
            const OdGeLineSeg2d rest(x, sub.endPoint());
            sub.set(sub.startPoint(), x);
            subs.push_back(rest);
          }
          break;
        }
      }
      for (const OdGeLineSeg2d& sub : subs) {
        if (!(sub.length() > OdGeContext::gTol.equalPoint())) continue;
        OdDbObjectId owner;
        if (ownerFlag) {
          const auto beside = findParallelEdges(sub, loops, kParallelEdgeDistance, kParallelEdgeAngle);
          if (!beside.empty()) owner = beside.front().second.ownerId();
        }
        result.emplace_back(owner, sub, OdUInt8(1));
      }
    }
  }
  return result;
}

void buildWallGraphFromEdges(const std::vector<WallEdge>& edges, WallGraph& graph, const OdGeVector2d& shift) {
  buildWallGraphFromLoop(graph, edges, shift);
}

void regionsFromChains(const WallGraph& graph, const BoundaryPtr& source, std::vector<Filament>& openChains,
                       std::vector<BoundaryPtr>& regions, const OdGePoint2d& referencePoint) {
  openChains.clear();
  const double sourceArea = sumArea(source->netRegion().triangles);
  std::vector<std::vector<WallEdge>> loops;
  collectGraphPrimitives(graph, openChains, loops, referencePoint.asVector());
  std::vector<BoundaryPtr> slivers;
  for (const std::vector<WallEdge>& loop : loops) {
    auto region = std::make_shared<Boundary>(static_cast<std::int64_t>(regions.size()), source->widthShareFlag);
    for (const WallEdge& e : loop) region->addEdge(e);
    if (!VhGeometric::_isValidLoop(region->edges)) continue;
    region->makeCounterClockwise();
    const double area = sumArea(triangulateWallEdgeLoop(region->edges));
    if (!(sourceArea > 0.0) || area / sourceArea > kSliverAreaShare)
      regions.push_back(std::move(region));
    else
      slivers.push_back(std::move(region));
  }
  for (const BoundaryPtr& sliver : slivers) mergeSliver(*sliver, regions);
}

OdGePoint2d largestTriangleCentroid(const std::vector<Triangle2D>& triangles) {
  const Triangle2D* best = nullptr;
  double bestArea = 0.0;
  for (const Triangle2D& t : triangles) {
    const double a = t.area();
    if (a > bestArea) {
      best = &t;
      bestArea = a;
    }
  }
  return best ? best->centroid() : OdGePoint2d();
}

void nestRegions(std::vector<BoundaryPtr>& regions, const OdGeTol& tol) {
  for (const BoundaryPtr& p : regions) {
    for (const BoundaryPtr& q : regions) {
      if (p == q || q->hasHole(p) || q->edges.empty()) continue;
      const OdGePoint2d label = largestTriangleCentroid(q->axisRegion().triangles);
      const std::vector<Triangle2D>& inside = p->axisRegion().triangles;
      if (!trianglesHoldPoint(inside, label)) continue;
      if (p->isPointOnEdges(label, tol)) continue;
      p->addHole(q);
      q->isHole = true;
    }
  }
}

bool trianglesDisjoint(const std::vector<Triangle2D>& a, const std::vector<Triangle2D>& b) {
  if (a.empty() || b.empty() || boxesApart(a, b)) return true;
  for (const Triangle2D& tb : b)
    for (const Triangle2D& ta : a) {
      if (triangleBoxesApart(ta, tb)) continue;
      if (sumArea(intersectTriangles2d(tb, ta)) > kDisjointOverlapArea) return false;
    }
  return true;
}

void dropRegionsOutside(const BoundaryPtr& source, std::vector<BoundaryPtr>& regions) {
  const std::vector<Triangle2D> sourceTriangles = source->netRegion().triangles;
  for (std::size_t i = regions.size(); i-- > 0;) {
    const BoundaryPtr& r = regions[i];
    if (!r || r->isHole) continue;
    const std::vector<Triangle2D>& triangles = r->axisRegion().triangles;
    if (!triangles.empty() && trianglesDisjoint(sourceTriangles, triangles)) regions.erase(regions.begin() + i);
  }
}

void moveWallEdgesToFaces(bool sideFlag, bool holeFlag, std::vector<WallEdge>& edges) {
  const std::shared_ptr<const WallOwnerServices> services = wallOwnerServices();
  for (WallEdge& e : edges) {
    const OdDbObjectId owner = e.ownerId();
    if (e.flag() != 0 || owner.isNull()) continue;
    if (!services) throw OdError(eNotThatKindOfClass);
    const double width = services->wall(owner).width;
    const OdGeLineSeg2d s = e.getSegment();
    const OdGeVector2d dir = directionOf(s);
    if (!(width > 0.0) || dir.isZeroLength(OdGeContext::gTol)) continue;
    const double sign = wallSideOf(sideFlag, holeFlag);
    const OdGeVector2d move = dir.normal(OdGeContext::gTol).perpVector() * (sign * width / 2.0);
    e.setSegment(OdGeLineSeg2d(s.startPoint() + move, s.endPoint() + move));
  }
}

namespace {

// The loop with a connector wherever a split line and a wall edge that were joined on the faces
// lie apart: each end of a split line stays where it met the wall's face.
std::vector<WallEdge> bridgeSplitLineEnds(const std::vector<WallEdge>& moved) {
  std::vector<WallEdge> out;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    const WallEdge& a = moved[i];
    const WallEdge& b = moved[(i + 1) % moved.size()];
    out.push_back(a);
    const OdGePoint2d from = a.getSegment().endPoint(), to = b.getSegment().startPoint();
    if (isSplitEdge(a) != isSplitEdge(b) && !from.isEqualTo(to, OdGeContext::gTol))
      out.emplace_back(OdDbObjectId(), OdGeLineSeg2d(from, to), OdUInt8(0));
  }
  return out;
}

// Whether the repair took edges out of the moved loop or bridged a split line to a wall: only
// then can a wall piece beside a split line have gone.
bool repairLostOrBridged(const std::vector<WallEdge>& moved, const std::vector<WallEdge>& repaired) {
  const std::size_t n = repaired.size();
  if (n < moved.size()) return true;
  for (std::size_t i = 0; i < n; ++i) {
    const WallEdge& e = repaired[i];
    const bool besideSplitLine = isSplitEdge(repaired[(i + 1) % n]) || isSplitEdge(repaired[(i + n - 1) % n]);
    if (e.ownerId().isNull() && e.flag() == 0 && besideSplitLine) return true;
  }
  return false;
}

double netOuterArea(const std::vector<WallEdge>& loop, bool isHole) {
  std::vector<WallEdge> net;
  copyPrunedLoop(loop, isHole, net);
  return net.empty() ? 0.0 : sumArea(triangulateWallEdgeLoop(net));
}

}  // namespace

void moveRegionsToWallFaces(std::vector<BoundaryPtr>& regions) {
  for (const BoundaryPtr& region : regions) {
    if (!region || !VhGeometric::_isValidLoop(region->edges)) continue;
    // The region as cut lies on the faces: the net outline made from its axes must give it back.
    const double faceArea = sumArea(triangulateWallEdgeLoop(region->edges));
    std::vector<WallEdge> loop = region->edges;
    pruneWallEdges(loop);
    // A split line that ended on a wall, dangling or not, left a vertex in the wall's edge; the
    // pieces are one edge again before any is taken for lying in a neighbour's body (the piece
    // between a junction and the line's end would be, and the corner would go with it).
    loop = mergeConsecutiveWallEdges(loop);
    // The loop lies on the walls' faces and moves onto their axes: a wall's body is the half
    // width on the side the edges move to, not the strip centred on the face.
    removeEdgesInsideWallHalves(loop, wallSideOf(false, region->isHole));
    if (!dropCollapsedLoop(loop)) continue;
    moveWallEdgesToFaces(false, region->isHole, loop);
    const std::vector<WallEdge> moved = loop;
    repairMovedLoop(loop);
    // A wall piece between a corner and a split line that the move consumes (the line meets the
    // moved wall behind the piece) goes, and the net outline then runs the line on into the next
    // wall's body: there the line keeps its ends on the faces, bridged to the moved walls.
    if (VhGeometric::_isValidLoop(loop) && repairLostOrBridged(moved, loop) &&
        std::fabs(netOuterArea(loop, region->isHole) - faceArea) > kNetAreaShare * faceArea) {
      std::vector<WallEdge> bridged = bridgeSplitLineEnds(moved);
      repairMovedLoop(bridged);
      if (VhGeometric::_isValidLoop(bridged) &&
          std::fabs(netOuterArea(bridged, region->isHole) - faceArea) <= kNetAreaShare * faceArea)
        loop = std::move(bridged);
    }
    if (VhGeometric::_isValidLoop(loop)) setOutline(*region, loop);
  }
}

void linkRegionNeighbours(std::vector<BoundaryPtr>& regions, const OdGeTol& tol) {
  std::vector<OdGePoint2d> labels;
  labels.reserve(regions.size());
  for (const BoundaryPtr& r : regions) labels.push_back(largestTriangleCentroid(r->axisRegion().triangles));
  for (std::size_t i = 0; i < regions.size(); ++i) {
    for (std::size_t k = 0; k < regions.size(); ++k) {
      if (i == k) continue;
      Boundary& p = *regions[i];
      Boundary& q = *regions[k];
      if (p.isPointInside(labels[k], true, true, tol) || q.isPointInside(labels[i], true, true, tol)) continue;
      if (std::find(p.siblings.begin(), p.siblings.end(), regions[k]) == p.siblings.end())
        p.siblings.push_back(regions[k]);
    }
  }
}

// --- the driver

namespace {

// The steps the split and the parts' gross tiling share: the loops (with their triangles) cut by
// the lines into closed regions, largest first, nested ones made holes.
void splitLoopsByLines(const BoundaryPtr& source, const WallEdgeLoops& loops, const std::vector<Triangle2D>& triangles,
                       const std::vector<OdGeLineSeg2d>& lines, const RegionSplitSettings& settings,
                       std::vector<Filament>& openChains, std::vector<BoundaryPtr>& regions) {
  const OdGePoint2d reference = loops.outer.empty() ? OdGePoint2d() : loops.outer.front().getSegment().startPoint();
  const OdGeVector2d shift = -reference.asVector();
  const std::vector<WallEdge> edges =
      cutEdgesWithSplitLines(loops, triangles, lines, settings.ownerFromParallelEdges, settings.tol);
  {
    WallGraph graph;
    buildWallGraphFromEdges(edges, graph, shift);
    graph.extractFilaments();
    regionsFromChains(graph, source, openChains, regions, reference);
  }
  // Chains left open may close once fed back on their own; each round must add a region, and
  // there are never more rounds than edges.
  for (std::size_t round = 0; !regions.empty() && !openChains.empty() && round < edges.size(); ++round) {
    const std::size_t before = regions.size();
    WallGraph graph;
    buildWallGraphFromFilaments(graph, openChains);
    graph.extractFilaments();
    regionsFromChains(graph, source, openChains, regions, reference);
    if (regions.size() == before) break;
  }
  std::stable_sort(regions.begin(), regions.end(), compareBoundaryArea);
  nestRegions(regions, settings.tol);
}

// Where the ray from p along dir first meets the loops' edges (p itself when it lies on one),
// false when it meets none. A meeting within the cut's tolerance of an edge's end is that end,
// so that the carried line ends on the outline's vertex rather than beside it.
bool firstHitOnLoops(const OdGePoint2d& p, const OdGeVector2d& dir, const WallEdgeLoops& loops, const OdGeTol& tol,
                     OdGePoint2d& hit) {
  double best = kInfinite;
  OdGePoint2d bestEnd;
  bool atEnd = false;
  const auto scan = [&](const std::vector<WallEdge>& loop) {
    for (const WallEdge& e : loop) {
      const OdGeLineSeg2d s = e.getSegment();
      const OdGeVector2d d = directionOf(s);
      const double den = dir.x * d.y - dir.y * d.x;
      if (std::fabs(den) < 1e-15) continue;
      const OdGeVector2d w = s.startPoint() - p;
      const double t = (w.x * d.y - w.y * d.x) / den;  // along the ray
      const double u = (w.x * dir.y - w.y * dir.x) / den;  // along the edge
      if (t < -kCarryTolerance || u < -1e-12 || u > 1.0 + 1e-12) continue;
      if (!(std::max(t, 0.0) < best)) continue;
      best = std::max(t, 0.0);
      const OdGePoint2d x = p + dir * best;
      atEnd = x.isEqualTo(s.startPoint(), tol) || x.isEqualTo(s.endPoint(), tol);
      if (atEnd) bestEnd = x.isEqualTo(s.startPoint(), tol) ? s.startPoint() : s.endPoint();
    }
  };
  scan(loops.outer);
  for (const std::vector<WallEdge>& hole : loops.holes) scan(hole);
  if (!(best < kInfinite)) return false;
  hit = atEnd ? bestEnd : p + dir * best;
  return true;
}

void appendLine(std::vector<OdGeLineSeg2d>& out, const OdGeLineSeg2d& line) {
  const bool known = std::any_of(out.begin(), out.end(), [&](const OdGeLineSeg2d& l) {
    return sameSegmentEitherWay(l, line, VhGeometric::zero_MicromTol);
  });
  if (!known) out.push_back(line);
}

// The split edges of one of a part's net loops (the outer loop when outer is set), carried on
// through the wall band to the gross outline.
void appendCarriedSplitEdges(const std::vector<WallEdge>& loop, bool outer, const Boundary::Region& gross,
                             const std::vector<Triangle2D>& roomNet, std::vector<OdGeLineSeg2d>& out) {
  const std::size_t n = loop.size();
  // The piece from end along dir to the gross outline, when it runs through the wall band.
  const auto throughBand = [&](const OdGePoint2d& end, const OdGeVector2d& dir, OdGePoint2d& hit) {
    return firstHitOnLoops(end, dir, gross.loops, VhGeometric::zero_MmTol, hit) &&
           !hit.isEqualTo(end, OdGeContext::gTol) && !trianglesHoldPoint(roomNet, end + (hit - end) * 0.5);
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (!isSplitEdge(loop[i])) continue;
    const OdGeLineSeg2d s = loop[i].getSegment();
    if (!(s.length() > OdGeContext::gTol.equalPoint())) continue;
    const OdGeVector2d dir = directionOf(s).normal(OdGeContext::gTol);
    OdGePoint2d from = s.startPoint(), to = s.endPoint();
    // An end beside a wall edge lies on the room's net outline: the line goes on through the
    // wall band to the gross outline. Where going on leads back into the room (past a reflex
    // corner), the band is crossed straight out from the face the line ends on instead.
    const auto carry = [&](OdGePoint2d& end, const OdGeVector2d& onward, const WallEdge& face) {
      OdGePoint2d hit;
      if (throughBand(end, onward, hit)) {
        end = hit;
        return;
      }
      const OdGeVector2d along = directionOf(face.getSegment());
      if (!outer || along.isZeroLength(OdGeContext::gTol)) return;
      const OdGeVector2d outside = -along.normal(OdGeContext::gTol).perpVector();
      if (throughBand(end, outside, hit)) appendLine(out, OdGeLineSeg2d(end, hit));
    };
    const WallEdge& next = loop[(i + 1) % n];
    const WallEdge& prev = loop[(i + n - 1) % n];
    if (!isSplitEdge(next)) carry(to, dir, next);
    if (!isSplitEdge(prev)) carry(from, -dir, prev);
    appendLine(out, OdGeLineSeg2d(from, to));
  }
}

}  // namespace

void splitRegionByLines(const BoundaryPtr& source, const std::vector<OdGeLineSeg2d>& lines,
                        const RegionSplitSettings& settings, std::vector<Filament>& openChains,
                        std::vector<BoundaryPtr>& regions) {
  regions.clear();
  openChains.clear();
  if (!source || lines.empty()) return;
  const Boundary::Region pruned = source->netRegion();
  splitLoopsByLines(source, pruned.loops, pruned.triangles, lines, settings, openChains, regions);
  dropRegionsOutside(source, regions);
  if (settings.partRegions) {
    moveRegionsToWallFaces(regions);
    for (std::size_t i = regions.size(); i-- > 0;)
      if (!VhGeometric::_isValidLoop(regions[i]->netRegion().loops.outer)) regions.erase(regions.begin() + i);
  }
  linkRegionNeighbours(regions, settings.tol);
}

namespace {

// The cell of the room's gross region for each part where the parts' own gross regions do not
// tile it (none for a part the cut cannot tell, and none at all where they tile it).
std::vector<std::optional<Boundary::Region>> partGrossCells(const BoundaryPtr& room,
                                                            const std::vector<BoundaryPtr>& parts) {
  std::vector<std::optional<Boundary::Region>> given(parts.size());
  if (!room || parts.empty()) return given;
  const Boundary::Region gross = room->grossRegion();
  if (!VhGeometric::_isValidLoop(gross.loops.outer) || gross.triangles.empty()) return given;
  // As a rule the parts' own gross regions tile the room's already, and they stand.
  const double whole = sumArea(gross.triangles);
  double own = 0.0;
  for (const BoundaryPtr& part : parts) own += part ? sumArea(part->ownGrossRegion().triangles) : 0.0;
  if (std::fabs(own - whole) <= kTiledGrossShare * whole) return given;
  const std::vector<Triangle2D> roomNet = room->netRegion().triangles;
  std::vector<OdGeLineSeg2d> lines;
  std::vector<OdGePoint2d> labels;
  for (const BoundaryPtr& part : parts) {
    const Boundary::Region net = part ? part->netRegion() : Boundary::Region{};
    labels.push_back(largestTriangleCentroid(net.triangles));
    if (net.triangles.empty()) continue;
    appendCarriedSplitEdges(net.loops.outer, true, gross, roomNet, lines);
    for (const std::vector<WallEdge>& hole : net.loops.holes)
      appendCarriedSplitEdges(hole, false, gross, roomNet, lines);
  }
  if (lines.empty()) return given;
  RegionSplitSettings settings;
  settings.tol = VhGeometric::zero_MmTol;
  settings.ownerFromParallelEdges = false;
  std::vector<Filament> openChains;
  std::vector<BoundaryPtr> cells;
  splitLoopsByLines(room, gross.loops, gross.triangles, lines, settings, openChains, cells);
  // Each part takes the cell its net region lies in; a cell holding two parts' nets tiles
  // nothing, and those parts keep their own gross regions.
  std::vector<std::size_t> cellOf(parts.size(), cells.size());
  std::vector<int> takers(cells.size(), 0);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i] || parts[i]->netRegion().triangles.empty()) continue;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (!trianglesHoldPoint(cells[c]->axisRegion().triangles, labels[i])) continue;
      cellOf[i] = c;
      ++takers[c];
      break;
    }
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (cellOf[i] < cells.size() && takers[cellOf[i]] == 1) given[i] = cells[cellOf[i]]->axisRegion();
  return given;
}

// A part's gross region from the cut of its room's: it holds the room and the parts weakly (the
// parts hold it), and a part of a list let go keeps its own.
class PartGrossTiling : public Boundary::GrossRegionSource {
public:
  PartGrossTiling(const BoundaryPtr& room, const std::vector<BoundaryPtr>& parts)
      : room_(room), parts_(parts.begin(), parts.end()) {}

  bool grossRegionFor(const Boundary& region, Boundary::Region& out) const override {
    const BoundaryPtr room = room_.lock();
    if (!room) return false;
    std::vector<BoundaryPtr> parts;
    std::size_t k = parts_.size();
    for (const std::weak_ptr<Boundary>& weak : parts_) {
      parts.push_back(weak.lock());
      if (!parts.back()) return false;
      if (parts.back().get() == &region) k = parts.size() - 1;
    }
    if (k == parts.size()) return false;
    std::vector<std::optional<Boundary::Region>> given = partGrossCells(room, parts);
    if (!given[k]) return false;
    out = std::move(*given[k]);
    return true;
  }

private:
  std::weak_ptr<Boundary> room_;
  std::vector<std::weak_ptr<Boundary>> parts_;
};

}  // namespace

void tilePartGrossRegions(const BoundaryPtr& room, const std::vector<BoundaryPtr>& parts) {
  if (!room || parts.empty()) return;
  const auto tiling = std::make_shared<const PartGrossTiling>(room, parts);
  for (const BoundaryPtr& part : parts)
    if (part) part->setGrossRegionSource(tiling);
}

void buildSharedBoundaryChains(const BoundaryPtr& source, const std::vector<OdGeLineSeg2d>& lines,
                               std::vector<BoundaryPtr>& regions, double tolerance) {
  std::vector<Filament> openChains;
  RegionSplitSettings settings;
  settings.tol = OdGeTol(tolerance, tolerance);
  settings.ownerFromParallelEdges = true;
  splitRegionByLines(source, lines, settings, openChains, regions);
}
