// VhGeometric: point location and containment. The boundary is always found with the caller's
// tolerance, separately from the exact crossing-parity test of the interior.

#include <cmath>
#include <numbers>

#include "geometry/planar/planar_linear_math.h"
#include "geometry/planar/triangle_2d.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/wall_edge.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg2d.h"

using namespace vh_planar_detail;

namespace {

// Crossing parity over (x, y) pairs given by xy(i). All comparisons are exact: horizontal edges
// never toggle, and an edge whose crossing lies exactly at p.x does not toggle.
template <class GetXY>
bool crossingParity(std::size_t n, GetXY xy, double px, double py) {
  bool inside = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i == 0 ? n - 1 : i - 1;
    const auto [xi, yi] = xy(i);
    const auto [xj, yj] = xy(j);
    // A ray runs from the point towards smaller x. An edge counts from just above its lower end up
    // to and including its upper end, so a vertex at the height of the ray is counted once where
    // the outline passes through and twice or not at all at a peak or dip. The same test
    // guarantees yi != yj before the division below. In a square from 0 to 10, the point (4, 5)
    // crosses only the left edge and is inside.
    if (((yi < py && py <= yj) || (yj < py && py <= yi)) && (px >= xi || px >= xj)) {
      if (px > xi + (py - yi) / (yj - yi) * (xj - xi)) inside = !inside;
    }
  }
  return inside;
}

bool parity2d(const OdGePoint2d* p, std::size_t n, const OdGePoint2d& q) {
  return crossingParity(n, [p](std::size_t i) { return std::pair{p[i].x, p[i].y}; }, q.x, q.y);
}

// The boundary overrides the parity in both modes: a strict test rejects an interior point within
// tolerance of an edge, and a non-strict one accepts an exterior point that close.
bool strictRule(bool parity, bool onBoundary, bool strict) {
  return strict ? (parity && !onBoundary) : (parity || onBoundary);
}

bool onClosedPolyline2d(const OdGePoint2d* p, std::size_t n, const OdGePoint2d& q, const OdGeTol& tol) {
  for (std::size_t i = 0; i < n; ++i) {
    // The modulo adds the closing edge from the last point to the first, so loops are passed
    // without repeating the first point. An empty loop never reaches it.
    if (isOn(segment2d(p[i], p[(i + 1) % n]), q, tol)) return true;
  }
  return false;
}

// Only the start of each edge is kept. Edges must therefore follow one another around the loop; a
// gap between one edge's end and the next start is bridged by a straight line.
std::vector<OdGePoint2d> startPoints(const std::vector<WallEdge>& loop) {
  std::vector<OdGePoint2d> pts;
  pts.reserve(loop.size());
  for (const WallEdge& e : loop) pts.push_back(e.getSegment().startPoint());
  return pts;
}

// Only an empty loop is refused here. One or two points are still tested as a boundary, whereas
// _isPointOnPolygon needs at least three.
template <class Loop>
bool pointInLoop(const Loop& loop, const OdGePoint2d& p, bool strict, const OdGeTol& tol) {
  const std::size_t n = loop.size();
  if (n == 0) return false;
  return strictRule(parity2d(loop.data(), n, p), onClosedPolyline2d(loop.data(), n, p, tol), strict);
}

// Widens the loop by roughly the given distance: a point that fails the plain test passes if one
// of eight probes around it succeeds. For a square from 0 to 10, the point (10.5, 5) with distance
// 1 is accepted through the probe at (9.5, 5). Strictness applies to each probe, and the boundary
// check uses the global tolerance, not the distance.
template <class Loop>
bool pointInLoopWithTolerance(const Loop& loop, const OdGePoint2d& p, bool strict, double distance) {
  const OdGeTol& tol = OdGeContext::gTol;
  const bool exact = pointInLoop(loop, p, strict, tol);
  if (exact || distance == 0.0) return exact;
  // Eight probes, starting north and turning counter-clockwise.
  for (int k = 0; k < 8; ++k) {
    const double a = k * std::numbers::pi / 4.0;
    const OdGePoint2d probe(p.x - distance * std::sin(a), p.y + distance * std::cos(a));
    if (pointInLoop(loop, probe, strict, tol)) return true;
  }
  return false;
}

// Containment is judged by the vertices of inner alone; its edges are not examined, which is
// sufficient when outer is convex. With strict set, one vertex touching the boundary of outer is
// enough for false.
template <class Loop>
bool containsLoop(const Loop& outer, const Loop& inner, bool strict, const OdGeTol& tol) {
  if (outer.size() < 3 || inner.size() < 3) return false;
  for (const auto& v : inner) {
    if (!VhGeometric::_isPointOnPolygon(outer, v, strict, tol)) return false;
  }
  return true;
}

}  // namespace

// The sign of the cross product gives the side as seen along the line's direction. The comparison
// is exact, and a point on the line is not on its left.
bool VhGeometric::_isPointOnLeftOfLine(const OdGeLine2d& line, const OdGePoint2d& p) {
  const OdGePoint2d a = line.pointOnLine();
  const OdGePoint2d b = a + line.direction();
  return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) > 0.0;
}

VhGeometric::LineSide VhGeometric::_getLineSideOfPoint(const OdGeLine3d& line, const OdGePoint3d& p,
                                                       const OdGeVector3d& normal, const OdGeTol& tol) {
  const OdGeVector3d d = line.direction().normal(OdGeContext::gTol);
  // The line direction crossed with the normal points to the right when the normal faces the
  // viewer: for a line along x and a normal along z, (0, -1, 0) gives +1 and is on the right. Only
  // the direction is normalized, so s is a distance comparable with the tolerance only for a unit
  // normal perpendicular to the line.
  const double s = d.crossProduct(normal).dotProduct(p - line.pointOnLine());
  if (std::fabs(s) <= tol.equalPoint()) return kOnLine;
  return s > tol.equalPoint() ? kRightSide : kLeftSide;
}

bool VhGeometric::_pointInPolygon(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& p, const bool& strict,
                                  const OdGeTol& tol) {
  return pointInLoop(loop, p, strict, tol);
}
bool VhGeometric::_pointInPolygon(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& p, const bool& strict,
                                  const OdGeTol& tol) {
  return pointInLoop(loop, p, strict, tol);
}
// The points are copied out of the edges on each call, so many queries on the same loop are
// cheaper through the point overloads.
bool VhGeometric::_pointInPolygon(const std::vector<WallEdge>& loop, const OdGePoint2d& p, const bool& strict,
                                  const OdGeTol& tol) {
  return pointInLoop(startPoints(loop), p, strict, tol);
}

// Tests the outline only, without the interior, and has no minimum point count;
// _isPointOnPolygonBoundary does the same but answers false below three points.
bool VhGeometric::_pointInPolygonEdges(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& p, const OdGeTol& tol) {
  return onClosedPolyline2d(loop.data(), loop.size(), p, tol);
}
bool VhGeometric::_pointInPolygonEdges(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& p,
                                       const OdGeTol& tol) {
  return onClosedPolyline2d(loop.data(), loop.size(), p, tol);
}
bool VhGeometric::_pointInPolygonEdges(const std::vector<WallEdge>& loop, const OdGePoint2d& p, const OdGeTol& tol) {
  const std::vector<OdGePoint2d> pts = startPoints(loop);
  return onClosedPolyline2d(pts.data(), pts.size(), p, tol);
}

bool VhGeometric::_pointInPolygonWithTolerance(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& p,
                                               const bool& strict, const double& distance) {
  return pointInLoopWithTolerance(loop, p, strict, distance);
}
bool VhGeometric::_pointInPolygonWithTolerance(const std::vector<WallEdge>& loop, const OdGePoint2d& p,
                                               const bool& strict, const double& distance) {
  return pointInLoopWithTolerance(startPoints(loop), p, strict, distance);
}

bool VhGeometric::_isPointOnPolygonBoundary(const OdGePoint2d* points, OdUInt64 count, const OdGePoint2d& p,
                                            const OdGeTol& tol) {
  return count >= 3 && onClosedPolyline2d(points, count, p, tol);
}
bool VhGeometric::_isPointOnPolygonBoundary(const OdGePoint3d* points, OdUInt64 count, const OdGePoint3d& p,
                                            const OdGeTol& tol) {
  if (count < 3) return false;
  for (OdUInt64 i = 0; i < count; ++i) {
    // Measured in space, not in the plane of the loop, so a point above an edge by more than the
    // tolerance is not on the boundary.
    if (isOn(segment3d(points[i], points[(i + 1) % count]), p, tol)) return true;
  }
  return false;
}
bool VhGeometric::_isPointOnPolygonBoundary(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& p, const OdGeTol& tol) {
  return _isPointOnPolygonBoundary(loop.data(), loop.size(), p, tol);
}
bool VhGeometric::_isPointOnPolygonBoundary(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& p,
                                            const OdGeTol& tol) {
  return _isPointOnPolygonBoundary(loop.data(), loop.size(), p, tol);
}
bool VhGeometric::_isPointOnPolygonBoundary(const OdArray<OdGePoint3d>& loop, const OdGePoint3d& p, const OdGeTol& tol) {
  return _isPointOnPolygonBoundary(loop.data(), loop.size(), p, tol);
}
bool VhGeometric::_isPointOnPolygonBoundary(const std::vector<OdGePoint3d>& loop, const OdGePoint3d& p,
                                            const OdGeTol& tol) {
  return _isPointOnPolygonBoundary(loop.data(), loop.size(), p, tol);
}

// The 2D overloads for both container types end here, as does containsLoop for 2D loops, so a
// change to the rule reaches all of them.
bool VhGeometric::_isPointOnPolygon(const OdGePoint2d* points, OdUInt64 count, const OdGePoint2d& p, bool strict,
                                    const OdGeTol& tol) {
  if (count < 3) return false;
  return strictRule(parity2d(points, count, p), _isPointOnPolygonBoundary(points, count, p, tol), strict);
}

bool VhGeometric::_isPointOnPolygon(const OdGePoint3d* points, OdUInt64 count, const OdGePoint3d& p, bool strict,
                                    const OdGeTol& tol) {
  if (count < 3) return false;
  // The parity runs on the projection into the loop's plane frame; a frame that cannot be found
  // stays zero.
  OdGePoint3d origin;
  OdGeVector3d u, v;
  // With a zero frame every point maps to the same place, no edge can toggle the parity, and only
  // the boundary test can still give true.
  GetUVAxisOf(points, count, origin, u, v);
  std::vector<OdGePoint2d> uv;
  uv.reserve(count);
  for (OdUInt64 i = 0; i < count; ++i) uv.push_back(ToUV(points[i], origin, u, v));
  // The projection drops the height of p over the plane, so a point above the interior counts as
  // inside; only the boundary test below sees its true position.
  const OdGePoint2d q = ToUV(p, origin, u, v);
  return strictRule(parity2d(uv.data(), uv.size(), q), _isPointOnPolygonBoundary(points, count, p, tol), strict);
}

bool VhGeometric::_isPointOnPolygon(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& p, bool strict,
                                    const OdGeTol& tol) {
  return _isPointOnPolygon(loop.data(), loop.size(), p, strict, tol);
}
bool VhGeometric::_isPointOnPolygon(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& p, bool strict,
                                    const OdGeTol& tol) {
  return _isPointOnPolygon(loop.data(), loop.size(), p, strict, tol);
}
bool VhGeometric::_isPointOnPolygon(const OdArray<OdGePoint3d>& loop, const OdGePoint3d& p, bool strict,
                                    const OdGeTol& tol) {
  return _isPointOnPolygon(loop.data(), loop.size(), p, strict, tol);
}
bool VhGeometric::_isPointOnPolygon(const std::vector<OdGePoint3d>& loop, const OdGePoint3d& p, bool strict,
                                    const OdGeTol& tol) {
  return _isPointOnPolygon(loop.data(), loop.size(), p, strict, tol);
}

bool VhGeometric::_polygonContainsPolygon(const OdArray<OdGePoint2d>& outer, const OdArray<OdGePoint2d>& inner,
                                          bool strict, const OdGeTol& tol) {
  return containsLoop(outer, inner, strict, tol);
}
bool VhGeometric::_polygonContainsPolygon(const std::vector<OdGePoint2d>& outer,
                                          const std::vector<OdGePoint2d>& inner, bool strict, const OdGeTol& tol) {
  return containsLoop(outer, inner, strict, tol);
}
bool VhGeometric::_polygonContainsPolygon(const OdArray<OdGePoint3d>& outer, const OdArray<OdGePoint3d>& inner,
                                          bool strict, const OdGeTol& tol) {
  return containsLoop(outer, inner, strict, tol);
}
bool VhGeometric::_polygonContainsPolygon(const std::vector<OdGePoint3d>& outer,
                                          const std::vector<OdGePoint3d>& inner, bool strict, const OdGeTol& tol) {
  return containsLoop(outer, inner, strict, tol);
}

// Tries each corner in turn as the tip of a triangle with its two neighbours and takes the first
// whose centroid is strictly inside. For (0, 0), (6, 0), (0, 6) the first corner already gives (2,
// 2). kOrigin is returned for fewer than three points or when no corner qualifies, and a caller
// cannot tell it from a real result at the origin.
OdGePoint2d VhGeometric::_pointInsidePolygon(const std::vector<OdGePoint2d>& loop) {
  const std::size_t n = loop.size();
  if (n < 3) return OdGePoint2d::kOrigin;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t prev = i == 0 ? n - 1 : i - 1;
    const std::size_t next = (i + 1) % n;
    const Triangle2D ear(loop[prev], loop[i], loop[next]);
    const OdGePoint2d c = ear.centroid();
    // At a reflex corner the triangle lies on the outer side of the outline, so its centroid
    // normally fails here and the next corner is tried.
    if (!pointInLoop(loop, c, true, OdGeContext::gTol)) continue;
    // The ear's centroid, unless a vertex of the loop lies in the ear nearer to its tip.
    OdGePoint2d best = c;
    double dist = loop[i].distanceTo(c);
    for (std::size_t j = 0; j < n; ++j) {
      // The triangle's own corners must be left out: the tip has distance 0 to itself and would
      // otherwise always win.
      if (j == prev || j == i || j == next) continue;
      const double d = loop[i].distanceTo(loop[j]);
      if (ear.contains(loop[j]) && d < dist) {
        best = loop[j];
        dist = d;
      }
    }
    return best;
  }
  return OdGePoint2d::kOrigin;
}

// True if at least one vertex lies level with p or ahead of it along direction. Each vertex sends
// a ray backwards against the line through p at right angles to direction, and only vertices on
// the forward side reach it. With direction (1, 0) and p = (5, 0), the vertex (8, 2) hits x = 5
// and gives true, while a loop wholly below x = 5 gives false. An empty loop gives false.
bool VhGeometric::_halfSpaceTest(const OdArray<OdGePoint2d>& loop, const OdGeVector2d& direction,
                                 const OdGePoint2d& p) {
  const Linear2d line = line2d(p, OdGeVector2d(-direction.y, direction.x));
  for (const OdGePoint2d& v : loop) {
    OdGePoint2d x;
    if (intersect(ray2d(v, -direction), line, x, OdGeContext::gTol)) return true;
  }
  return false;
}

bool VhGeometric::_intersectPolySegTest(const OdArray<OdGePoint2d>& loop, const OdGeLineSeg2d& segment) {
  return _intersectPolySegTest(loop, segment.startPoint(), segment.endPoint());
}

// Only the outline is tested, closing edge included. A segment that lies wholly inside the loop
// meets no edge and gives false, so callers who need that case must combine this with a point
// test.
bool VhGeometric::_intersectPolySegTest(const OdArray<OdGePoint2d>& loop, const OdGePoint2d& start,
                                        const OdGePoint2d& end) {
  const OdGeLineSeg2d seg(start, end);
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    OdGePoint2d x;
    if (seg.intersectWith(OdGeLineSeg2d(loop[i], loop[(i + 1) % n]), x, OdGeContext::gTol)) return true;
  }
  return false;
}
