// Boundary: the neighbours a gross outline is trimmed against, and the trimming itself.

#include <algorithm>
#include <cstddef>
#include <set>

#include "geometry/planar/boundary.h"
#include "geometry/planar/graph_wall_edge.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_owner_services.h"

namespace {

using Regions = std::vector<std::shared_ptr<Boundary>>;

// Tolerance of every point, direction and crossing test of the trimming.
const OdGeTol& trimTol() { return VhGeometric::zero_MicromTol; }

// Structure types of partition walls, whose two sides belong to different regions.
bool isPartitionType(int type) { return type == 3 || type == 4 || type == 5 || type == 6 || type == 9; }

// A derived region as the trimming reads it: its edges and their start points, taken once.
struct TrimRegion {
  std::vector<WallEdge> edges;
  std::vector<OdGePoint2d> points;

  // The points are read from the member because list has been moved from by then; points[i] is the
  // start of edges[i].
  explicit TrimRegion(std::vector<WallEdge> list) : edges(std::move(list)) {
    points.reserve(edges.size());
    for (const WallEdge& e : edges) points.push_back(e.getSegment().startPoint());
  }
  // Points on the region's outline count as outside.
  bool inside(const OdGePoint2d& p) const { return VhGeometric::_pointInPolygon(points, p, true, trimTol()); }
};

// Edges of the neighbour that can cut edge d: not of the same owner, not parallel to it.
bool canCut(const WallEdge& d, const OdGeVector2d& dir, const WallEdge& r) {
  // The null test keeps two edges without an owner from counting as edges of the same wall.
  if (!d.ownerId().isNull() && r.ownerId() == d.ownerId()) return false;
  const OdGeLineSeg2d rs = r.getSegment();
  const OdGeVector2d rd = rs.endPoint() - rs.startPoint();
  return !dir.isCodirectionalTo(rd, trimTol()) && !dir.isCodirectionalTo(-rd, trimTol());
}

}  // namespace

Regions Boundary::neighboursAcrossPartitions() const {
  // Seeding with the own index keeps this region out of its own result; later inserts keep a
  // neighbour shared by several edges from being listed twice.
  std::set<std::int64_t> seen{index};
  Regions result;
  const std::vector<WallEdge> outline = edges;
  for (const WallEdge& e : outline) {
    const OdDbObjectId owner = e.ownerId();
    if (owner.isNull()) continue;
    const PlanarWallData wall = openWallOwner(owner);
    // A wall with no structure type passes as well: type 3 or an unset type goes on, type 7 is
    // skipped.
    if (wall.structureType && !isPartitionType(*wall.structureType)) continue;
    if (!e.graphEdge()) continue;
    for (const std::shared_ptr<Boundary>& r : e.graphEdge()->regions) {
      if (!r || r.get() == this || r->roomCount() != 1 || isNestedHoleOf(r->holes) || seen.count(r->index) != 0) {
        continue;
      }
      result.push_back(r);
      seen.insert(r->index);
    }
  }
  return result;
}

Regions Boundary::collectTrimNeighbours() const {
  std::set<std::int64_t> seen{index};
  Regions result;
  for (const std::shared_ptr<Boundary>& p : neighboursAcrossPartitions()) {
    // p may already be listed as a neighbour of an earlier p. It is then not added again, but its
    // own neighbours are still walked below.
    if (seen.insert(p->index).second) result.push_back(p);
    for (const std::shared_ptr<Boundary>& q : p->neighboursAcrossPartitions()) {
      // The call on p tested p's nesting against q, not this region's, so that test is repeated
      // here for this region.
      if (seen.count(q->index) != 0 || isNestedHoleOf(q->holes)) continue;
      result.push_back(q);
      seen.insert(q->index);
    }
  }
  for (const std::shared_ptr<Boundary>& s : siblings) {
    if (s && !isNestedHoleOf(s->holes)) result.push_back(s);
  }
  return result;
}

void Boundary::trimAgainstNeighbours(std::vector<WallEdge>& loop) {
  // Each derived list is read once: a region's derived edges do not change while it is clean.
  std::vector<TrimRegion> neighbours;
  for (const std::shared_ptr<Boundary>& r : collectTrimNeighbours()) neighbours.emplace_back(r->getDerivedEdges());
  const TrimRegion own(getDerivedEdges());
  std::vector<std::size_t> removed;
  const OdGeTol& tol = trimTol();
  for (std::size_t d = 0; d < loop.size(); ++d) {
    const WallEdge& edge = loop[d];
    OdGeLineSeg2d seg = edge.getSegment();
    // Taken once per edge: the cuts below shorten seg but never turn it, so the direction holds
    // for every neighbour.
    const OdGeVector2d dir = seg.endPoint() - seg.startPoint();
    bool drop = false;
    for (const TrimRegion& region : neighbours) {
      const std::vector<WallEdge>& nE = region.edges;
      const OdGePoint2d s = seg.startPoint(), e = seg.endPoint();
      const bool g = region.inside(s), h = region.inside(e);
      // Each neighbour tests seg as the earlier ones left it. Cuts only work inward from an end
      // that lies inside, so one edge never has to become two.
      if (!g && !h) continue;
      if (g && h) {
        std::vector<OdGePoint2d> crossings;
        for (const WallEdge& r : nE) {
          if (!canCut(edge, dir, r)) continue;
          OdGePoint2d x;
          if (!seg.intersectWith(r.getSegment(), x, tol) || x.isEqualTo(s, tol) || x.isEqualTo(e, tol)) continue;
          crossings.push_back(x);
          if (crossings.size() == 2) break;
        }
        // Both ends are inside, so a kept part needs an exit and a re-entry. With fewer than two
        // inner crossings there is no such gap and the whole edge goes.
        if (crossings.size() < 2) {
          drop = true;
          break;
        }
        const double t0 = seg.paramOf(crossings[0], OdGeContext::gTol);
        const double t1 = seg.paramOf(crossings[1], OdGeContext::gTol);
        // Crossings come in the order of the neighbour's edges, not along seg. On an edge from x =
        // 0 to 10, hits at 7 and then 3 give t0 > t1, so the part from 3 to 7 is kept in the
        // edge's own direction.
        if (t0 != t1) seg = t0 < t1 ? OdGeLineSeg2d(crossings[0], crossings[1]) : OdGeLineSeg2d(crossings[1], crossings[0]);
        continue;
      }
      for (const WallEdge& r : nE) {
        if (!canCut(edge, dir, r)) continue;
        const OdGeLineSeg2d rs = r.getSegment();
        OdGePoint2d x;
        if (!seg.intersectWith(rs, x, tol)) continue;
        // A hit on a corner of the neighbour counts only if that neighbour edge's other end lies
        // inside this region; otherwise the two merely touch there.
        if (x.isEqualTo(rs.startPoint(), tol) && !own.inside(rs.endPoint())) continue;
        if (x.isEqualTo(rs.endPoint(), tol) && !own.inside(rs.startPoint())) continue;
        if (!x.isEqualTo(s, tol) && !x.isEqualTo(e, tol)) {
          // The part on the outside end is kept: from the crossing on if the start was inside, up
          // to it if the end was.
          seg = g ? OdGeLineSeg2d(x, e) : OdGeLineSeg2d(s, x);
          break;
        }
        // The hit is on an end of seg. If the opposite end is the inside one, nothing outside
        // remains and the edge is dropped; if the hit is on the inside end itself, the search goes
        // on.
        if (x.isEqualTo(s, tol) ? h : g) {
          drop = true;
          break;
        }
      }
      if (drop) break;
    }
    if (drop) {
      removed.push_back(d);
      continue;
    }
    if (!seg.isEqualTo(edge.getSegment(), tol)) loop[d].setSegment(seg);
  }
  // Positions were gathered in ascending order and are erased from the back, so the remaining ones
  // stay valid: for 1 and 3, erasing 3 first leaves 1 in place.
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(*it));
}
