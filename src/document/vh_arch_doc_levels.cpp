// The storeys of the building document: the template with its base level, the level managers,
// the level switch with the plan camera, the neighbours' and the backgrounds' display, the level
// records and the level side of undo and redo. The scan after creation: vh_arch_doc_scan.cpp.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "document/level_camera.h"
#include "document/room_error_checks.h"
#include "document/room_record_chains.h"
#include "document/structure_application.h"
#include "document/vh_arch_db_database.h"
#include "document/vh_arch_doc.h"
#include "elements/background_drawing.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_data_list.h"
#include "levels/level_tasks.h"
#include "levels/network/level_read_pass.h"
#include "levels/rooms/level_slab_parts.h"
#include "levels/rooms/room_group_links.h"
#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "rooms/vh_room_group_obj.h"
#include "structures/vh_arch_settings.h"
#include "views/vh_view_base.h"

namespace {

constexpr std::size_t kManagerBuckets = 8;

// The level of a handle, open in mode; null when the drawing holds nothing under it. Another
// class raises the wrong-class error.
VhLevelObjPtr levelOfHandle(OdDbDatabase* pDb, std::uint64_t handle, OdDb::OpenMode mode) {
  if (!pDb) raiseHostError("strVhCadErrInvalidDatabase");
  const OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(handle));
  return VhLevelObj::openLevel(id, mode);
}

// A new kind-15 record of the level; the caller owns it.
vhEntityData* newLevelRecord(const VhLevelObjPtr& level) {
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* payload = static_cast<vhLevelData*>(std::calloc(1, sizeof(vhLevelData)));
  if (!record || !payload) {
    std::free(record);
    std::free(payload);
    throw OdError(OdString(u"Memory allocation failed for structure"));
  }
  record->handle = static_cast<std::uint64_t>(level->objectId().handle());
  record->secondHandle = record->handle;
  record->kind = VH_KIND_LEVEL;
  record->payload = payload;
  try {
    fillLevelDataRecord(payload, OdDbObjectPtr(level.get()));
  } catch (...) {
    std::free(payload);
    std::free(record);
    throw;
  }
  return record;
}

}  // namespace

// --- template

OdDbObjectId VhArchDoc::createBaseLevel(OdDbDatabase* pDb) {
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  if (!VhLevelObj::desc()) throw OdError(eNotRegistered);
  VhLevelObjPtr level = VhLevelObj::createObject();
  const OdDbObjectId id = space->appendOdDbEntity(level.get());
  level->setDatabaseDefaults(pDb);
  level->setName(hostText("strVhCadBaseLevel"));
  level->setElevation(0.0);
  level->setPrevLevel(OdDbObjectId());
  level->setNextLevel(OdDbObjectId());
  return id;
}

bool VhArchDoc::makeTemplate(const OdString& path, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("vhMakeVhCADTemplate: ", errorBuffer).run(false, [&] {
    VhCadEngine& engine = VhCadEngine::instance();
    if (!engine.isInitialized()) raiseHostError("strVhCadErrVhCadEngineNotInitializes");
    // The document is there only so that the drawing is a building drawing while it is made.
    VhArchDoc doc(nullptr);
    engine.setPendingDatabaseClass(VhArchDbDatabase::desc());
    VhBaseDbDatabase::setPendingDocument(&doc);
    OdDbDatabasePtr db = engine.createDatabase(true, OdDb::kMetric);
    VhBaseDbDatabase::setPendingDocument(nullptr);
    if (db.isNull()) raiseHostError("strVhCadErrDatabaseCreationFailed");
    db->setINSUNITS(OdDb::kUnitsMeters);
    createBaseLevel(db.get());
    db->writeFile(path, OdDb::kDwg, OdDb::kDHL_1032, false);
    return true;
  });
}

// --- level managers

VhLevelObjManager* VhArchDoc::getLevelObjManager(const OdDbObjectId& levelId) {
  if (levelId.isNull()) return nullptr;
  if (levelManagers_.empty()) {
    levelManagers_.rehash(kManagerBuckets);
    levelManagers_.max_load_factor(1.0f);
  }
  auto& slot = levelManagers_[levelId];
  if (!slot) slot = std::make_unique<VhLevelObjManager>(levelId);
  return slot.get();
}

void VhArchDoc::removeLevelObjManager(const OdDbObjectId& levelId) {
  const auto it = levelManagers_.find(levelId);
  if (it == levelManagers_.end()) return;
  // A command still works with it: it goes when the command ends.
  if (isLevelHeld(levelId) && it->second) retiredManagers_.push_back(std::move(it->second));
  levelManagers_.erase(it);
}

void VhArchDoc::deleteLevelManagers() {
  for (auto& [levelId, manager] : levelManagers_)
    if (isLevelHeld(levelId) && manager) retiredManagers_.push_back(std::move(manager));
  levelManagers_.clear();
}

void VhArchDoc::restoreDrawingState() {
  OdDbObjectIdArray::size_type at = 0;
  if (levels_.levels().find(currentLevelBeforeOpen_, at)) levels_.setCurrentLevelId(currentLevelBeforeOpen_);
}

void VhArchDoc::holdLevel(const OdDbObjectId& levelId) { ++heldLevels_[levelId]; }

void VhArchDoc::releaseLevel(const OdDbObjectId& levelId) {
  const auto it = heldLevels_.find(levelId);
  if (it == heldLevels_.end()) return;
  if (--it->second <= 0) heldLevels_.erase(it);
  if (heldLevels_.empty()) retiredManagers_.clear();
}

bool VhArchDoc::isLevelHeld(const OdDbObjectId& levelId) const { return heldLevels_.count(levelId) != 0; }

VhLevelContent* VhArchDoc::levelContent(const OdDbObjectId& levelId) { return getLevelObjManager(levelId); }

int VhArchDoc::viewModeOf(const OdDbObjectId& viewportId) {
  if (archSettingsId_.isNull()) return 0;
  OdDbObjectPtr object = archSettingsId_.openObject();
  VhArchSettingsPtr settings = VhArchSettings::cast(object.get());
  return settings.isNull() ? 0 : settings->getViewMode(viewportId);
}

void VhArchDoc::reportCommandEnded(int status) {
  if (callbacks().commandEnded) callbacks().commandEnded(status);
}

void VhArchDoc::attachRecordChains(vhEntityData& record, const OdDbEntity& entity) {
  attachRoomRecordChains(*this, record, entity);
}

std::vector<OdDbObjectId> VhArchDoc::getAllRoofIds() const {
  std::vector<OdDbObjectId> roofs;
  for (const auto& [levelId, manager] : levelManagers_)
    for (const auto& [roofId, linked] : manager->roofLinks()) roofs.push_back(roofId);
  return roofs;
}

std::uint32_t VhArchDoc::splitCrossedWalls(std::int32_t onlyDividers, double tolerance) {
  return static_cast<std::uint32_t>(::splitCrossedWalls(*this, onlyDividers, tolerance));
}

std::uint32_t VhArchDoc::totalRoomsNumber() const {
  std::size_t rooms = 0;
  for (const auto& [levelId, manager] : levelManagers_) rooms += manager->roomNodeMap().size();
  return static_cast<std::uint32_t>(rooms);
}

OdResult VhArchDoc::getExtents(OdGeExtents3d& extents) {
  OdGeExtents3d all;
  for (const auto& [levelId, manager] : levelManagers_) {
    const OdGeExtents3d level = manager->computeGeomExtents(levelId);
    if (level.isValidExtents()) all.addExt(level);
  }
  if (!all.isValidExtents()) return eInvalidExtents;
  extents = all;
  return eOk;
}

// --- level list and records

vhEntityData* VhArchDoc::getLevelsList() {
  VhEntityDataList list;
  try {
    for (const OdDbObjectId& id : levels_.levels()) {
      if (id.isNull()) continue;
      OdDbObjectPtr object = id.openObject();
      VhLevelObjPtr level = VhLevelObj::cast(object.get());
      if (!level.isNull()) list.append(newLevelRecord(level));
    }
  } catch (...) {
    list.clear();
    throw;
  }
  return list.release();
}

vhEntityData* VhArchDoc::getCurrentLevelData() {
  const OdDbObjectId current = levels_.currentLevelId();
  if (current.isNull()) return nullptr;
  try {
    return getEntityData(current);
  } catch (...) {
    throw OdError(hostText("strVhCadErrMemoryAllocFailed"));
  }
}

// --- the level switch

void VhArchDoc::setCurrentLevel(const OdDbObjectId& levelId) {
  if (levelId.isNull()) return;
  switchToLevel(levelId, false);
}

void VhArchDoc::setCurrentLevel(std::uint64_t levelHandle, bool zoom) {
  if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
  const OdDbObjectId id = database()->getOdDbObjectId(OdDbHandle(levelHandle));
  if (id.isNull() || id.openObject().isNull()) return;
  switchToLevel(id, zoom);
}

void VhArchDoc::switchToLevel(const OdDbObjectId& levelId, bool zoom) {
  if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId, OdDb::kForWrite);
  if (level.isNull()) return;
  const bool changed = levels_.currentLevelId() != levelId;
  if (changed) {
    editAids().clearWorkingSelection();
    if (VhLevelObjPtr previous = VhLevelObj::openLevel(levels_.currentLevelId(), OdDb::kForWrite);
        !previous.isNull() && previous.get() != level.get())
      previous->setShowingMode(VhLevelObj::kNotShown);
    levels_.setCurrentLevelId(levelId);
    level->setShowingMode(VhLevelObj::kCurrent);
    getLevelObjManager(levelId);
  }
  const double elevation = level->elevation();
  level.release();
  // A document without views (a batch host, an import) still changes its level; only the
  // camera has nothing to look through.
  VhViewBase* view = getActiveView();
  if (view && applyLevelCamera(*view, elevation)) {
    if (zoom) {
      view->zoomExtents();
    } else {
      view->invalidate();
      view->requestRedraw();
    }
  }
  if (changed) {
    database()->clearUndoHistory();
    reportUndoRedoState();
  }
}

// --- neighbours and backgrounds

void VhArchDoc::setNeighbourShowing(std::uint64_t levelHandle, bool show, OdInt32 mode) {
  VhLevelObjPtr level = levelOfHandle(database(), levelHandle, OdDb::kForWrite);
  if (level.isNull()) return;
  level->setShowingMode(show ? mode : VhLevelObj::kNotShown);
}

void VhArchDoc::setShowPreviousLevel(std::uint64_t levelHandle, bool show) {
  setNeighbourShowing(levelHandle, show, VhLevelObj::kShownBelowCurrent);
}

void VhArchDoc::setShowNextLevel(std::uint64_t levelHandle, bool show) {
  setNeighbourShowing(levelHandle, show, VhLevelObj::kShownAboveCurrent);
}

bool VhArchDoc::isCurrentLevelBackgroundOn() {
  if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
  VhLevelObjPtr level = VhLevelObj::openLevel(levels_.currentLevelId(), OdDb::kForRead);
  if (level.isNull()) raiseHostError("strVhCadErrInvalidDatabase");
  return level->isLevelBackgroundVisible();
}

void VhArchDoc::setCurrentLevelBackgroundOn(bool on) {
  if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
  VhLevelObjPtr level = VhLevelObj::openLevel(levels_.currentLevelId(), OdDb::kForWrite);
  if (level.isNull()) raiseHostError("strVhCadErrInvalidDatabase");
  level->setBackgroundVisible(on);
  level.release();
  updateAllViews();
}

void VhArchDoc::setLevelsBackgroundOn(bool on) {
  if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
  for (const OdDbObjectId& id : levels_.levels()) {
    VhLevelObjPtr level = VhLevelObj::openLevel(id, OdDb::kForWrite);
    if (level.isNull()) raiseHostError("strVhCadErrInvalidDatabase");
    level->setBackgroundVisible(on);
  }
  updateAllViews();
}

// --- commands, undo and redo

void VhArchDoc::commandFinished(vhEntityData* record, bool quiet) {
  if (record && record->kind == VH_KIND_LEVEL && database()) {
    const OdDbObjectId id = database()->getOdDbObjectId(OdDbHandle(record->handle));
    if (!id.isNull()) {
      levels_.updateFrom(id);
      setCurrentLevel(id);
    }
  }
  VhDocBase::commandFinished(record, quiet);
}

void VhArchDoc::beforeUndoRedo() {
  VhDocBase::beforeUndoRedo();
  // The step restores elements as they were: the managers take the batch afterwards, not one
  // notice per element. Every storey's, since a step may hold edits of any level (a host record
  // names its element, not the current level).
  for (const auto& [levelId, manager] : levelManagers_)
    if (manager) manager->attachReactors(false);
}

void VhArchDoc::afterUndoRedo() {
  // A level the step erased (an undone add) leaves the list, one it brought back (an undone
  // delete) joins it at its place; the restored links and elevations are the step's own.
  bool listChanged = false;
  for (const OdDbObjectId& id : changedEntityIds()) {
    OdDbObjectPtr object = id.openObject(OdDb::kForRead, true);
    if (VhLevelObj::cast(object.get()).isNull()) continue;
    OdDbObjectIdArray& levels = levels_.levels();
    OdDbObjectIdArray::size_type at = 0;
    const bool listed = levels.find(id, at);
    if (object->isErased() && listed) {
      levels.removeAt(at);
      removeLevelObjManager(id);
      if (levels_.currentLevelId() == id) levels_.setCurrentLevelId(OdDbObjectId());
    } else if (!object->isErased() && !listed) {
      levels.push_back(id);
      getLevelObjManager(id);
      listChanged = true;
    }
  }
  if (listChanged) {
    // Back in elevation order, equal elevations by handle, without writing any level.
    std::vector<std::pair<double, OdDbObjectId>> order;
    for (const OdDbObjectId& id : levels_.levels()) {
      VhLevelObjPtr level = VhLevelObj::openLevel(id, OdDb::kForRead);
      if (!level.isNull()) order.emplace_back(level->elevation(), id);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return a.second.handle() < b.second.handle();
    });
    levels_.levels().clear();
    for (const auto& entry : order) levels_.levels().push_back(entry.second);
  }
  {
    // What the storeys work out again from the restored elements is the step's own result: it is
    // written unrecorded, so that it starts no step of its own, which would drop the redo (or the
    // undo) of the rest.
    OdDbDatabase* db = database();
    const bool recording = db != nullptr && !db->isUndoRecordingDisabled();
    if (recording) db->disableUndoRecording(true);
    try {
      // The storeys come up to date one after the other: the links of grouped rooms across them
      // wait until every storey's model is.
      RoomGroupLinksWait links;
      for (const auto& [levelId, manager] : levelManagers_) {
        if (!manager) continue;
        manager->updateAfterEdit(changedEntityIds(), true, true, true);
        manager->rebuildWallGraph(false, true, false);
      }
      links.linkWaiting();
    } catch (...) {
      if (recording) db->disableUndoRecording(false);
      throw;
    }
    if (recording) db->disableUndoRecording(false);
  }
  for (const auto& [levelId, manager] : levelManagers_)
    if (manager) manager->attachReactors(true);
  VhDocBase::afterUndoRedo();
}

// --- the structure check of the whole drawing

void VhArchDoc::getErrorEntitiesData(VhEntityDataList& list) {
  list.clear();
  if (!database()) return;
  // The rooms' own checks run with the energy checks; their notices come after all others.
  const bool roomChecks = (options_.layerFlags & VH_OPTIONS_ENERGY_LAYERS) != 0;
  std::vector<OdDbObjectId> sharing;
  if (roomChecks) collectRoomsSharingLinkedStructures(sharing);
  RoomErrorChecks rooms(std::move(sharing));
  try {
    const LevelReadPass pass(levelManagers_);
    OdDbBlockTableRecordPtr space = database()->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr entity = it->entity();
      if (entity.isNull()) continue;
      checkEntityStructures(catalogue_, entity.get(), options_, list);
      // The element's own checks (a wall's against the rooms on its sides).
      if (const auto* element = dynamic_cast<const VhSelectableObj*>(entity.get())) {
        VhEntityDataList own;
        try {
          element->getEntityData(own);
        } catch (...) {
          own.clear();
          throw;
        }
        list.appendList(own);
      }
      if (roomChecks) rooms.check(*entity);
    }
    rooms.handOverTo(list);
  } catch (const std::exception&) {
    list.clear();
    throw OdError(hostText("strVhCadErrMemoryAllocFailed"));
  } catch (...) {
    // The platform's errors reach the host as they are; the records made so far go.
    list.clear();
    throw;
  }
}
