#pragma once
// The pieces into which division lines cut a slope's outline, largest first; a piece lying inside
// another is also that one's hole.

#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "roofs/roof_slope.h"

std::vector<HoledPolygon<OdGePoint2d>> splitSlopeIntoSubSlopes(const RoofSlope& slope,
                                                              const std::vector<OdGeLineSeg2d>& lines);
