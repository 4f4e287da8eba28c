#include "levels/vh_level_obj_manager.h"

#include <cmath>
#include <mutex>

#include "levels/level_tasks.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/thread/OdApcAtom.h"
#include "od/thread/OdApcQueue.h"
#include "od/thread/OdRxThreadPoolService.h"
#include "od/thread/OdThreadsCounter.h"

namespace {

bool isFinite(const OdGeExtents3d& e) {
  const OdGePoint3d& a = e.minPoint();
  const OdGePoint3d& b = e.maxPoint();
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && std::isfinite(b.x) &&
         std::isfinite(b.y) && std::isfinite(b.z);
}

struct ExtentsAccumulator {
  std::mutex lock;
  OdGeExtents3d extents;
};

// One entity's extents merged into the shared box; an entity that fails adds nothing.
class LevelEntityGeoExtentsCaller : public OdApcAtom {
public:
  void setEntity(const OdDbObjectId& id) { entityId_ = id; }
  void apcEntryPoint(OdApcParamType parameter) override {
    auto* accumulator = reinterpret_cast<ExtentsAccumulator*>(parameter);
    try {
      OdDbObjectPtr object = entityId_.openObject(OdDb::kForRead);
      OdDbEntityPtr entity = OdDbEntity::cast(object.get());
      if (entity.isNull()) return;
      OdGeExtents3d extents;
      if (entity->getGeomExtents(extents) != eOk || !extents.isValidExtents() || !isFinite(extents))
        return;
      std::lock_guard guard(accumulator->lock);
      accumulator->extents.addExt(extents);
    } catch (...) {
    }
  }

private:
  OdDbObjectId entityId_;
};

}  // namespace

VhLevelObjManager::VhLevelObjManager(const OdDbObjectId& levelId) : levelId_(levelId) {}

VhLevelObjManager::~VhLevelObjManager() { detachAndClear(); }

void VhLevelObjManager::detachAndClear() {
  levelId_ = OdDbObjectId();
  backgroundRefId_ = OdDbObjectId();
  geoMapRefId_ = OdDbObjectId();
  guestIds_.clear();
  hostBalconyIds_.clear();
  skylightIds_.clear();
  roofGuestIds_.clear();
  thermalBridgeIds_.clear();
  roofLinks_.clear();
  obstructionLinks_.clear();
}

OdGeExtents3d VhLevelObjManager::computeGeomExtents(const OdDbObjectId& levelId) const {
  if (levelId.isNull() || !levelId.database()) return OdGeExtents3d();
  // The walls, roofs and shadow obstacles of the level are the ones that count; they join the
  // list as their classes land.
  return mergeEntityExtents(levelId.database(), OdDbObjectIdArray());
}

OdResult VhLevelObjManager::getGeomExtents(OdGeExtents3d& extents) const {
  const OdGeExtents3d computed = computeGeomExtents(levelId_);
  if (!computed.isValidExtents() || !isFinite(computed)) return eInvalidExtents;
  extents = computed;
  return eOk;
}

void VhLevelObjManager::drawLevelViewport(OdGiViewportDraw*, const VhLevelObj&) const {
  // The level's own overlays (wall network, thermal view) are drawn by the level model.
}

bool VhLevelObjManager::isBackgroundVisible() const {
  if (backgroundRefId_.isNull()) return false;
  OdDbObjectPtr object = backgroundRefId_.openObject(OdDb::kForRead);
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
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

OdGeExtents3d mergeEntityExtents(OdDbDatabase* pDb, const OdDbObjectIdArray& entityIds) {
  ExtentsAccumulator accumulator;
  if (!pDb || entityIds.isEmpty()) return accumulator.extents;
  OdRxThreadPoolService* pool = odThreadsCounter().getThreadPoolService();
  if (!pool) throw OdError(eNotApplicable);
  OdApcQueuePtr queue = pool->newMTQueue(2, 0);
  restoreMultiThreadedMode guard(pDb);
  pDb->setMultiThreadedMode(OdDb::kMTLoading);
  for (const OdDbObjectId& id : entityIds) {
    OdSmartPtr<LevelEntityGeoExtentsCaller> task = OdRxObjectImpl<LevelEntityGeoExtentsCaller>::createObject();
    task->setEntity(id);
    queue->addEntryPoint(task.get(), reinterpret_cast<OdApcParamType>(&accumulator));
  }
  queue->wait();
  std::lock_guard lock(accumulator.lock);
  return accumulator.extents;
}
