/*
 * Keeps the record of what belongs to one storey, as id lists and link maps, and manages the
 * single reactor that its objects share. The add methods here only list an id, and attachReactors
 * puts the reactor on whatever is listed, while the remove methods both drop the id and take the
 * reactor off. The destructor detaches everything before it clears the reactor's owner. Extents do
 * not come from the lists: model space is scanned for the level's elements, and their boxes are
 * merged by tasks on a thread pool.
 */
#include "levels/vh_level_obj_manager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "elements/vh_level_obstacle.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "levels/level_tasks.h"
#include "levels/network/level_wall_access.h"
#include "levels/rooms/room_node.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/thread/OdApcAtom.h"
#include "od/thread/OdApcQueue.h"
#include "od/thread/OdRxThreadPoolService.h"
#include "od/thread/OdThreadsCounter.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"

namespace {

// A box can have its minimum below its maximum and still reach to infinity. Merged into the shared
// box, it would swallow all the others, so each coordinate is tested.
bool isFinite(const OdGeExtents3d& e) {
  const OdGePoint3d& a = e.minPoint();
  const OdGePoint3d& b = e.maxPoint();
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) &&
         std::isfinite(b.y) && std::isfinite(b.z);
}

// Shared by all tasks of one merge. The extents may be touched only while the lock is held.
struct ExtentsAccumulator {
  std::mutex lock;
  OdGeExtents3d extents;
};

// One entity's extents merged into the shared box; an entity that fails adds nothing.
class LevelEntityGeoExtentsCaller : public OdApcAtom {
public:
  void setEntity(const OdDbObjectId& id) { entityId_ = id; }
  // Runs on a pool thread, with the accumulator's address as its parameter. Exceptions end here,
  // so one bad entity does not stop the merge.
  void apcEntryPoint(OdApcParamType parameter) override {
    auto* accumulator = reinterpret_cast<ExtentsAccumulator*>(parameter);
    try {
      OdDbObjectPtr object = entityId_.openObject(OdDb::kForRead);
      OdDbEntityPtr entity = OdDbEntity::cast(object.get());
      if (entity.isNull()) return;
      OdGeExtents3d extents;
      if (entity->getGeomExtents(extents) != eOk || !extents.isValidExtents() || !isFinite(extents))
        return;
      // The lock is taken only for the merge itself, so the slower work of opening entities and
      // measuring them can run side by side.
      std::lock_guard guard(accumulator->lock);
      accumulator->extents.addExt(extents);
    } catch (...) {
    }
  }

private:
  OdDbObjectId entityId_;
};

}  // namespace

VhLevelObjManager::VhLevelObjManager(const OdDbObjectId& levelId) : levelId_(levelId) {
  // An inverted box stands for empty: the first point added becomes both minimum and maximum.
  extents_.set(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  reactor_.setOwner(this);
}

// Exceptions are swallowed because one leaving a destructor would end the program. The owner is
// cleared last, as the reactor may still be attached while the lists are worked through.
VhLevelObjManager::~VhLevelObjManager() {
  try {
    detachAndClear();
  } catch (...) {
    // A platform error while detaching leaves nothing of ours to undo.
  }
  reactor_.setOwner(nullptr);
}

// Takes the reactor off each object before its list is emptied, since the lists are the only
// record of where it was attached. Afterwards levelId_ is null, so getGeomExtents reports
// eInvalidExtents.
void VhLevelObjManager::detachAndClear() {
  detachReactorFrom(levelId_);
  levelId_ = OdDbObjectId();
  for (LevelWallEntry& entry : walls_) {
    detachReactorFrom(entry.wallId);
    entry.junctions.clear();
  }
  walls_.clear();
  wallListChanged();
  wallLinks_.clear();
  for (OdDbObjectIdArray* ids : {&guestIds_, &hostBalconyIds_, &thermalBridgeIds_}) {
    for (const OdDbObjectId& id : *ids) detachReactorFrom(id);
    ids->clear();
  }
  for (auto& [roomId, node] : roomNodes_) {
    detachReactorFrom(roomId);
    // A room can be listed with an empty node, hence the test.
    if (node) node->clearRegions();
  }
  roomNodes_.clear();
  releaseWallGraph();
  regionShapes_.clear();
  for (OdDbObjectId* id : {&backgroundRefId_, &geoMapRefId_}) {
    if (id->isNull()) continue;
    detachReactorFrom(*id);
    *id = OdDbObjectId();
  }
  for (auto& [roofId, linked] : roofLinks_) {
    detachReactorFrom(roofId);
    linked.clear();
  }
  roofLinks_.clear();
  for (OdDbObjectIdArray* ids : {&skylightIds_, &roofGuestIds_}) {
    for (const OdDbObjectId& id : *ids) detachReactorFrom(id);
    ids->clear();
  }
  for (auto& [obstructionId, linked] : obstructionLinks_) {
    detachReactorFrom(obstructionId);
    linked.clear();
  }
  obstructionLinks_.clear();
}

// --- reactors

void VhLevelObjManager::attachReactorTo(const OdDbObjectId& id) {
  // Neighbouring buildings and trees never carry the reactor: no list of the storey holds them.
  if (id.isNull()) return;
  // The second argument opens erased objects too, so they also receive the reactor.
  OdDbObjectPtr object = id.openObject(OdDb::kForRead, true);
  if (object.isNull()) return;
  // Keeps a second attach from adding the reactor twice, so attachReactors(true) can be repeated.
  for (OdDbObjectReactor* r : object->getTransientReactors())
    if (r == &reactor_) return;
  object->addReactor(&reactor_);
}

void VhLevelObjManager::detachReactorFrom(const OdDbObjectId& id) {
  if (id.isNull()) return;
  // Erased objects must open here as well: one that kept the reactor would hold a pointer to a
  // member that dies with this manager.
  OdDbObjectPtr object = id.openObject(OdDb::kForRead, true);
  if (object.isNull()) return;
  object->removeReactor(&reactor_);
}

// Attaches or detaches over everything listed and leaves the lists unchanged. Null ids are passed
// over by the two methods it calls. A new id list has to be added both here and in detachAndClear,
// or its objects would be missed by one of them.
void VhLevelObjManager::attachReactors(bool attach) {
  auto apply = [&](const OdDbObjectId& id) {
    if (attach)
      attachReactorTo(id);
    else
      detachReactorFrom(id);
  };
  apply(levelId_);
  for (const LevelWallEntry& entry : walls_) apply(entry.wallId);
  for (const OdDbObjectId& id : guestIds_) apply(id);
  for (const OdDbObjectId& id : hostBalconyIds_) apply(id);
  for (const OdDbObjectId& id : thermalBridgeIds_) apply(id);
  for (const auto& [roomId, node] : roomNodes_) apply(roomId);
  apply(backgroundRefId_);
  apply(geoMapRefId_);
  for (const auto& [roofId, linked] : roofLinks_) apply(roofId);
  for (const OdDbObjectId& id : skylightIds_) apply(id);
  for (const OdDbObjectId& id : roofGuestIds_) apply(id);
  for (const auto& [obstructionId, linked] : obstructionLinks_) apply(obstructionId);
}

// --- the id lists

namespace {

// Null ids and repeats are ignored, and the order of first insertion is kept. The search is
// linear.
void addOnce(OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  if (!id.isNull() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Removes every copy of the id and closes the gaps; an id that is not listed changes nothing.
void removeAll(OdDbObjectIdArray& ids, const OdDbObjectId& id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// Returns a copy, so a caller may change the links while walking the result. An unknown id gives
// an empty array, the same as an id without links.
template <class Set>
OdDbObjectIdArray linksOf(const std::unordered_map<OdDbObjectId, Set>& map, const OdDbObjectId& id) {
  OdDbObjectIdArray out;
  const auto it = map.find(id);
  if (it != map.end())
    for (const OdDbObjectId& linked : it->second) out.push_back(linked);
  return out;
}

}  // namespace

// The read index is dropped whenever the guest list changes, here and in removeGuest; the other
// add methods below leave it alone.
void VhLevelObjManager::addGuest(const OdDbObjectId& id) {
  dropReadIndex();
  addOnce(guestIds_, id);
}
void VhLevelObjManager::addThermalBridge(const OdDbObjectId& id) { addOnce(thermalBridgeIds_, id); }
void VhLevelObjManager::addSkylight(const OdDbObjectId& id) { addOnce(skylightIds_, id); }
void VhLevelObjManager::addRoofGuest(const OdDbObjectId& id) { addOnce(roofGuestIds_, id); }
void VhLevelObjManager::addHostBalcony(const OdDbObjectId& id) { addOnce(hostBalconyIds_, id); }

void VhLevelObjManager::removeGuest(const OdDbObjectId& id) {
  dropReadIndex();
  removeAll(guestIds_, id);
  detachReactorFrom(id);
}
void VhLevelObjManager::removeThermalBridge(const OdDbObjectId& id) {
  removeAll(thermalBridgeIds_, id);
  detachReactorFrom(id);
}
void VhLevelObjManager::removeSkylight(const OdDbObjectId& id) {
  removeAll(skylightIds_, id);
  detachReactorFrom(id);
}
void VhLevelObjManager::removeRoofGuest(const OdDbObjectId& id) {
  removeAll(roofGuestIds_, id);
  detachReactorFrom(id);
}
void VhLevelObjManager::removeHostBalcony(const OdDbObjectId& id) {
  removeAll(hostBalconyIds_, id);
  detachReactorFrom(id);
}

// The roof goes from both directions of the links. If its id stayed in the obstructions' sets,
// getObstructionLinks would go on returning a removed roof. The skylight and roof guest lists are
// not touched, so those elements need their own remove calls.
void VhLevelObjManager::removeRoof(const OdDbObjectId& roofId) {
  if (roofId.isNull()) return;
  roofLinks_.erase(roofId);
  for (auto& [obstructionId, links] : obstructionLinks_) links.erase(roofId);
  detachReactorFrom(roofId);
}

void VhLevelObjManager::removeObstruction(const OdDbObjectId& obstructionId) {
  // A null id returns before the read index is dropped, so such a call costs no rebuild.
  if (obstructionId.isNull()) return;
  obstructionLinks_.erase(obstructionId);
  dropReadIndex();
  detachReactorFrom(obstructionId);
}

OdDbObjectIdArray VhLevelObjManager::getRoofLinks(const OdDbObjectId& roofId) const {
  return linksOf(roofLinks_, roofId);
}

OdDbObjectIdArray VhLevelObjManager::getObstructionLinks(const OdDbObjectId& obstructionId) const {
  return linksOf(obstructionLinks_, obstructionId);
}

OdDbObjectIdArray VhLevelObjManager::getSkylightsOfRoof(const OdDbObjectId& roofId) const {
  OdDbObjectIdArray out;
  for (const OdDbObjectId& id : skylightIds_) {
    if (id.isNull()) continue;
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    // An id that does not open is skipped, whereas an object of the wrong kind throws below, and
    // the caller then gets no partial list.
    if (object.isNull()) continue;
    // Only skylights join this list: anything else in it is a fault of the list's keeping.
    const auto* skylight = dynamic_cast<const VhSkylightObj*>(object.get());
    if (!skylight) throw OdError(eNotThatKindOfClass);
    if (skylight->hostRoof() == roofId) out.push_back(id);
  }
  return out;
}

OdDbObjectIdArray VhLevelObjManager::getRoofGuestsOfRoof(const OdDbObjectId& roofId) const {
  OdDbObjectIdArray out;
  for (const OdDbObjectId& id : roofGuestIds_) {
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    // The cast gives null both for an object that did not open and for one of another kind. Unlike
    // getSkylightsOfRoof, this method passes over both silently.
    const auto* guest = dynamic_cast<const VhRoofGuestObj*>(object.get());
    if (guest && guest->hostId() == roofId) out.push_back(id);
  }
  return out;
}

// Gives 0 for an empty list. Overlapping triangles are counted in full each time.
double sumTriangleAreas(const std::vector<Triangle2D>& triangles) {
  double sum = 0.0;
  for (const Triangle2D& t : triangles) sum += t.area();
  return sum;
}

// --- extents

OdGeExtents3d VhLevelObjManager::computeGeomExtents(const OdDbObjectId& levelId) const {
  // The database comes from the id itself, so any level can be measured, not just this manager's.
  // A null id gives the default, invalid box.
  OdDbDatabase* db = levelId.isNull() ? nullptr : levelId.database();
  if (!db) return OdGeExtents3d();
  // The walls, roofs and shadow obstacles (balconies, neighbouring buildings, trees) count.
  // Rooms, openings, bridges, legends and the level itself never do.
  OdDbObjectIdArray ids;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForRead);
  if (space.isNull()) return OdGeExtents3d();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForRead);
    const VhSelectableObj* element = object.isNull() ? nullptr : dynamic_cast<const VhSelectableObj*>(object.get());
    // Model space holds the elements of every level, so the level id has to match before the kind
    // is looked at.
    if (!element || element->isErased() || element->levelId() != levelId) continue;
    if (dynamic_cast<const VhWallObj*>(element) || dynamic_cast<const VhRoofBaseObj*>(element) ||
        dynamic_cast<const VhLevelObstacle*>(element))
      ids.push_back(it->objectId());
  }
  // The ids are gathered on this thread first; the tasks receive ids alone, and each opens its own
  // entity.
  return mergeEntityExtents(db, ids);
}

// The caller's box is written only on success. A level with nothing to measure returns
// eInvalidExtents and leaves it unchanged.
OdResult VhLevelObjManager::getGeomExtents(OdGeExtents3d& extents) const {
  const OdGeExtents3d computed = computeGeomExtents(levelId_);
  if (!computed.isValidExtents() || !isFinite(computed)) return eInvalidExtents;
  extents = computed;
  return eOk;
}

bool VhLevelObjManager::isBackgroundVisible() const {
  if (backgroundRefId_.isNull()) return false;
  OdDbObjectPtr object = backgroundRefId_.openObject(OdDb::kForRead);
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
  // Reads the entity's own flag only; the state of its layer is not considered.
  return !entity.isNull() && entity->visibility() == OdDb::kVisible;
}

void VhLevelObjManager::setBackgroundVisible(bool visible) {
  if (backgroundRefId_.isNull()) return;
  OdDbObjectPtr object = backgroundRefId_.openObject(OdDb::kForWrite);
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
  if (!entity.isNull()) entity->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible);
}

bool VhLevelObjManager::isGeoMapVisible() const {
  if (geoMapRefId_.isNull()) return false;
  OdDbObjectPtr object = geoMapRefId_.openObject(OdDb::kForRead);
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
  return !entity.isNull() && entity->visibility() == OdDb::kVisible;
}

// Queues one task per entity and waits for them all. Boxes spanning 0 to 5 and 4 to 9 along x
// merge to 0 to 9. An empty list returns the default, invalid box without needing the thread pool.
OdGeExtents3d mergeEntityExtents(OdDbDatabase* pDb, const OdDbObjectIdArray& entityIds) {
  ExtentsAccumulator accumulator;
  if (!pDb || entityIds.isEmpty()) return accumulator.extents;
  OdRxThreadPoolService* pool = odThreadsCounter().getThreadPoolService();
  if (!pool) throw OdError(eNotApplicable);
  OdApcQueuePtr queue = pool->newMTQueue(2, 0);
  // Must be built before the mode is switched on the next line, so that the earlier mode comes
  // back on every way out, a throw included.
  restoreMultiThreadedMode guard(pDb);
  pDb->setMultiThreadedMode(OdDb::kMTLoading);
  for (const OdDbObjectId& id : entityIds) {
    OdSmartPtr<LevelEntityGeoExtentsCaller> task = OdRxObjectImpl<LevelEntityGeoExtentsCaller>::createObject();
    task->setEntity(id);
    queue->addEntryPoint(task.get(), reinterpret_cast<OdApcParamType>(&accumulator));
  }
  // The tasks write to a local variable of this function through its address, so it must not
  // return before the last one has finished.
  queue->wait();
  // The result is copied while the lock is still held, because the guard is released only after
  // the return value has been made.
  std::lock_guard lock(accumulator.lock);
  return accumulator.extents;
}
