#include "geometry/planar/planar_overlap.h"

#include <cmath>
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
