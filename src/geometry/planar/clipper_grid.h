#pragma once
// The step between the engine's coordinates (metres, doubles) and Clipper's integer grid. Both
// grid units live here; every conversion is range-checked, so a coordinate that is not finite or
// would leave Clipper's range becomes OdError(eInvalidInput) before Clipper sees it.

#include <clipper.hpp>

#include "geometry/planar/planar_tolerances.h"
#include "od/ge/OdGePoint2d.h"

namespace clipper_grid {

// The grid units of the boundary booleans and of the triangle overlap test (planar_tolerances.h).
inline constexpr double kBooleanUnit = kPlanarBooleanGridUnit;
inline constexpr double kTriangleUnit = kPlanarTriangleGridUnit;

// (p - origin) / unit, each coordinate truncated toward zero.
ClipperLib::IntPoint toGrid(const OdGePoint2d& p, const OdGePoint2d& origin, double unit);
// The same, each coordinate rounded to the nearest integer.
ClipperLib::IntPoint toGridRounded(const OdGePoint2d& p, const OdGePoint2d& origin, double unit);
OdGePoint2d fromGrid(const ClipperLib::IntPoint& q, const OdGePoint2d& origin, double unit);

}  // namespace clipper_grid
