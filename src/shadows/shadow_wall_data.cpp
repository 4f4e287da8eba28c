// Wall faces as observed surfaces: which parts of a wall's outer face are observed, their
// direction away from the room, and the rule that keeps a wall's faces from shading each other.
#include "shadows/shadow_wall_data.h"

#include "elements/structure_queries.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "roofs/vh_dormer_obj.h"
#include "shadows/shadow_roof_slope_data.h"
#include "structures/vh_therm_structure.h"

bool isShadowedStructureType(int type) { return type == 1 || type == 2 || type == 7 || type == 8; }

bool structureQualifies(const OdDbDatabase* db, int number, int kind) {
  if (number < 0) return false;
  const VhThermStructure* s = findThermStructure(db, number, kind);
  return s && isShadowedStructureType(s->type);
}

ShadowWallData::ShadowWallData(const OdDbObjectId& wallId, std::int32_t sub, std::vector<OdGePoint3d> face)
    : ShadowData(wallId, sub) {
  entityType = kEntityType;
  outline = std::move(face);
}

void ShadowWallData::computeGeometry(const OdGeTol& tol) {
  if (outline.empty()) return;
  if (VhWallObjPtr wall = openAsOrNull<VhWallObj>(entityId, OdDb::kForRead); !wall.isNull()) {
    const OdGeLineSeg2d centre = wall->getCenterLine();
    OdGeVector2d normal;
    wall->normalAt(centre.midPoint(), normal);
    OdGeVector3d n(normal.x, normal.y, 0.0);
    if (n.length() > tol.equalVector()) observationDirection = n.normal();
    locationLine = wall->getLocationLine();
    footprint = OrientedBox2d::fromSegment(centre, wall->perpDir(), wall->width());
  } else if (dormerFace == 1) {
    observationDirection = unitLoopNormal(outline);
  }
  double area = 0.0;
  if (!loopCentroidAndArea(outline, observationPoint, area, tol)) {
    // Without a centroid the record observes nothing and hides nothing.
    outline.clear();
    return;
  }
  extendExtents();
}

bool ShadowWallData::considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane,
                                       const OdGeTol& tol) const {
  if (dormerFace == 0 && obstacle.entityId == entityId) return false;
  if (dormerFace == 1 && obstacle.entityId == entityId) {
    const std::int32_t b = obstacle.subId;
    if (b == subId) return false;
    // The front and the cheeks stand back to back with the roof faces over them; only the front
    // can have the left roof face before it.
    if ((subId == 2 || subId == 3) && b >= 0 && b <= 4) return false;
    if (subId == 4 && (b == 0 || b == 2 || b == 3)) return false;
  }
  return ShadowData::considersObstacle(obstacle, plane, tol);
}

bool ShadowWallData::canShadow(const ShadowData& observer, const OdGePlanarEnt&, const OdGeTol&) const {
  return dormerFace == 0 || !isOwnHostSlope(hostRoofId, hostSlopeIndex, observer);
}

std::list<ShadowWallData> makeWallSideRecords(const OdDbObjectId& wallId, const OdGeTol& tol) {
  std::list<ShadowWallData> records;
  VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId, OdDb::kForRead);
  if (wall.isNull()) return records;
  const OdDbDatabase* db = wall->database();
  const int kind = wall->structureKind();
  const bool first = structureQualifies(db, wall->structureNumber(), kind);
  const bool second =
      wall->wallType() == VhWallObj::kSlopedTop && structureQualifies(db, wall->secondStructureNumber(), kind);
  if (!first && !second) return records;
  VhLevelObjManager* manager = getLevelObjManager(db, wall->levelId());
  if (!manager) return records;
  WallSideOutlines faces = manager->getWallSideFaces(wallId, tol);
  // A part the wall does not have (no face on that side, no part above the top line) gives no
  // record; the other part keeps its own.
  if (first && !faces[0].empty()) records.emplace_back(wallId, 0, std::move(faces[0]));
  if (second && !faces[1].empty()) records.emplace_back(wallId, 1, std::move(faces[1]));
  return records;
}

std::list<ShadowWallData> makeDormerWallRecords(const OdDbObjectId& dormerId) {
  std::list<ShadowWallData> records;
  const VhDormerObjPtr dormer = openAsOrNull<VhDormerObj>(dormerId, OdDb::kForRead);
  if (dormer.isNull() || !structureQualifies(dormer->database(), dormer->parameters().wallStructure, 1))
    return records;
  VhDormerObj::FacePolygons faces = dormer->getFacePolygons3d(true);
  if (faces[2].empty()) return records;
  for (std::int32_t f = 2; f <= 4; ++f) {
    ShadowWallData record(dormerId, f, startOnBottomEdge(std::move(faces[static_cast<std::size_t>(f)]), OdGeContext::gTol));
    record.dormerFace = 1;
    record.hostRoofId = dormer->hostId();
    record.hostSlopeIndex = dormer->getHostSlopeIndex();
    records.push_back(std::move(record));
  }
  return records;
}
