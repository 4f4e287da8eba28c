// The storey's shadow obstacles gathered from model space, its background reference erased with
// the layers its drawing brought, its map's visibility and its entities brought to the top of
// the draw order.
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_level_obstacle.h"
#include "elements/vh_selectable_obj.h"
#include "engine/open_as.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSortentsTable.h"
#include "od/db/OdDbSymbolTableIterator.h"

namespace {

// The obstacles of the kind in model space's order: those of the storey, or with anyStorey those
// whose height reaches the document's current storey.
OdDbObjectIdArray obstaclesOfKind(const OdDbObjectId& levelId, VhLevelObstacle::Kind kind, bool anyStorey) {
  OdDbObjectIdArray out;
  OdDbDatabase* db = levelId.database();
  // A null id has no database and gives an empty list.
  if (!db) return out;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForRead);
  if (space.isNull()) return out;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForRead);
    if (object.isNull() || object->isErased()) continue;
    const auto* obstacle = dynamic_cast<const VhLevelObstacle*>(object.get());
    const auto* element = dynamic_cast<const VhSelectableObj*>(object.get());
    // An object must be both: the obstacle side tells its kind and height span, the selectable
    // side its level.
    if (!obstacle || !element || obstacle->obstacleKind() != kind) continue;
    // With anyStorey the obstacle's own level is not compared, and levelId has served only to find
    // the database.
    if (anyStorey ? obstacle->spansCurrentLevel() : element->levelId() == levelId) out.push_back(it->objectId());
  }
  return out;
}

}  // namespace

// The flag turns round on the way: sameLevelOnly false asks for any storey that reaches the
// current one.
OdDbObjectIdArray VhLevelObjManager::getNeighboringBuildingIds(bool sameLevelOnly) const {
  return obstaclesOfKind(levelId_, VhLevelObstacle::Kind::kNeighbouringBuilding, !sameLevelOnly);
}

OdDbObjectIdArray VhLevelObjManager::getTreeIds(bool sameLevelOnly) const {
  return obstaclesOfKind(levelId_, VhLevelObstacle::Kind::kTree, !sameLevelOnly);
}

OdDbObjectIdArray VhLevelObjManager::getFreeBalconyIds() const {
  return obstaclesOfKind(levelId_, VhLevelObstacle::Kind::kFreeBalcony, false);
}

namespace {

// The mark the dependent layers of a storey's background drawing carry in their names.
OdString backgroundLayerMarker(const OdDbObjectId& levelId) {
  // The whole handle in decimal: a level's marker must not be the start of another's.
  OdString marker;
  // The text after the number closes it: handle 0x1A4 gives "[VHLevel420_VHRefObj", in which the
  // marker of level 42, "[VHLevel42_VHRefObj", is not found.
  marker.format(u"[VHLevel%llu_VHRefObj", static_cast<unsigned long long>(static_cast<OdUInt64>(levelId.getHandle())));
  return marker;
}

}  // namespace

void VhLevelObjManager::eraseBackgroundReference() {
  if (backgroundRefId_.isNull()) return;
  const OdDbObjectId id = backgroundRefId_;
  // Forgotten before the object is touched, so that anything called back during the erase, or a
  // second call, finds no reference left. It stays forgotten even if the object does not open.
  backgroundRefId_ = OdDbObjectId();
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (object.isNull()) return;
  // Read while the object is still open; only a drawing reference has layers to clear, so other
  // kinds stop after the erase.
  const bool drawing = dynamic_cast<VhBlockRefObj*>(object.get()) != nullptr;
  // Taken off first, so that this manager is not notified of its own erase.
  object->removeReactor(&reactor_);
  object->erase();
  // Fetched before the release, after which the object can no longer be asked.
  OdDbDatabase* db = object->database();
  object.release();
  if (!drawing || !db) return;
  const OdString marker = backgroundLayerMarker(levelId_);
  OdDbLayerTablePtr layers = openAsOrNull<OdDbLayerTable>(db->getLayerTableId(), OdDb::kForRead);
  if (layers.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = layers->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr record = it->getRecordId().openObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(record.get());
    // Only dependent layers, those an external drawing brought in, are erased, and only with this
    // level's marker somewhere in the name; find gives a negative value when it is absent. The
    // document's own layers stay even if their names match.
    if (layer.isNull() || !layer->isDependent() || layer->getName().find(marker) < 0) continue;
    layer->erase();
  }
}

bool VhLevelObjManager::isReferencedEntityVisible() const { return isGeoMapVisible(); }

void VhLevelObjManager::moveEntitiesToTop() {
  OdDbObjectIdArray ids;
  // Elements a storey does not have, such as a missing map or background, leave null ids, which
  // are dropped here.
  auto add = [&](const OdDbObjectId& id) {
    if (!id.isNull()) ids.push_back(id);
  };
  add(geoMapRefId_);
  add(backgroundRefId_);
  for (const auto& [id, linked] : obstructionLinks_) add(id);
  for (const auto& [id, node] : roomNodes_) add(id);
  for (const LevelWallEntry& entry : walls_) add(entry.wallId);
  for (const OdDbObjectId& id : thermalBridgeIds_) add(id);
  for (const OdDbObjectId& id : guestIds_) add(id);
  add(levelId_);
  for (const auto& [id, linked] : roofLinks_) add(id);
  for (const OdDbObjectId& id : skylightIds_) add(id);
  for (const OdDbObjectId& id : roofGuestIds_) add(id);
  // False takes in obstacles of other storeys whose height reaches the current one, as for the
  // trees below; free balconies come from this storey alone.
  for (const OdDbObjectId& id : getNeighboringBuildingIds(false)) add(id);
  for (const OdDbObjectId& id : getTreeIds(false)) add(id);
  for (const OdDbObjectId& id : hostBalconyIds_) add(id);
  for (const OdDbObjectId& id : getFreeBalconyIds()) add(id);
  if (ids.isEmpty()) return;
  // The first id speaks for the whole list, which is taken to lie in one database.
  OdDbDatabase* db = ids.first().database();
  if (!db) return;
  // The getters above have closed model space again by now, so it can be opened for writing, which
  // creating the table below may need.
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return;
  // True creates the draw order table when the space has none yet.
  OdSmartPtr<OdDbSortentsTable> table = space->getSortentsTable(OdDb::kForWrite, true);
  if (!table.isNull()) table->moveToTop(ids);
}
