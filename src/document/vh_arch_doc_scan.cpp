// The scan after creation (VhArchDoc::loadLevelStructures) with its class rows.
#include <algorithm>

#include "document/level_scan.h"
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "elements/background_drawing.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "levels/level_tasks.h"
#include "levels/rooms/room_group_links.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"

namespace {

OdDbObjectId levelIdOf(const OdDbEntity& entity) {
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(&entity)) return element->levelId();
  return backgroundLevelId(&entity);
}

WallSnapshot snapshotOf(const VhWallObj& wall) {
  const OdGeLineSeg2d line = wall.getLocationLine();
  return {line.startPoint(), line.endPoint(), wall.locationLineType(), wall.width()};
}

bool sameWallState(const WallSnapshot& a, const WallSnapshot& b) {
  return a.width == b.width && a.locationLineType == b.locationLineType && a.end.isEqualTo(b.end) &&
         a.start.isEqualTo(b.start);
}

// A row whose class only joins a list of its level's manager.
template <class T, void (VhLevelObjManager::*add)(const OdDbObjectId&)>
LevelScanRow listRow() {
  return {&isEntityOf<T>, [](LevelScan& scan, OdDbEntity& entity) {
            const OdDbObjectId id = entity.objectId();
            scan.withLevel(id, levelIdOf(entity), [&](VhLevelObjManager& m) { (m.*add)(id); });
          }};
}

void classifyLevel(LevelScan& scan, OdDbEntity& entity) {
  const OdDbObjectId id = entity.objectId();
  scan.doc.getLevelObjManager(id);
  scan.doc.levelsManager().levels().push_back(id);
}

void classifyWall(LevelScan& scan, OdDbEntity& entity) {
  scan.withLevel(entity.objectId(), levelIdOf(entity), [&](VhLevelObjManager& m) { m.scanEntity(&entity); });
}

void classifyBlockRef(LevelScan& scan, OdDbEntity& entity) {
  const OdDbObjectId id = entity.objectId();
  scan.withLevel(id, levelIdOf(entity), [&](VhLevelObjManager& m) { m.setBackgroundRefId(id); });
  // The reference's colours reach its block whether it stays or goes.
  auto& reference = static_cast<VhBlockRefObj&>(entity);
  if (!reference.isWriteEnabled()) reference.upgradeOpen();
  reference.applyBlockColors();
  reference.recordGraphicsModified();
}

void classifyRasterImage(LevelScan& scan, OdDbEntity& entity) {
  const OdDbObjectId id = entity.objectId();
  scan.withLevel(id, levelIdOf(entity), [&](VhLevelObjManager& m) { m.setBackgroundRefId(id); });
}

void classifyGeoMap(LevelScan& scan, OdDbEntity& entity) {
  const OdDbObjectId id = entity.objectId();
  scan.withLevel(id, levelIdOf(entity), [&](VhLevelObjManager& m) { m.setGeoMapRefId(id); });
}

void classifyOtherElement(LevelScan& scan, OdDbEntity& entity) {
  if (levelIdOf(entity).isNull()) scan.orphans.push_back(entity.objectId());
}

void snapGuest(OdDbEntity& entity) { static_cast<VhGuestObj&>(entity).snapToHost(); }
void snapHostBalcony(OdDbEntity& entity) { static_cast<VhShadowHostBalconyObj&>(entity).snapToHostWall(); }
void snapThermalBridge(OdDbEntity& entity) { static_cast<VhThermalBridgeObj&>(entity).matchWalls(); }

}  // namespace

VhLevelObjManager* LevelScan::managerOf(const OdDbObjectId& levelId) {
  if (levelId.isNull()) return nullptr;
  if (VhLevelObj::openLevel(levelId, OdDb::kForRead).isNull()) return nullptr;
  return doc.getLevelObjManager(levelId);
}

const std::vector<LevelScanRow>& levelScanRows() {
  static const std::vector<LevelScanRow> rows = {
      {&isEntityOf<VhLevelObj>, &classifyLevel},
      {&isEntityOf<VhWallObj>, &classifyWall},
      listRow<VhGuestObj, &VhLevelObjManager::addGuest>(),
      listRow<VhShadowHostBalconyObj, &VhLevelObjManager::addHostBalcony>(),
      listRow<VhThermalBridgeObj, &VhLevelObjManager::addThermalBridge>(),
      listRow<VhRoofBaseObj, &VhLevelObjManager::addRoof>(),
      listRow<VhSkylightObj, &VhLevelObjManager::addSkylight>(),
      listRow<VhRoofGuestObj, &VhLevelObjManager::addRoofGuest>(),
      roomScanRow(),
      roomGroupScanRow(),
      zoneScanRow(),
      {&isEntityOf<VhBlockRefObj>, &classifyBlockRef},
      {&isEntityOf<VhRasterImgObj>, &classifyRasterImage},
      {&isEntityOf<VhGeoMapObj>, &classifyGeoMap},
      listRow<VhObstructionObj, &VhLevelObjManager::addObstruction>(),
      {&isEntityOf<VhSelectableObj>, &classifyOtherElement},
  };
  return rows;
}

const std::vector<LevelSnapRow>& levelSnapRows() {
  static const std::vector<LevelSnapRow> rows = {
      {&isEntityOf<VhGuestObj>, &snapGuest},
      {&isEntityOf<VhShadowHostBalconyObj>, &snapHostBalcony},
      {&isEntityOf<VhThermalBridgeObj>, &snapThermalBridge},
  };
  return rows;
}

void VhArchDoc::loadLevelStructures() {
  OdDbDatabase* db = database();
  if (!db) raiseHostError("strVhCadErrInvalidDatabase");
  levels_.levels().clear();
  // A drawing opened into the document brings its own rooms.
  hasUnsetRoomOption_ = false;
  LevelScan scan(*this);
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      const OdDbObjectId id = it->objectId();
      OdDbEntityPtr entity = it->entity();
      if (entity.isNull()) continue;
      if (dynamic_cast<VhSelectableObj*>(entity.get()) && entity->visibility() == OdDb::kInvisible) {
        entity->upgradeOpen();
        entity->setVisibility(OdDb::kVisible, true);
      }
      if (entity->isAProxy()) raiseHostError("strVhCadErrLoadProxyEntity");
      if (const auto* wall = dynamic_cast<const VhWallObj*>(entity.get())) scan.wallSnapshots[id] = snapshotOf(*wall);
      applyStructuresToEntity(catalogue_, entity);
      entity = id.openObject(OdDb::kForRead);
      if (entity.isNull()) continue;
      if (const auto* wall = dynamic_cast<const VhWallObj*>(entity.get())) {
        const auto held = scan.wallSnapshots.find(id);
        if (held != scan.wallSnapshots.end() && sameWallState(held->second, snapshotOf(*wall)))
          scan.wallSnapshots.erase(held);
      }
      for (const LevelScanRow& row : levelScanRows()) {
        if (!row.matches(*entity)) continue;
        row.classify(scan, *entity);
        break;
      }
    }
  }
  levels_.sortLevels();
  levels_.setCurrentLevelId(OdDbObjectId());
  for (const OdDbObjectId& id : scan.orphans) {
    OdDbEntityPtr orphan = id.openObject(OdDb::kForWrite);
    if (!orphan.isNull()) orphan->erase();
    scan.wallSnapshots.erase(id);
  }
  scan.orphans.clear();
  if (!options_.skipLevelTasks) {
    LevelManagerMap managers;
    for (const auto& [levelId, manager] : levelManagers_) managers.emplace(levelId, manager.get());
    performLevelTask(OdDbDatabasePtr(db), std::move(managers));
    // The level tasks rebuilt every room's parts alone; the groups link their members again.
    verifyRoomGroupLinks(scan.roomGroups);
  }
  // The walls the catalogue moved, re-typed or re-sized take their openings, bridges and
  // balconies along; what no longer fits is erased.
  for (const auto& [wallId, before] : scan.wallSnapshots) {
    VhWallObjPtr wall = openAsOrNull<VhWallObj>(wallId, OdDb::kForRead);
    if (wall.isNull()) continue;
    VhLevelObjManager* manager = scan.managerOf(wall->levelId());
    if (!manager) continue;
    manager->refitWallGuests(*wall, before);
    manager->refitWallThermalBridges(*wall, before);
    manager->refitWallHostBalconies(*wall, before);
  }
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr entity = it->entity();
      if (entity.isNull()) continue;
      for (const LevelSnapRow& row : levelSnapRows()) {
        if (!row.matches(*entity)) continue;
        row.snap(*entity);
        break;
      }
    }
  }
  // The linked structures learn the rooms that use them.
  {
    std::vector<OdDbObjectId> rooms;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      const OdDbObjectPtr object = it->objectId().openObject();
      if (!object.isNull() && !VhRoomObj::cast(object.get()).isNull()) rooms.push_back(it->objectId());
    }
    refreshRoomStructureLinks(rooms);
  }
  // Only now, with the tasks done: from here on every edit of a level's element reaches its
  // manager.
  for (const auto& [levelId, manager] : levelManagers_)
    if (manager) manager->attachReactors(true);
}
