#include "geometry/planar/planar_overlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include <clipper.hpp>

#include "geometry/planar/clipper_grid.h"
#include "geometry/planar/planar_tolerances.h"

namespace {

// Micrometres: fine enough for a band of centimetres, coarse enough that Clipper stays in its fast
// integer range.
constexpr double kUnit = kPlanarMicrometre;
// How far a round join may fall short of its arc, in grid units (1 mm): far inside the band.
constexpr double kArcTolerance = 1000.0;
// How far the grid moves an outline, in metres: a unit for the points taken to the grid, one for
// the offset's points, one for the boolean's crossings, and as much again to spare.
constexpr double kRoundingReach = 6.0 * kUnit;

// The region on the grid, the outer loop counter-clockwise and the holes clockwise, as the offset
// needs them.
ClipperLib::Paths toPaths(const HoledPolygon<OdGePoint2d>& polygon, const OdGePoint2d& origin) {
  ClipperLib::Paths paths;
  const auto add = [&](const std::vector<OdGePoint2d>& loop, bool counterClockwise) {
    if (loop.size() < 3) return;
    ClipperLib::Path path;
    path.reserve(loop.size());
    for (const OdGePoint2d& p : loop) path.push_back(clipper_grid::toGrid(p, origin, kUnit));
    if (ClipperLib::Orientation(path) != counterClockwise) ClipperLib::ReversePath(path);
    paths.push_back(std::move(path));
  };
  add(polygon.outer, true);
  for (const auto& hole : polygon.holes) add(hole, false);
  return paths;
}

ClipperLib::Paths offset(const ClipperLib::Paths& paths, double delta) {
  ClipperLib::ClipperOffset co(2.0, kArcTolerance);
  co.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths result;
  co.Execute(result, delta / kUnit);
  return result;
}

// Net area in square metres, holes counting negative.
double pathsArea(const ClipperLib::Paths& paths) {
  double area = 0.0;
  for (const ClipperLib::Path& path : paths) area += ClipperLib::Area(path);
  return area * kUnit * kUnit;
}

// Net area of the common part in square metres (holes count negative); nothing when Clipper fails.
std::optional<double> commonArea(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
  if (a.empty() || b.empty()) return 0.0;
  ClipperLib::Clipper clipper;
  clipper.AddPaths(a, ClipperLib::ptSubject, true);
  clipper.AddPaths(b, ClipperLib::ptClip, true);
  ClipperLib::Paths common;
  if (!clipper.Execute(ClipperLib::ctIntersection, common, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
    return std::nullopt;
  return pathsArea(common);
}

// Whether shrinking the region by `delta` and growing it back gives it again up to its rounded
// corners (a few delta² a corner, more only for sharp ones) and the grid's rounding (a couple of
// units along the edges): then no part of it is thinner than twice delta.
bool hasNoPartThinnerThan(const ClipperLib::Paths& region, double delta) {
  const ClipperLib::Paths shrunk = offset(region, -delta);
  if (shrunk.empty()) return false;
  double corners = 0.0, perimeter = 0.0;
  for (const ClipperLib::Path& path : region) {
    corners += static_cast<double>(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
      const ClipperLib::IntPoint& p = path[i];
      const ClipperLib::IntPoint& q = path[(i + 1) % path.size()];
      perimeter += std::hypot(static_cast<double>(q.X - p.X), static_cast<double>(q.Y - p.Y)) * kUnit;
    }
  }
  const double lost = pathsArea(region) - pathsArea(offset(shrunk, delta));
  return lost <= 4.0 * delta * delta * corners + 2.0 * kUnit * perimeter;
}

// Exact on the grid: the sign of the turn from p to q to r.
int turn(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& q, const ClipperLib::IntPoint& r) {
  const __int128 cross = static_cast<__int128>(q.X - p.X) * (r.Y - p.Y) - static_cast<__int128>(q.Y - p.Y) * (r.X - p.X);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

double pointSegmentDistance(const ClipperLib::IntPoint& p, const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
  const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
  const double px = static_cast<double>(p.X - a.X), py = static_cast<double>(p.Y - a.Y);
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

// In grid units; 0 when the segments cross or touch.
double segmentDistance(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c,
                       const ClipperLib::IntPoint& d) {
  const int abc = turn(a, b, c), abd = turn(a, b, d), cda = turn(c, d, a), cdb = turn(c, d, b);
  if (abc * abd < 0 && cda * cdb < 0) return 0.0;
  return std::min({pointSegmentDistance(a, c, d), pointSegmentDistance(b, c, d), pointSegmentDistance(c, a, b),
                   pointSegmentDistance(d, a, b)});
}

// Whether the region `inner`'s outer loop, with all it holds, lies inside the region `outer` at
// least `margin` grid units from each of its edges.
bool liesInsideWithMargin(const ClipperLib::Paths& inner, const ClipperLib::Paths& outer, double margin) {
  if (inner.empty() || outer.empty()) return false;
  const ClipperLib::Path& loop = inner.front();
  // Edges kept apart, the loop lies wholly on one side of each of the other's loops: one point of
  // each says which.
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const ClipperLib::IntPoint& p = loop[i];
    const ClipperLib::IntPoint& q = loop[(i + 1) % loop.size()];
    for (const ClipperLib::Path& other : outer)
      for (std::size_t j = 0; j < other.size(); ++j)
        if (segmentDistance(p, q, other[j], other[(j + 1) % other.size()]) < margin) return false;
  }
  if (ClipperLib::PointInPolygon(loop.front(), outer.front()) != 1) return false;
  for (std::size_t k = 1; k < outer.size(); ++k)
    if (ClipperLib::PointInPolygon(loop.front(), outer[k]) != 0) return false;
  // No loop of the other region, its outer one included, inside this loop.
  for (const ClipperLib::Path& other : outer)
    if (ClipperLib::PointInPolygon(other.front(), loop) != 0) return false;
  return true;
}

// --- Answers from the polygons themselves, before any grid or offset. Most pairs that reach the
// test are plainly apart or plainly overlapping; these decide them in doubles about a local
// point, without an allocation, and give exactly what the offsets on the grid would: they answer
// only where the grid's rounding (a unit per point) and the round joins (which fall short of
// their arcs, never beyond) cannot change the result, and leave every closer call to the grid.

struct Point {
  double x, y;
};

// Loops about the origin as given; false for a loop of fewer than three points, a coordinate that
// is not finite or one too far from the origin for the grid (the grid path answers those).
constexpr double kLocalReach = 1e6;  // metres
constexpr std::size_t kMaxConvexPoints = 32;

bool localPoint(const OdGePoint2d& p, const OdGePoint2d& origin, Point& out) {
  out = {p.x - origin.x, p.y - origin.y};
  return std::isfinite(out.x) && std::isfinite(out.y) && std::fabs(out.x) < kLocalReach &&
         std::fabs(out.y) < kLocalReach;
}

double cross(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double pointSegmentDistance2(const Point& p, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
  const double ex = px - t * dx, ey = py - t * dy;
  return ex * ex + ey * ey;
}

// Whether the segments come closer than the distance (squared); crossing ones do.
bool segmentsWithin(const Point& a, const Point& b, const Point& c, const Point& d, double distance2) {
  const double abc = cross(a, b, c), abd = cross(a, b, d), cda = cross(c, d, a), cdb = cross(c, d, b);
  if (((abc > 0.0 && abd < 0.0) || (abc < 0.0 && abd > 0.0)) && ((cda > 0.0 && cdb < 0.0) || (cda < 0.0 && cdb > 0.0)))
    return true;
  return pointSegmentDistance2(a, c, d) < distance2 || pointSegmentDistance2(b, c, d) < distance2 ||
         pointSegmentDistance2(c, a, b) < distance2 || pointSegmentDistance2(d, a, b) < distance2;
}

// Even-odd test of the point against a loop (a point on the loop may go either way: the callers
// ask only when every edge is far from the point's loop).
bool insideLoop(const Point& p, const std::vector<OdGePoint2d>& loop, const OdGePoint2d& origin) {
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Point a{loop[i].x - origin.x, loop[i].y - origin.y}, b{loop[j].x - origin.x, loop[j].y - origin.y};
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

template <class Visit>
bool forEachLoop(const HoledPolygon<OdGePoint2d>& polygon, Visit visit) {
  if (!visit(polygon.outer)) return false;
  for (const auto& hole : polygon.holes)
    if (!visit(hole)) return false;
  return true;
}

// The regions' outlines keep more than `gap` apart everywhere and neither outer loop lies inside
// the other's: the regions are apart by more than the gap. False also when a loop cannot be read.
bool farApart(const HoledPolygon<OdGePoint2d>& a, const HoledPolygon<OdGePoint2d>& b, const OdGePoint2d& origin,
              double gap) {
  const double gap2 = gap * gap;
  const bool far = forEachLoop(a, [&](const std::vector<OdGePoint2d>& la) {
    if (la.size() < 3) return false;
    return forEachLoop(b, [&](const std::vector<OdGePoint2d>& lb) {
      if (lb.size() < 3) return false;
      for (std::size_t i = 0; i < la.size(); ++i) {
        Point p, q;
        if (!localPoint(la[i], origin, p) || !localPoint(la[(i + 1) % la.size()], origin, q)) return false;
        for (std::size_t j = 0; j < lb.size(); ++j) {
          Point r, s;
          if (!localPoint(lb[j], origin, r) || !localPoint(lb[(j + 1) % lb.size()], origin, s)) return false;
          if (segmentsWithin(p, q, r, s, gap2)) return false;
        }
      }
      return true;
    });
  });
  if (!far) return false;
  Point pa, pb;
  localPoint(a.outer.front(), origin, pa);
  localPoint(b.outer.front(), origin, pb);
  return !insideLoop(pa, b.outer, origin) && !insideLoop(pb, a.outer, origin);
}

// A loop without holes as a convex counter-clockwise polygon (collinear points kept); 0 when it is
// not one, has more than kMaxConvexPoints points or cannot be read.
std::size_t convexLoop(const HoledPolygon<OdGePoint2d>& polygon, const OdGePoint2d& origin, Point* out) {
  const std::vector<OdGePoint2d>& loop = polygon.outer;
  if (!polygon.holes.empty() || loop.size() < 3 || loop.size() > kMaxConvexPoints) return 0;
  std::size_t n = 0;
  for (const OdGePoint2d& p : loop) {
    if (!localPoint(p, origin, out[n])) return 0;
    if (n == 0 || out[n].x != out[n - 1].x || out[n].y != out[n - 1].y) ++n;
  }
  if (n > 1 && out[n - 1].x == out[0].x && out[n - 1].y == out[0].y) --n;
  if (n < 3) return 0;
  double area = 0.0;
  for (std::size_t i = 0; i < n; ++i) area += out[i].x * out[(i + 1) % n].y - out[(i + 1) % n].x * out[i].y;
  if (area < 0.0) std::reverse(out, out + n);
  if (area == 0.0) return 0;
  for (std::size_t i = 0; i < n; ++i)
    if (cross(out[i], out[(i + 1) % n], out[(i + 2) % n]) < 0.0) return 0;
  // Turning always one way, a loop could still wind round more than once: its edges' directions
  // then change sign in x (or y) more than twice.
  const auto signChanges = [&](auto component) {
    int changes = 0, last = 0;
    for (std::size_t i = 0; i <= n; ++i) {
      const double d = component(out[(i + 1) % n]) - component(out[i % n]);
      const int sign = d > 0.0 ? 1 : (d < 0.0 ? -1 : 0);
      if (sign == 0) continue;
      if (last != 0 && sign != last) ++changes;
      last = sign;
    }
    return changes;
  };
  if (signChanges([](const Point& p) { return p.x; }) > 2 || signChanges([](const Point& p) { return p.y; }) > 2)
    return 0;
  return n;
}

constexpr std::size_t kClipCapacity = 3 * kMaxConvexPoints + 4;
using ClipBuffer = std::array<Point, kClipCapacity>;

// The convex polygon cut by the half plane left of p -> q moved `inset` inwards.
std::size_t clipByEdge(const Point* in, std::size_t n, const Point& p, const Point& q, double inset, Point* out) {
  const double ex = q.x - p.x, ey = q.y - p.y, length = std::sqrt(ex * ex + ey * ey);
  const auto depth = [&](const Point& x) { return (ex * (x.y - p.y) - ey * (x.x - p.x)) / length - inset; };
  std::size_t m = 0;
  for (std::size_t i = 0; i < n && m + 2 <= kClipCapacity; ++i) {
    const Point& c = in[i];
    const Point& d = in[(i + 1) % n];
    const double dc = depth(c), dd = depth(d);
    if (dc >= 0.0) out[m++] = c;
    if ((dc >= 0.0) != (dd >= 0.0)) {
      const double t = dc / (dc - dd);
      out[m++] = {c.x + t * (d.x - c.x), c.y + t * (d.y - c.y)};
    }
  }
  return m;
}

double perimeter(const Point* points, std::size_t n) {
  double length = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = points[(i + 1) % n].x - points[i].x, dy = points[(i + 1) % n].y - points[i].y;
    length += std::sqrt(dx * dx + dy * dy);
  }
  return length;
}

// The area both convex polygons share once each is shrunk by the inset (a convex polygon shrinks
// to the meet of its edges' half planes moved inwards: no joins, no arcs).
double shrunkCommonArea(const Point* a, std::size_t na, const Point* b, std::size_t nb, double inset) {
  ClipBuffer one, other;
  std::copy(a, a + na, one.begin());
  std::size_t n = na;
  Point* current = one.data();
  Point* next = other.data();
  const auto cutBy = [&](const Point* loop, std::size_t count) {
    for (std::size_t i = 0; i < count && n >= 3; ++i) {
      const Point& p = loop[i];
      const Point& q = loop[(i + 1) % count];
      if (p.x == q.x && p.y == q.y) continue;
      n = clipByEdge(current, n, p, q, inset, next);
      std::swap(current, next);
    }
  };
  cutBy(a, na);
  cutBy(b, nb);
  if (n < 3) return 0.0;
  double area = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    area += current[i].x * current[(i + 1) % n].y - current[(i + 1) % n].x * current[i].y;
  return 0.5 * std::fabs(area);
}

}  // namespace

PlanarOverlap classifyPlanarOverlap(const HoledPolygon<OdGePoint2d>& a, const HoledPolygon<OdGePoint2d>& b,
                                    double band, double minArea, double touchBand) {
  if (a.outer.size() < 3 || b.outer.size() < 3 || !(band > 0.0)) return PlanarOverlap::kUnsure;
  const OdGePoint2d origin = a.outer.front();
  // Grown by the band the grid's regions stay within the band and a few units of each outline.
  if (farApart(a, b, origin, 2.0 * band + kRoundingReach)) return PlanarOverlap::kApart;
  std::array<Point, kMaxConvexPoints> ca, cb;
  const std::size_t na = convexLoop(a, origin, ca.data()), nb = convexLoop(b, origin, cb.data());
  if (na != 0 && nb != 0) {
    // The grid's shrunk regions differ from the exact ones by a few units along their outlines.
    const double uncertain = kRoundingReach * (perimeter(ca.data(), na) + perimeter(cb.data(), nb));
    if (shrunkCommonArea(ca.data(), na, cb.data(), nb, band) > minArea + uncertain) return PlanarOverlap::kOverlap;
  }
  ClipperLib::Paths ga, gb;
  try {
    ga = toPaths(a, origin);
    gb = toPaths(b, origin);
  } catch (...) {
    // A coordinate outside the grid's range, or not finite: the boolean decides.
    return PlanarOverlap::kUnsure;
  }
  // A body standing inside a room, clear of its walls: what the two share shrunk is the body
  // shrunk, without offsetting the room (a margin over the band for the arcs of the room's shrink).
  const double insideMargin = band / kUnit + 2.0 * kArcTolerance;
  for (const auto& [inner, outer] : {std::pair(&gb, &ga), std::pair(&ga, &gb)}) {
    if (liesInsideWithMargin(*inner, *outer, insideMargin) && pathsArea(offset(*inner, -band)) > minArea)
      return PlanarOverlap::kOverlap;
  }
  const std::optional<double> grown = commonArea(offset(ga, band), offset(gb, band));
  if (!grown) return PlanarOverlap::kUnsure;
  if (*grown <= 0.0) return PlanarOverlap::kApart;
  const std::optional<double> shrunk = commonArea(offset(ga, -band), offset(gb, -band));
  if (shrunk && *shrunk > minArea) return PlanarOverlap::kOverlap;
  if (touchBand > 0.0 && 4.0 * touchBand < band) {
    const std::optional<double> deep = commonArea(offset(ga, -4.0 * touchBand), offset(gb, -4.0 * touchBand));
    if (deep && *deep > minArea) return PlanarOverlap::kOverlap;
    if (hasNoPartThinnerThan(ga, touchBand) && hasNoPartThinnerThan(gb, touchBand)) {
      const std::optional<double> touching = commonArea(offset(ga, -touchBand), offset(gb, -touchBand));
      if (touching && *touching <= 0.0) return PlanarOverlap::kApart;
    }
  }
  return PlanarOverlap::kUnsure;
}
