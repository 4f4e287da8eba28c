// Skylights as observed surfaces: the outline on their host slope, the glazing's middle as the
// observation point, and the rule that keeps the host slope from hiding their sky.
#include "shadows/shadow_skylight_data.h"

#include <algorithm>

#include "elements/structure_queries.h"
#include "engine/open_as.h"
#include "roofs/roof_slope.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"

namespace {

// The least glazed length and structure height (m), as for every opening.
constexpr double kMinimumSize = 0.001;

}  // namespace

ShadowSkylightData::ShadowSkylightData(const OdDbObjectId& id) : ShadowData(id, 0) { entityType = kEntityType; }

std::list<ShadowSkylightData> makeSkylightRecords(const OdDbObjectId& skylightId) {
  std::list<ShadowSkylightData> records;
  const VhSkylightObjPtr skylight = openAsOrNull<VhSkylightObj>(skylightId, OdDb::kForRead);
  if (skylight.isNull()) return records;
  // Unlike walls and slopes, only the types 1 and 7 of the glazing take part.
  const int type = structureType(skylight->database(), skylight->structureNumber(), skylight->structureKind());
  if (type == 1 || type == 7) records.emplace_back(skylightId);
  return records;
}

void ShadowSkylightData::computeGeometry(const OdGeTol& tol) {
  const VhSkylightObjPtr skylight = openAsOrNull<VhSkylightObj>(entityId, OdDb::kForRead);
  if (skylight.isNull()) return;
  const VhRoofBaseObjPtr roof = openRoof(skylight->hostRoof());
  if (roof.isNull()) return;
  hostRoofId = roof->objectId();
  VhSkylightObj::Outlines3d outlines;
  skylight->getOutlines3d(outlines, true);
  // The pair holds the outline on the slope's top surface, then the one on its underside.
  outline = outlines.second;
  if (!outline.empty()) {
    int index = -1;
    if (findSlopeIndexAtPoint(skylight->location(), roof->slopes(), index, false, OdGeContext::gTol))
      hostSlopeIndex = index;
    else
      outline.clear();
  }
  if (outline.size() < 3) {
    outline.clear();
    return;
  }
  const OdGeVector3d n = getPlane().normal();
  if (n.length() > tol.equalVector()) observationDirection = n.normal();
  // The skylight faces the sky whichever way its outline runs.
  if (observationDirection.z < 0.0) observationDirection = -observationDirection;
  double area = 0.0;
  if (!loopCentroidAndArea(outline, observationPoint, area, tol)) {
    outline.clear();
    return;
  }
  // Frames of unequal height move the glazing's middle along the slope.
  const auto* glazing =
      dynamic_cast<const VhStrTrasp*>(findThermStructure(skylight->database(), skylight->structureNumber(),
                                                         skylight->structureKind()));
  const double c = std::max(kMinimumSize, skylight->length());
  if (glazing && c - std::max(kMinimumSize, glazing->referenceHeight) <= kMinimumSize) {
    const double f1 = glazing->upperSizeSet >= 1 ? glazing->upperHeight : 0.0;
    const double f2 = glazing->lowerSizeSet >= 1 ? glazing->lowerHeight : 0.0;
    const double s = (c - f1 - f2) * 0.5 + f2 - c * 0.5;
    const OdGeVector3d along = outline[2] - outline[1];
    if (s > 0.0 && along.length() > tol.equalVector()) observationPoint += along.normal() * s;
  }
  extendExtents();
}

bool ShadowSkylightData::considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane,
                                           const OdGeTol& tol) const {
  if (!ShadowData::considersObstacle(obstacle, plane, tol)) return false;
  return !(obstacle.entityId == hostRoofId && obstacle.subId == hostSlopeIndex);
}
