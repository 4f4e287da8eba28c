#pragma once
// The thermal-bridge bands around an opening in a roof surface, which the 3D drawings of the
// skylight and the roof guests share: a band 0.05 wide along each edge of the opening in the
// colour of the bridge that edge carries, and the reveal faces when the opening has a depth.
// Drawn only in the thermal-bridge view modes, and only for an opening structure that names a
// bridge.

#include <vector>

#include "od/ge/OdGePoint3d.h"

class OdDbDatabase;
class OdGiGeometry;
class OdGiSubEntityTraits;
class VhStrTrasp;

// Two inclusive ranges of edge indexes (edge j runs from outline point j to j + 1): the first
// range carries the structure's first-range bridge, the second its second-range bridge; (-1, -1)
// selects no edge.
struct OpeningEdgeRanges {
  int first1 = -1, last1 = -1;
  int first2 = -1, last2 = -1;
};

inline constexpr double kOpeningBandWidth = 0.05;
// The band stands off the surface, and the reveal off the opening's sides, by this much.
inline constexpr double kOpeningBandOffset = 0.006;

// The bands lie on the side the outline's normal points to (its points turn counter-clockwise
// about it); with depth > 0 the reveal reaches depth against that normal. structureColours: the
// bridges in their structures' colours, else light grey.
void drawOpeningThermalBridges(OdDbDatabase* db, OdGiSubEntityTraits& traits, OdGiGeometry& geometry, int viewMode,
                               const VhStrTrasp* structure, const std::vector<OdGePoint3d>& outline,
                               const OpeningEdgeRanges& ranges, double depth, bool structureColours);
