// The frame of OCCUtilities: its markers and its (empty) assignments.

#include "geometry/solid/occ_utilities.h"

#include <limits>

namespace {
// The smallest positive normalised double marks a coordinate no computation gives by accident.
constexpr double kInvalidCoordinate = std::numeric_limits<double>::min();
}  // namespace

const OdGePoint2d OCCUtilities::VH_INVALID_POINT2D{kInvalidCoordinate, kInvalidCoordinate};
const OdGeVector2d OCCUtilities::VH_INVALID_DIR2D{kInvalidCoordinate, kInvalidCoordinate};
const OdGeLine2d OCCUtilities::VH_INVALID_LINE2D{OCCUtilities::VH_INVALID_POINT2D,
                                                 OCCUtilities::VH_INVALID_DIR2D};

OCCUtilities& OCCUtilities::operator=(const OCCUtilities&) { return *this; }

OCCUtilities& OCCUtilities::operator=(OCCUtilities&&) noexcept { return *this; }
