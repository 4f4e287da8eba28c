// The building as a whole: its ground elevation, the host's structure keys assigned in bulk as
// one undo step, and the one geographic map under it (record, reload and offline, delete, on and
// off for the current level, turned to north with the azimuth).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "document/vh_arch_doc.h"
#include "elements/background_host_records.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_level_obstacle.h"
#include "elements/vh_selectable_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/ge/OdGeMatrix3d.h"

// Takes the first level, in the order of levels_, whose manager holds a non-null map reference.
// Only the reference is tested, so the id can belong to a map that no longer opens; callers must
// check the opened object as well.
OdDbObjectId VhArchDoc::findGeoMapId() {
  for (const OdDbObjectId& levelId : levels_.levels()) {
    VhLevelObjManager* manager = getLevelObjManager(levelId);
    if (manager && !manager->geoMapRefId().isNull()) return manager->geoMapRefId();
  }
  return OdDbObjectId();
}

// Tries three sources in turn: the level whose map still opens, then the lowest storey holding a
// neighbouring building, then the first level in the list. A level that cannot be opened is passed
// over in the first two, but raises eInvalidIndex in the last.
double VhArchDoc::getGroundElevation() {
  for (const OdDbObjectId& levelId : levels_.levels()) {
    VhLevelObjManager* manager = getLevelObjManager(levelId);
    if (!manager || manager->geoMapRefId().isNull()) continue;
    if (openAs<VhGeoMapObj>(manager->geoMapRefId()).isNull()) continue;  // an erased map
    VhLevelObjPtr level = VhLevelObj::openLevel(levelId, OdDb::kForRead);
    if (!level.isNull()) return level->elevation();
  }
  // Without a map: the lowest storey of the neighbouring buildings, else the first level.
  double ground = std::numeric_limits<double>::quiet_NaN();
  if (OdDbDatabase* db = database()) {
    OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForRead);
    // A model space that did not open gives a null iterator, so the loop body is skipped and the
    // first level decides.
    for (OdDbObjectIteratorPtr it = space.isNull() ? OdDbObjectIteratorPtr() : space->newIterator(); !it.isNull() && !it->done();
         it->step()) {
      OdDbObjectPtr object = it->objectId().openObject(OdDb::kForRead);
      const auto* obstacle = dynamic_cast<const VhLevelObstacle*>(object.get());
      if (!obstacle || obstacle->obstacleKind() != VhLevelObstacle::Kind::kNeighbouringBuilding) continue;
      // The obstacle interface tells the kind, while the storey comes from the selectable side of
      // the same object, hence the second cast.
      const auto* element = dynamic_cast<const VhSelectableObj*>(object.get());
      VhLevelObjPtr level = element ? VhLevelObj::openLevel(element->levelId(), OdDb::kForRead) : VhLevelObjPtr();
      if (level.isNull()) continue;
      // NaN means nothing found yet. It has to be replaced rather than compared, since
      // std::min(NaN, x) would stay NaN. Storeys at 3.0, -1.5 and 0.0 leave -1.5.
      ground = std::isnan(ground) ? level->elevation() : std::min(ground, level->elevation());
    }
  }
  if (!std::isnan(ground)) return ground;
  if (levels_.levels().empty()) throw OdError(eInvalidIndex);
  VhLevelObjPtr first = VhLevelObj::openLevel(levels_.levels()[0], OdDb::kForRead);
  if (first.isNull()) throw OdError(eInvalidIndex);
  return first->elevation();
}

// The four arrays are parallel: entry i of each describes one element. Only the length of the
// shortest is used, so sizes 5, 5, 4 and 5 change at most four elements.
void VhArchDoc::setDbKeys(const std::vector<std::uint8_t>& kinds, const std::vector<std::int32_t>& numbers,
                          const std::vector<std::uint64_t>& handles, const std::vector<std::int32_t>& parts) {
  OdDbDatabase* db = database();
  const std::size_t n = std::min({kinds.size(), numbers.size(), handles.size(), parts.size()});
  if (!db || n == 0) return;
  // Begun only after the early return, so a call with nothing to assign opens no modification.
  beginModification();
  for (std::size_t i = 0; i < n; ++i) {
    const OdDbObjectId id = db->getOdDbObjectId(OdDbHandle(handles[i]));
    if (id.isNull()) continue;
    try {
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      auto* element = dynamic_cast<VhSelectableObj*>(object.get());
      if (!element) continue;
      // An element that refuses the key keeps what it had; the others go on.
      element->changeStructure(kinds[i], numbers[i], parts[i]);
    } catch (...) {
    }
  }
  commandFinished(nullptr, false);
}

// The caller owns the returned record, which comes from calloc and must be released with free.
// Null means no level refers to a map; a reference that does not open is an error instead.
vhGeoMapData* VhArchDoc::getGeoMapData() {
  const OdDbObjectId mapId = findGeoMapId();
  if (mapId.isNull()) return nullptr;
  auto* record = static_cast<vhGeoMapData*>(std::calloc(1, sizeof(vhGeoMapData)));
  if (!record) raiseHostError("strVhCadErrMemoryAllocFailed");
  try {
    const VhGeoMapObjPtr map = openAs<VhGeoMapObj>(mapId);
    if (map.isNull()) raiseHostError("strVhCadErrNoEntityFound");
    fillGeoMapDataRecord(record, map.get());
  } catch (...) {
    std::free(record);
    throw;
  }
  return record;
}

void VhArchDoc::updateGeoMapData(bool reload) {
  const OdDbObjectId mapId = findGeoMapId();
  if (mapId.isNull()) return;
  // For write: the offline flag is the map's own (not filed, so nothing to undo but its redraw).
  VhGeoMapObjPtr map = openAs<VhGeoMapObj>(mapId, OdDb::kForWrite);
  if (map.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  if (reload) {
    const OdDbObjectId defId = map->imageDefId();
    OdDbRasterImageDefPtr definition = openAs<OdDbRasterImageDef>(defId, OdDb::kForNotify);
    if (definition.isNull()) raiseHostError("strVhCadErrNoEntityFound");
    // Unloading first makes the load start afresh. The offline flag is cleared only afterwards, so
    // a load that throws leaves it as it was.
    definition->unload();
    definition->load();
    map->setOffline(false);
  } else {
    map->setOffline(true);
  }
  map->recordGraphicsModified();
}

// Goes through all levels instead of stopping at the first reference, as findGeoMapId does. The
// reference is cleared even if the map did not open, so no stale id is left to be found later.
void VhArchDoc::deleteGeoMaps() {
  for (const OdDbObjectId& levelId : levels_.levels()) {
    VhLevelObjManager* manager = getLevelObjManager(levelId);
    if (!manager || manager->geoMapRefId().isNull()) continue;
    OdDbObjectPtr map = manager->geoMapRefId().openObject(OdDb::kForWrite);
    if (!map.isNull()) map->erase();
    manager->setGeoMapRefId(OdDbObjectId());
  }
}

bool VhArchDoc::isCurrentLevelGeoMapOn() {
  if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
  const OdDbObjectId current = levels_.currentLevelId();
  if (current.isNull()) return false;
  // Looked up with find, which adds no entry for a level without a manager; such a level counts as
  // off.
  const auto it = levelManagers_.find(current);
  if (it == levelManagers_.end() || !it->second) return false;
  return it->second->isReferencedEntityVisible();
}

void VhArchDoc::setCurrentLevelGeoMapOn(bool on) {
  if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
  const OdDbObjectId current = levels_.currentLevelId();
  if (current.isNull()) return;
  const auto it = levelManagers_.find(current);
  if (it == levelManagers_.end() || !it->second) return;
  if (const OdDbObjectId mapId = it->second->geoMapRefId(); !mapId.isNull()) {
    OdDbEntityPtr map = openAsOrNull<OdDbEntity>(mapId, OdDb::kForWrite);
    if (!map.isNull()) map->setVisibility(on ? OdDb::kVisible : OdDb::kInvisible);
  }
  updateAllViews();
}

// Turns the map by the angle still missing between its v axis and north, not by the azimuth
// itself, so a repeated call with the same north turns it no further.
void VhArchDoc::settingsChanged() {
  const OdDbObjectId mapId = findGeoMapId();
  if (mapId.isNull()) return;
  VhGeoMapObjPtr map = openAs<VhGeoMapObj>(mapId, OdDb::kForWrite);
  if (map.isNull()) return;
  OdGePoint3d origin;
  OdGeVector3d u, v;
  map->getOrientation(origin, u, v);
  const OdGeVector2d north = getNorthDirection();
  // The cross and dot products give the signed counter-clockwise angle from v to north, whatever
  // their lengths. With v (0, 1) and north (1, 0) this is atan2(-1, 0), or -90 degrees, which the
  // next line makes 270.
  double angle = std::atan2(v.x * north.y - v.y * north.x, v.x * north.x + v.y * north.y);
  if (angle < 0.0) angle += 2.0 * std::numbers::pi;
  OdGePoint3dArray vertices;
  OdGePoint3d pivot;
  // Corners 0 and 2 are diagonal, so their midpoint is the centre and the map turns in place: (0,
  // 0) and (10, 6) give (5, 3). With fewer than three vertices the pivot stays at the coordinate
  // origin.
  if (map->getVertices(vertices) == eOk && vertices.size() >= 3)
    pivot = OdGePoint3d((vertices[0].x + vertices[2].x) * 0.5, (vertices[0].y + vertices[2].y) * 0.5,
                        (vertices[0].z + vertices[2].z) * 0.5);
  map->transformBy(OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis, pivot));
  map->recordGraphicsModified();
}
