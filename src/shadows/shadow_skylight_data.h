#pragma once
// ShadowSkylightData: a skylight as an observed surface. It looks at the sky in the external
// sources only (no overhang reaches over a roof opening) and shades nothing; the slope that
// carries it never hides its sky.

#include <list>

#include "shadows/shadow_data.h"

class ShadowSkylightData : public ShadowData {
public:
  static constexpr std::uint8_t kEntityType = 18;

  explicit ShadowSkylightData(const OdDbObjectId& skylightId);

  // The outline on the underside of its host slope, the slope's index under the skylight, the
  // slope's normal, the point at the glazing's middle. Inert (no outline) without host roof, off
  // every slope of it, or without centroid.
  void computeGeometry(const OdGeTol& tol) override;
  bool considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane, const OdGeTol& tol) const override;

  OdDbObjectId hostRoofId;
  std::int32_t hostSlopeIndex = 0;
};

// Skylight glazing whose structure type is 1 or 7 is observed: one record; none otherwise.
std::list<ShadowSkylightData> makeSkylightRecords(const OdDbObjectId& skylightId);
