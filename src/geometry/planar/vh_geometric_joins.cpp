// VhGeometric: how two segments meet (connections, joins, overlaps) and where lines, planes and
// polygons cut each other. The angle windows are the class's threshold_angles (5 and 175 degrees)
// and extent_threshold_angles (20 and 160 degrees).

#include <cfloat>
#include <cmath>
#include <numbers>

#include "geometry/planar/planar_linear_math.h"
#include "geometry/planar/vh_geometric.h"
#include "geometry/planar/vh_geometric_impl.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePlane.h"

using namespace vh_planar_detail;

namespace {

// Parameter given to a perpendicular foot that does not exist: below every window.
constexpr double kNoFoot = -DBL_MAX;
// Open window of parameters along B: B extended by half its length at each end.
constexpr double kWindowLow = -0.5;
constexpr double kWindowHigh = 1.5;

double degrees(double radians) { return radians / std::numbers::pi * 180.0; }

// Both bounds are excluded, so a foot at exactly -0.5 or 1.5 is outside. kNoFoot fails the first
// comparison, which is why a missing foot needs no check of its own.
bool inWindow(double t) { return t > kWindowLow && t < kWindowHigh; }
bool onSegmentRange(double t) { return t >= 0.0 && t <= 1.0; }

Linear2d lin(const OdGeLineSeg2d& s) { return segment2d(s.startPoint(), s.endPoint()); }
Linear3d lin(const OdGeLineSeg3d& s) { return segment3d(s.startPoint(), s.endPoint()); }
Linear2d rayOf(const OdGePoint2d& o, const OdGeVector2d& d) { return ray2d(o, d); }
Linear3d rayOf(const OdGePoint3d& o, const OdGeVector3d& d) { return ray3d(o, d); }
Linear2d lineOf(const OdGePoint2d& o, const OdGeVector2d& d) { return line2d(o, d); }
Linear3d lineOf(const OdGePoint3d& o, const OdGeVector3d& d) { return line3d(o, d); }

// The join is directed: the end of A is meant to run into the start of B, so swapping the
// arguments can change the answer. Returns 0 when the segments or their extensions meet at p at a
// usable angle, 1 when the ends count as joined at p, 2 when p and q are the two ends of a gap,
// and -1 when nothing fits. On -1 neither out-parameter is written.
template <class Seg, class P>
int joinSegments(const Seg& A, const Seg& B, P& p, P& q, double maxGap) {
  const OdGeTol& tol = OdGeContext::gTol;
  const P a0 = A.startPoint(), a1 = A.endPoint(), b0 = B.startPoint(), b1 = B.endPoint();
  const auto da = a1 - a0, db = b1 - b0;
  if (da.isParallelTo(db, tol)) {
    if (a1.isEqualTo(b0, tol)) {
      p = a1;
      return 1;
    }
    const auto lineA = lineOf(a0, da);
    // On a common line the parameter of b0 decides, with 0 at a0 and 1 at a1. For A from 0 to 10,
    // a B starting at 4 has t = 0.4 and is joined at a1; one starting at 13 has t = 1.3 and gives
    // the gap from 10 to 13. maxGap plays no part in this branch.
    if (isOn(lineA, b0, tol)) {
      const double t = paramOf(lineA, b0);
      p = a1;
      if (t >= 0.0 && t <= 1.0) return 1;  // B starts on A
      q = b0;
      return 2;
    }
    // Parallel but offset segments: the gap runs from a1 to b0, and q is set even when the result
    // is 1. The comparison is strict, so a gap equal to maxGap still gives 2.
    p = a1;
    q = b0;
    return maxGap > q.distanceTo(p) ? 1 : 2;
  }
  const double alpha = degrees(da.angleTo(db));
  const auto r1 = rayOf(a1, da);   // forward extension of A
  const auto r2 = rayOf(b0, -db);  // backward extension of B
  // Near-parallel directions put the crossing of the two lines far away or make it unstable, so
  // outside the window the ends are compared before any crossing is used.
  if (alpha < VhGeometric::threshold_angles[0] || alpha > VhGeometric::threshold_angles[1]) {
    if (a1.isEqualTo(b0, tol)) {
      p = a1;
      return 1;
    }
    P x;
    // The meeting point of both extensions is accepted only for nearly equal directions; segments
    // that run back against each other go straight to the gap search.
    if (alpha < VhGeometric::threshold_angles[0] && intersect(r1, r2, x, tol)) {
      p = x;
      return 1;
    }
    // The search starts with the gap from a1 to b0 and keeps a shorter one if the extension of
    // either segment hits the other. When the backward extension of B wins, p is b0 and q lies on
    // A, so p is not bound to be the point of A.
    P js = a1, je = b0;
    if (intersect(r1, lin(B), x, tol) && a1.distanceTo(x) < js.distanceTo(je)) {
      js = a1;
      je = x;
    }
    if (intersect(r2, lin(A), x, tol) && b0.distanceTo(x) < js.distanceTo(je)) {
      js = b0;
      je = x;
    }
    p = js;
    q = je;
    return maxGap > js.distanceTo(je) ? 1 : 2;
  }
  P x;
  // Together the four tests cover A prolonged past its end against B prolonged before its start. A
  // crossing behind a0 or beyond b1 is therefore missed on purpose and falls through to -1, as do
  // skew segments in 3D.
  if (intersect(lin(A), lin(B), x, tol) || intersect(r1, lin(B), x, tol) || intersect(r2, lin(A), x, tol) ||
      intersect(r1, r2, x, tol)) {
    p = x;
    return 0;
  }
  return -1;
}

}  // namespace

// Drops perpendiculars to A from its two ends onto the line of B and picks one of them as the
// connection: p is the end of A, q the foot on B. The choice rests on where the feet fall along B,
// with 0 at its start and 1 at its end. On false p and q stay unchanged.
bool VhGeometric::_getSegmConnectionWithin(const OdGeLineSeg2d& A, const OdGeLineSeg2d& B, OdGePoint2d& p,
                                           OdGePoint2d& q, const OdGeTol& tol) {
  const OdGePoint2d S = A.startPoint(), E = A.endPoint();
  const OdGeVector2d d = (E - S).normal(OdGeContext::gTol);
  const OdGeVector2d perp(-d.y, d.x);
  const Linear2d lineB = line2d(B.startPoint(), B.endPoint() - B.startPoint());
  OdGePoint2d Q, R;
  // If A stands at a right angle to B, its perpendiculars run parallel to B and have no foot;
  // kNoFoot then drops that end from the choice.
  const double c = intersect(line2d(S, perp), lineB, Q, tol) ? paramOf(lineB, Q) : kNoFoot;
  const double r = intersect(line2d(E, perp), lineB, R, tol) ? paramOf(lineB, R) : kNoFoot;
  const bool cIn = inWindow(c), rIn = inWindow(r);
  auto fromEnd = [&] { p = E; q = R; return true; };
  auto fromStart = [&] { p = S; q = Q; return true; };
  if (!cIn) return rIn ? fromEnd() : false;
  if (!rIn) return fromStart();
  // With both feet past the same end of B, the one nearer to B wins: c = 1.4 and r = 1.2 take the
  // end of A, c = -0.1 and r = -0.4 take its start.
  if (c > 1.0 && r > 1.0) return r <= c ? fromEnd() : fromStart();
  if (c < 0.0 && r < 0.0) return r <= c ? fromStart() : fromEnd();
  if (onSegmentRange(c) && onSegmentRange(r)) return false;  // A lies alongside B
  if (onSegmentRange(c)) return fromStart();
  if (onSegmentRange(r)) return fromEnd();
  return false;  // the feet straddle B
}

// Returns 0 with the crossing of the two infinite lines in p, 1 with a shared end point in p, 2
// with a connection from p on A to q on B, and -1 for none. q is written only for 2. Unlike
// joinSegSeg, the direction of B does not matter for shared ends.
int VhGeometric::_getConnectionWithin(const OdGeLineSeg2d& A, const OdGeLineSeg2d& B, OdGePoint2d& p,
                                      OdGePoint2d& q, const OdGeTol& tol) {
  const OdGePoint2d a0 = A.startPoint(), a1 = A.endPoint(), b0 = B.startPoint(), b1 = B.endPoint();
  if (a0.distanceTo(a1) == 0.0 || b0.distanceTo(b1) == 0.0) return -1;
  const OdGeVector2d d1 = (a1 - a0).normal(OdGeContext::gTol), d2 = (b1 - b0).normal(OdGeContext::gTol);
  auto sideConnection = [&] { return _getSegmConnectionWithin(A, B, p, q, tol) ? 2 : -1; };
  if (d1.isCodirectionalTo(d2, zero_MmTol) || d1.isCodirectionalTo(-d2, zero_MmTol)) {
    if (a1.isEqualTo(b0, zero_MmTol) || a1.isEqualTo(b1, zero_MmTol)) {
      p = a1;
      return 1;
    }
    if (a0.isEqualTo(b0, zero_MmTol) || a0.isEqualTo(b1, zero_MmTol)) {
      p = a0;
      return 1;
    }
    return sideConnection();
  }
  // Directions parallel only by the caller's tolerance skip the shared-end test above and go
  // directly to the perpendicular feet.
  if (d1.isParallelTo(d2, tol)) return sideConnection();
  const double alpha = degrees(d1.angleTo(d2));
  if (alpha < extent_threshold_angles[0] || alpha > extent_threshold_angles[1]) return sideConnection();
  OdGePoint2d x;
  // Both operands are infinite lines, so p may lie outside both segments; no distance limit is
  // applied here.
  if (intersect(line2d(a0, d1), line2d(b0, d2), x, tol)) {
    p = x;
    return 0;
  }
  return -1;
}

// Segments that cross at less than 20 or more than 160 degrees are reported as not intersecting,
// even if they share a point. The limits themselves are accepted.
bool VhGeometric::_intersectSegSeg(const OdGeLineSeg2d& A, const OdGeLineSeg2d& B, OdGePoint2d& point,
                                   const OdGeTol& tol) {
  const OdGeVector2d da = A.endPoint() - A.startPoint(), db = B.endPoint() - B.startPoint();
  if (da.isParallelTo(db, OdGeContext::gTol)) return false;
  const double alpha = degrees(da.angleTo(db));
  if (alpha < extent_threshold_angles[0] || alpha > extent_threshold_angles[1]) return false;
  return A.intersectWith(B, point, tol);
}

bool VhGeometric::_overlapSegSeg(const OdGeLineSeg2d& A, const OdGeLineSeg2d& B, OdGeLineSeg2d& overlap,
                                 const OdGeTol& tol) {
  const OdGePoint2d a0 = A.startPoint(), a1 = A.endPoint();
  const OdGeVector2d da = a1 - a0, db = B.endPoint() - B.startPoint();
  const bool same = da.isCodirectionalTo(db, tol);
  if (!same && !da.isCodirectionalTo(-db, tol)) return false;
  if (!isOn(line2d(a0, da), B.startPoint(), tol)) return false;
  // B is turned to run along A, so that cs comes before ce and the overlap takes the direction of
  // A. With A from 0 to 10 and B from 12 to 4, cs is 4 and ce is 12, which gives 4 to 10.
  const OdGePoint2d cs = same ? B.startPoint() : B.endPoint();
  const OdGePoint2d ce = same ? B.endPoint() : B.startPoint();
  const Linear2d segA = lin(A);
  OdGeLineSeg2d result;
  if (isOn(segA, cs, tol)) {
    if (isOn(segA, ce, tol)) {
      // Rebuilding both ends from their parameters puts them exactly on the line of A, though B
      // may be off it by up to the tolerance.
      result = OdGeLineSeg2d(a0 + da * paramOf(segA, cs), a0 + da * paramOf(segA, ce));
    } else {
      result = OdGeLineSeg2d(cs, a1);
    }
  } else if (isOn(segA, ce, tol)) {
    result = OdGeLineSeg2d(a0, ce);
  } else {
    return false;  // also when A lies strictly inside B
  }
  overlap = result;
  // Segments that only touch give false, with the touching point in the out-parameter.
  return !result.startPoint().isEqualTo(result.endPoint(), tol);
}

int VhGeometric::joinSegSeg(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGePoint2d& p, OdGePoint2d& q,
                            double maxGap) {
  return joinSegments(a, b, p, q, maxGap);
}

int VhGeometric::joinSegSeg(const OdGeLineSeg3d& a, const OdGeLineSeg3d& b, OdGePoint3d& p, OdGePoint3d& q,
                            double maxGap) {
  return joinSegments(a, b, p, q, maxGap);
}

// Returns 2 with the common line, 1 for coincident planes and 0 for parallel ones; line is set
// only for 2. Coincidence needs an offset of exactly zero, as tol applies only to the parallel
// test.
int VhGeometric::_intersectPlanePlane(const OdGePlane& a, const OdGePlane& b, OdGeLine3d& line, const OdGeTol& tol) {
  const OdGeVector3d n1 = a.normal().normal(OdGeContext::gTol), n2 = b.normal().normal(OdGeContext::gTol);
  const OdGePoint3d o1 = a.pointOnPlane(), o2 = b.pointOnPlane();
  const OdGeVector3d u = n1.crossProduct(n2);
  const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
  if (ax + ay + az < tol.equalPoint()) return (o1 - o2).dotProduct(n1) == 0.0 ? 1 : 0;
  const double d1 = -n1.dotProduct(o1.asVector()), d2 = -n2.dotProduct(o2.asVector());
  OdGePoint3d P;
  // One coordinate of P is set to zero and the other two are solved from the plane equations n.X +
  // d = 0. Zeroing the axis where u is largest keeps the divisor away from zero. For z = 2 and x =
  // 3, u is (0, 1, 0) and P becomes (3, 0, 2).
  if (ax > ay && ax > az) {
    P.set(0.0, (d2 * n1.z - d1 * n2.z) / u.x, (d1 * n2.y - d2 * n1.y) / u.x);
  } else if (ay >= ax && ay > az) {
    P.set((d1 * n2.z - d2 * n1.z) / u.y, 0.0, (d2 * n1.x - d1 * n2.x) / u.y);
  } else {
    P.set((d2 * n1.y - d1 * n2.y) / u.z, (d1 * n2.x - d2 * n1.x) / u.z, 0.0);
  }
  line.set(P, P + u);
  return 2;
}

namespace {

// Returns 1 with a whole edge when the line runs along it, 2 with the chord between two distinct
// crossings, and 0 otherwise, leaving segment unchanged. The walk stops at the second crossing, so
// a concave polygon cut four times yields the first two in edge order.
template <class P, class LineT, class SegT>
int linePolygon(const std::vector<P>& polygon, const LineT& line, SegT& segment, const OdGeTol& tol,
                bool skipShortEdges) {
  const std::size_t n = polygon.size();
  if (n < 3) return 0;
  const auto l = lineOf(line.pointOnLine(), line.direction());
  P first, second;
  int found = 0;
  for (std::size_t i = 0; i < n && found < 2; ++i) {
    const P& s = polygon[i];
    const P& e = polygon[(i + 1) % n];
    if (skipShortEdges && s.distanceTo(e) < tol.equalPoint()) continue;
    const auto d = e - s;
    if ((d.isCodirectionalTo(l.dir, tol) || d.isCodirectionalTo(-l.dir, tol)) && isOn(l, s, tol)) {
      segment.set(s, e);
      return 1;
    }
    P x;
    if (!intersect(segmentOf(s, e), l, x, tol)) continue;
    if (found == 0) {
      first = x;
      // A line through a vertex hits both edges that share it. Dropping the repeated point keeps
      // the search open for the real second crossing, and a line that only touches one corner ends
      // with 0.
      found = 1;
    } else if (!x.isEqualTo(first, tol)) {
      second = x;
      found = 2;
    }
  }
  if (found < 2) return 0;
  segment.set(first, second);
  return 2;
}

}  // namespace

int VhGeometric::_intersectLinePoligon(const std::vector<OdGePoint3d>& polygon, const OdGeLine3d& line,
                                       OdGeLineSeg3d& segment, const OdGeTol& tol) {
  return linePolygon(polygon, line, segment, tol, false);
}

int VhGeometric::_intersectLinePoligon(const std::vector<OdGePoint2d>& polygon, const OdGeLine2d& line,
                                       OdGeLineSeg2d& segment, const OdGeTol& tol) {
  return linePolygon(polygon, line, segment, tol, true);
}

int VhGeometric::_intersectPlanePoligon(const std::vector<OdGePoint3d>& polygon, const OdGePlane& plane,
                                        OdGeLineSeg3d& segment, const OdGeTol& tol) {
  if (polygon.size() < 3) return 0;
  // The polygon is cut by first reducing the plane to a line in the polygon's own plane, taken
  // through its first vertex. A parallel or coincident cutting plane leaves no such line and gives
  // 0.
  const OdGePlane own(polygon[0], loopNormalOfPoints(polygon.data(), polygon.size()));
  OdGeLine3d line;
  if (_intersectPlanePlane(plane, own, line, tol) != 2) return 0;
  return _intersectLinePoligon(polygon, line, segment, tol);
}
