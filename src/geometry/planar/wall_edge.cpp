/*
 * Gives region outline edges their owner and joins neighbouring edges that belong together. Owner
 * comparisons and lookups go through ownerId, so the stored id counts only for edges without a
 * graph edge. mergeConsecutiveWallEdges offers each edge to the last one kept, and mergeInto
 * stretches that one's segment or refuses; this relies on the edges coming in loop order.
 */
#include "geometry/planar/wall_edge.h"

#include <utility>

#include "geometry/planar/graph_wall_edge.h"

WallEdge::WallEdge(const OdDbObjectId& ownerId, const OdGeLineSeg2d& segment, OdUInt8 flag)
    : m_objectId(ownerId), m_segment(segment), m_flag(flag) {}

WallEdge::WallEdge(std::shared_ptr<GraphWallEdge> graphEdge, const OdDbObjectId& ownerId,
                   const OdGeLineSeg2d& segment, OdUInt8 flag)
    : m_graphEdge(std::move(graphEdge)), m_objectId(ownerId), m_segment(segment), m_flag(flag) {}

// A graph edge decides even when its wall id is null; there is no falling back to the stored id
// then.
OdDbObjectId WallEdge::ownerId() const { return m_graphEdge ? m_graphEdge->wallId : m_objectId; }

bool WallEdge::isEqualTo(const WallEdge& other, const OdGeTol& tol) const {
  if (ownerId() != other.ownerId() || m_flag != other.m_flag) return false;
  const OdGePoint2d s = m_segment.startPoint(), e = m_segment.endPoint();
  const OdGePoint2d os = other.m_segment.startPoint(), oe = other.m_segment.endPoint();
  return (s.isEqualTo(os, tol) && e.isEqualTo(oe, tol)) || (s.isEqualTo(oe, tol) && e.isEqualTo(os, tol));
}

// Only the target's segment changes; its flag, stored id and graph edge stay, and the flags are
// not compared.
bool WallEdge::mergeInto(WallEdge& target) const {
  const OdGeTol& tol = OdGeContext::gTol;
  const OdDbObjectId owner = ownerId();
  const OdDbObjectId targetOwner = target.ownerId();
  const OdGePoint2d ts = target.m_segment.startPoint(), te = target.m_segment.endPoint();
  const OdGePoint2d s = m_segment.startPoint(), e = m_segment.endPoint();
  if (!owner.isNull()) {
    // The owner decides: pieces of one wall merge even when they turn a corner.
    if (targetOwner != owner) return false;
    // For a corner, (0,0)-(4,0) followed by (4,0)-(4,3) becomes the straight segment (0,0)-(4,3).
    target.m_segment.set(ts, e);
    return true;
  }
  if (!targetOwner.isNull()) return false;
  const OdGeVector2d td = te - ts, d = e - s;
  if (td.isCodirectionalTo(d, tol) && te.isEqualTo(s, tol)) {
    target.m_segment.set(ts, e);
    return true;
  }
  // This edge may be stored against the loop's direction: target (0,0)-(2,0) and edge (5,0)-(2,0)
  // give (0,0)-(5,0).
  if (td.isCodirectionalTo(-d, tol) && te.isEqualTo(e, tol)) {
    target.m_segment.set(ts, s);
    return true;
  }
  return false;
}

WallEdgeSideData WallEdge::toObjectSegment(bool countFlag, const WallHeightMap& cache) const {
  WallEdgeSideData out;
  out.ownerId = ownerId();
  out.segment = m_segment;
  out.flag = m_flag;
  if (out.ownerId.isNull()) return out;
  const auto it = cache.find(out.ownerId);
  // An owner absent from the cache is no error: id, segment and flag are filled in, the other
  // values stay zero.
  if (it == cache.end()) return out;
  const WallHeightData& h = it->second;
  out.wallType = h.wallType;
  out.widthShare = countFlag ? h.widthShareCounted : h.widthShareUncounted;
  out.startHeight = h.startHeight;
  out.endHeight = h.endHeight;
  out.secondShare = countFlag ? h.secondShareCounted : h.secondShareUncounted;
  return out;
}

std::vector<WallEdge> mergeConsecutiveWallEdges(const std::vector<WallEdge>& loop) {
  std::vector<WallEdge> out;
  if (loop.empty()) return out;
  out.push_back(loop.front());
  for (std::size_t i = 1; i < loop.size(); ++i) {
    if (!loop[i].mergeInto(out.back())) out.push_back(loop[i]);
  }
  // Across the closing edge: the first edge merges into the last, which stays last.
  if (out.size() > 1 && out.front().mergeInto(out.back())) out.erase(out.begin());
  return out;
}
