#include "geometry/planar/planar_overlap.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <optional>

#include <clipper.hpp>

#include "geometry/planar/clipper_grid.h"
#include "geometry/planar/planar_tolerances.h"

namespace {

// Micrometres: fine enough for a band of centimetres, coarse enough that Clipper stays in its fast
// integer range.
constexpr double kUnit = kPlanarMicrometre;
// How far a round join may fall short of its arc, in grid units (1 mm): far inside the band.
constexpr double kArcTolerance = 1000.0;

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

}  // namespace

PlanarOverlap classifyPlanarOverlap(const HoledPolygon<OdGePoint2d>& a, const HoledPolygon<OdGePoint2d>& b,
                                    double band, double minArea, double touchBand) {
  if (a.outer.size() < 3 || b.outer.size() < 3 || !(band > 0.0)) return PlanarOverlap::kUnsure;
  ClipperLib::Paths ga, gb;
  try {
    const OdGePoint2d origin = a.outer.front();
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
