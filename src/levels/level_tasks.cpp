#include "levels/level_tasks.h"

#include <exception>

#include "levels/vh_level_obj_manager.h"
#include "od/base/OdError.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/thread/OdApcAtom.h"
#include "od/thread/OdApcQueue.h"
#include "od/thread/OdRxThreadPoolService.h"
#include "od/thread/OdThreadsCounter.h"
#include "win/WinDebugOutput.h"

namespace {

thread_local bool tLevelTask = false;

void reportFailedTask(const VhLevelObjManager& manager, const OdString& reason) {
  OdString text;
  text.format(u"Level task of level %s failed: %s\n", manager.levelId().getHandle().ascii(), reason);
  OutputDebugStringW(text.c_str());
}

// The task of one level; it holds the manager (not owned) and the step to run on it.
class LevelStructuresTaskCaller : public OdApcAtom {
public:
  void set(VhLevelObjManager* manager, const LevelTaskStep* step) {
    manager_ = manager;
    step_ = step;
  }
  void apcEntryPoint(OdApcParamType) override {
    try {
      (*step_)(*manager_);
    } catch (const OdError& error) {
      reportFailedTask(*manager_, error.description());
    } catch (const std::exception& error) {
      reportFailedTask(*manager_, OdString(error.what()));
    } catch (...) {
      reportFailedTask(*manager_, OdString(u"unknown error"));
    }
  }

private:
  VhLevelObjManager* manager_ = nullptr;
  const LevelTaskStep* step_ = nullptr;
};

}  // namespace

LevelTaskScope::LevelTaskScope() : saved_(tLevelTask) { tLevelTask = true; }
LevelTaskScope::~LevelTaskScope() { tLevelTask = saved_; }

bool insideLevelTask() { return tLevelTask; }

void runLevelStructures(VhLevelObjManager& manager) {
  const LevelTaskScope scope;
  manager.rebuildWallNetwork(false, false);
  manager.rebuildWallGraph(true, false, false);
  manager.updateAllRoofLinks();
  manager.updateAllObstructionLinks(OdGeContext::gTol);
}

void performLevelTask(OdDbDatabasePtr pDb, LevelManagerMap managers, const LevelTaskStep& step) {
  if (pDb.isNull() || managers.empty()) return;
  OdRxThreadPoolService* pool = odThreadsCounter().getThreadPoolService();
  if (!pool) throw OdError(eNotApplicable);
  OdApcQueuePtr queue = pool->newMTQueue(2, 0);
  restoreMultiThreadedMode guard(pDb.get());
  pDb->setMultiThreadedMode(OdDb::kMTLoading);
  for (auto& [levelId, manager] : managers) {
    if (!manager) continue;
    OdSmartPtr<LevelStructuresTaskCaller> task = OdRxObjectImpl<LevelStructuresTaskCaller>::createObject();
    task->set(manager, &step);
    queue->addEntryPoint(task.get());
  }
  queue->wait();
}
