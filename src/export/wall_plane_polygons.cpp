/*
 * Measures a wall's faces and openings: areas, the area two outlines share, and how much of an
 * outline runs inside another. World points pass through a WallPlane to become flat (u, v) pairs,
 * and the overlap and inside-length functions work on such 2D loops without knowing the wall. Two
 * loops can be compared only when they were projected with the same origin, direction and
 * elevation. The 3D area and the extents along the wall take world points directly.
 */
#include "export/wall_plane_polygons.h"

#include <algorithm>
#include <cmath>

#include "elements/vh_wall_obj.h"
#include "export/export_tolerances.h"
#include "levels/rooms/room_envelope.h"
#include "od/ge/OdGeVector3d.h"
#include "rooms/room_envelope_faces.h"

namespace {

// Shoelace sum with the last point joined back to the first: positive for a counter-clockwise
// loop, negative for a clockwise one. The square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
double signedArea(const std::vector<OdGePoint2d>& loop) {
  double sum = 0.0;
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d& p = loop[i];
    const OdGePoint2d& q = loop[(i + 1) % n];
    sum += p.x * q.y - q.x * p.y;
  }
  return sum / 2.0;
}

// Twice the signed area of the triangle a, b, p: above 0 when p lies left of the line from a to b.
// Divided by the length of ab it is p's distance from that line.
double cross(const OdGePoint2d& a, const OdGePoint2d& b, const OdGePoint2d& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool insideOrOn(const std::vector<OdGePoint2d>& polygon, const OdGePoint2d& p) {
  const std::size_t n = polygon.size();
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const OdGePoint2d& a = polygon[j];
    const OdGePoint2d& b = polygon[i];
    // On an edge counts as inside.
    const OdGeVector2d ab = b - a;
    const double len = ab.length();
    if (len > 0.0) {
      const double t = (p - a).dotProduct(ab) / (len * len);
      if (t >= 0.0 && t <= 1.0 && std::abs(cross(a, b, p)) / len <= kExportPointTolerance) return true;
    }
    // A ray towards larger x flips the state at each edge it crosses. Comparing both ends with the
    // same strict test counts a shared corner once and skips horizontal edges, so the division
    // never meets b.y equal to a.y.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

}  // namespace

WallPlane::WallPlane(const VhWallObj& wall, double elevation) : elevation_(elevation) {
  const OdGeLineSeg2d centre = wall.getCenterLine();
  origin_ = centre.startPoint();
  along_ = centre.endPoint() - centre.startPoint();
  // A centre line without length has no direction to normalise; u then runs along the world x
  // axis.
  if (along_.length() > 0.0) along_.normalize();
  else along_ = OdGeVector2d(1.0, 0.0);
}

// The distance across the wall is dropped. With origin (10, 5), direction (0, 1) and elevation 3,
// the point (10.2, 7, 4.5) becomes (2, 1.5).
std::vector<OdGePoint2d> WallPlane::project(const std::vector<OdGePoint3d>& points) const {
  std::vector<OdGePoint2d> out;
  out.reserve(points.size());
  for (const OdGePoint3d& p : points)
    out.emplace_back(OdGeVector2d(p.x - origin_.x, p.y - origin_.y).dotProduct(along_), p.z - elevation_);
  return out;
}

double loopArea3d(const std::vector<OdGePoint3d>& loop) {
  if (loop.size() < 3) return 0.0;
  OdGeVector3d sum(0.0, 0.0, 0.0);
  const OdGePoint3d& o = loop.front();
  // Triangles fanned from the first point are added as vectors before the length is taken, so that
  // the parts a concave loop covers twice cancel out.
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) sum += (loop[i] - o).crossProduct(loop[i + 1] - o);
  return sum.length() / 2.0;
}

double overlapArea(const std::vector<OdGePoint2d>& subject, const std::vector<OdGePoint2d>& clip) {
  if (subject.size() < 3 || clip.size() < 3) return 0.0;
  std::vector<OdGePoint2d> window = clip;
  // The cutting below keeps what lies left of each edge, which is the inside only for a
  // counter-clockwise window.
  if (signedArea(window) < 0.0) std::reverse(window.begin(), window.end());
  // Sutherland-Hodgman: the subject cut by each edge of the convex window in turn; the degenerate
  // bridges a concave subject may leave have no area.
  std::vector<OdGePoint2d> result = subject;
  const std::size_t m = window.size();
  for (std::size_t e = 0; e < m && !result.empty(); ++e) {
    const OdGePoint2d& a = window[e];
    const OdGePoint2d& b = window[(e + 1) % m];
    std::vector<OdGePoint2d> next;
    const std::size_t n = result.size();
    for (std::size_t i = 0; i < n; ++i) {
      const OdGePoint2d& p = result[i];
      const OdGePoint2d& q = result[(i + 1) % n];
      const double dp = cross(a, b, p);
      const double dq = cross(a, b, q);
      if (dp >= 0.0) next.push_back(p);
      // The signs of dp and dq differ here, so the divisor cannot be 0. With dp = 3 and dq = -1
      // the crossing lies 3/4 of the way from p to q.
      if ((dp >= 0.0) != (dq >= 0.0)) next.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    result = std::move(next);
  }
  return result.size() < 3 ? 0.0 : std::abs(signedArea(result));
}

double lengthInside(const std::vector<OdGePoint2d>& loop, const std::vector<OdGePoint2d>& polygon) {
  if (loop.size() < 2 || polygon.size() < 3) return 0.0;
  double total = 0.0;
  const std::size_t n = loop.size();
  const std::size_t m = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint2d& p = loop[i];
    const OdGePoint2d& q = loop[(i + 1) % n];
    const OdGeVector2d run = q - p;
    const double length = run.length();
    if (length <= 0.0) continue;
    // The edge split where it crosses the polygon's edges; each piece inside by its middle.
    std::vector<double> cuts{0.0, 1.0};
    for (std::size_t j = 0; j < m; ++j) {
      const OdGePoint2d& a = polygon[j];
      const OdGePoint2d& b = polygon[(j + 1) % m];
      const OdGeVector2d s = b - a;
      const double denominator = run.x * s.y - run.y * s.x;
      // Parallel edges have no single crossing. An edge running along the polygon's side is still
      // counted, because its middle passes the on-edge test.
      if (std::abs(denominator) <= 1e-12) continue;
      const double t = ((a.x - p.x) * s.y - (a.y - p.y) * s.x) / denominator;
      const double u = ((a.x - p.x) * run.y - (a.y - p.y) * run.x) / denominator;
      // The ends 0 and 1 are already in the list, so only crossings strictly between them are
      // added. A crossing at a polygon corner may be added twice, which makes a piece of length 0.
      if (t > 0.0 && t < 1.0 && u >= 0.0 && u <= 1.0) cuts.push_back(t);
    }
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const double mid = (cuts[k] + cuts[k + 1]) / 2.0;
      // An edge 4 long cut at 0.25 and 0.75 with only its middle piece inside adds 0.5 * 4 = 2.
      if (insideOrOn(polygon, p + run * mid)) total += (cuts[k + 1] - cuts[k]) * length;
    }
  }
  return total;
}

SpanAlong spanAlong(const std::vector<OdGePoint3d>& outline, const OdGeVector2d& along) {
  SpanAlong span;
  if (outline.empty()) return span;
  span.base = OdGePoint2d(outline.front().x, outline.front().y);
  for (const OdGePoint3d& p : outline) {
    const double t = OdGeVector2d(p.x - span.base.x, p.y - span.base.y).dotProduct(along);
    // Both limits start at 0, the first point's own parameter, so low is at most 0 and high at
    // least 0. Parameters 0, 3 and -1 give -1 to 3.
    span.low = std::min(span.low, t);
    span.high = std::max(span.high, t);
  }
  return span;
}

// Each segment passes through its outline's first point, parallel to the centre line and not on
// it. Empty outlines are skipped, so an index into the result need not match one into outlines.
std::vector<OdGeLineSeg2d> sideEdgeSegments(const VhWallObj& wall,
                                            const std::vector<std::vector<OdGePoint3d>>& outlines) {
  const OdGeLineSeg2d centre = wall.getCenterLine();
  OdGeVector2d along = centre.endPoint() - centre.startPoint();
  if (along.length() > 0.0) along.normalize();
  std::vector<OdGeLineSeg2d> edges;
  for (const auto& outline : outlines) {
    if (outline.empty()) continue;
    const SpanAlong span = spanAlong(outline, along);
    edges.emplace_back(span.base + along * span.low, span.base + along * span.high);
  }
  return edges;
}

double faceSetArea(const NamedFaceSet& set) {
  double sum = 0.0;
  for (const HoledPolygon<OdGePoint3d>& face : set.faces) sum += holedPolygon3dArea(face);
  return sum;
}
