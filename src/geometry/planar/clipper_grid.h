#pragma once
// The step between the engine's coordinates (metres, doubles) and Clipper's integer grid. Both
// grid units live here; every conversion is range-checked, so a coordinate that is not finite or
// would leave Clipper's range becomes OdError(eInvalidInput) before Clipper sees it.

#include <clipper.hpp>

#include "od/ge/OdGePoint2d.h"

namespace clipper_grid {

// One grid unit of the boundary booleans: the double just below 1e-9 (kept as the engine has
// always scaled, so that stored results reproduce).
inline constexpr double kBooleanUnit = 9.999999999999999e-10;
// One grid unit of the triangle overlap test: a micrometre.
inline constexpr double kTriangleUnit = 1e-6;

// (p - origin) / unit, each coordinate truncated toward zero.
ClipperLib::IntPoint toGrid(const OdGePoint2d& p, const OdGePoint2d& origin, double unit);
OdGePoint2d fromGrid(const ClipperLib::IntPoint& q, const OdGePoint2d& origin, double unit);

}  // namespace clipper_grid
