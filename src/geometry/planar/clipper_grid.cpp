/*
 * Maps points to Clipper's integers by subtracting an origin and dividing by a unit, and maps them
 * back by the reverse steps. Both directions need the same origin and unit, or the points come
 * back shifted or scaled.
 */
#include "geometry/planar/clipper_grid.h"

#include <cmath>

#include "od/base/OdError.h"

namespace clipper_grid {
namespace {

// 2^62, one more than Clipper's largest accepted coordinate (hiRange); a double below it
// truncates to an integer Clipper accepts.
constexpr double kGridLimit = 4611686018427387904.0;
static_assert(static_cast<ClipperLib::cInt>(kGridLimit) - 1 == ClipperLib::hiRange);

ClipperLib::cInt toGridCoordinate(double value, double origin, double unit, bool rounded) {
  const double q = (value - origin) / unit;
  // The finite test is needed because a NaN compares false with the limit. Rounding cannot reach
  // the limit afterwards, since doubles just below 2^62 are already whole numbers.
  if (!std::isfinite(q) || std::fabs(q) >= kGridLimit) {
    throw OdError(eInvalidInput, OdString("Coordinate outside the range of the polygon booleans"));
  }
  // For q = -2.7 rounding gives -3 and truncation -2.
  return static_cast<ClipperLib::cInt>(rounded ? std::round(q) : std::trunc(q));
}

}  // namespace

ClipperLib::IntPoint toGrid(const OdGePoint2d& p, const OdGePoint2d& origin, double unit) {
  return ClipperLib::IntPoint(toGridCoordinate(p.x, origin.x, unit, false), toGridCoordinate(p.y, origin.y, unit, false));
}

ClipperLib::IntPoint toGridRounded(const OdGePoint2d& p, const OdGePoint2d& origin, double unit) {
  return ClipperLib::IntPoint(toGridCoordinate(p.x, origin.x, unit, true), toGridCoordinate(p.y, origin.y, unit, true));
}

OdGePoint2d fromGrid(const ClipperLib::IntPoint& q, const OdGePoint2d& origin, double unit) {
  return {static_cast<double>(q.X) * unit + origin.x, static_cast<double>(q.Y) * unit + origin.y};
}

}  // namespace clipper_grid
