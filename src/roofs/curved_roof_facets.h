#pragma once
// The facets of a curved roof's profile: the arc through the start, middle and end points
// (horizontal position s along the roof's direction from the start point, height z), cut into
// chords of the facet width from the arc's highest point down to each end. Each side is a chain
// of profile points from the highest point to its end point; n points make n - 1 facets.
//
// Only an arc that bulges upwards over the roof makes facets: the three points in order along
// the direction, the middle one above the chord of the other two, both ends on the circle's
// upper half. A profile that is not such an arc, a facet width or length that is not a positive
// finite number, a value that is not finite, or more facets than a slope index addresses give
// none, without stepping along the arc at all.

#include <vector>

#include "od/ge/OdGePoint2d.h"
#include "vhcad/vh_entity_records.h"

struct CurvedRoofProfile {
  OdGePoint2d centre;  // of the circle, in (s, z)
  double radius = 0.0;
};

struct CurvedRoofFacets {
  std::vector<OdGePoint2d> endSide;    // from the highest point to the end point
  std::vector<OdGePoint2d> startSide;  // from the highest point to the start point
  int facetCount() const;
};

// The circle of the profile; false when the three points make none or the arc does not bulge
// upwards over the roof.
bool curvedRoofProfile(const vhCurvedRoofParams& params, CurvedRoofProfile& profile);
// False, facets empty, when the parameters give no facet.
bool facetCurvedRoof(const vhCurvedRoofParams& params, CurvedRoofFacets& facets);
