#pragma once
// A quick answer to "do these two regions of the plan share area?" from their polygons, before
// anyone pays for an Open CASCADE boolean of their faces. The regions are compared with a band on
// either side of their edges: regions that stay apart when both are grown by the band cannot meet
// in a boolean whose tolerances are narrower than the band; regions that still share area when
// both are shrunk by it share area in any such boolean. Between the two the boolean decides.

#include "geometry/planar/holed_polygon.h"

enum class PlanarOverlap { kApart, kOverlap, kUnsure };

// `band` in metres (> 0), `minArea` in square metres: kOverlap means the shrunk regions share more
// than minArea. An outer loop of fewer than three points, or a coordinate too far from the first
// point of `a` for the grid, gives kUnsure.
//
// `touchBand` (metres, 0 for none; under a quarter of `band`) answers the pairs closer than the band
// for a boolean whose fuzzy value lies between two and eight touch bands, which merges an overlap
// thinner than its fuzzy value into the edges and keeps any deeper one whole: regions that share
// no area once both are shrunk by the touch band are kApart, regions that still share more than
// minArea once both are shrunk by four touch bands are kOverlap. Only regions without parts thinner
// than twice the touch band are called apart so (a sliver would vanish in the shrink whatever it
// overlaps).
PlanarOverlap classifyPlanarOverlap(const HoledPolygon<OdGePoint2d>& a, const HoledPolygon<OdGePoint2d>& b,
                                    double band, double minArea, double touchBand = 0.0);
