/*
 * Runs a step for many levels on the thread pool and lets a step split its own work into parts on
 * the same pool. Two thread-local values carry the context: whether the thread is in a structure
 * task, and which pool its task may use for parts. performLevelTask queues a caller object per
 * level, which sets the pool before running the step; runLevelTaskParts reads it to choose between
 * queueing and a plain loop. Callers hold borrowed pointers, so both functions wait on their queue
 * before they return.
 */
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
// The pool of the performLevelTask task this thread runs, null outside one (and inside a part).
thread_local OdRxThreadPoolService* tTaskPool = nullptr;

// Puts a thread-local value back as it was on every way out of its scope.
template <class T>
class KeptThreadValue {
public:
  // The old value is saved in the initialisers, before the body overwrites the variable it refers
  // to.
  KeptThreadValue(T& value, T during) : value_(value), saved_(value) { value_ = during; }
  ~KeptThreadValue() { value_ = saved_; }
  KeptThreadValue(const KeptThreadValue&) = delete;
  KeptThreadValue& operator=(const KeptThreadValue&) = delete;

private:
  T& value_;
  T saved_;
};

void reportFailedTask(const VhLevelObjManager& manager, const OdString& reason) {
  OdString text;
  text.format(u"Level task of level %s failed: %s\n", manager.levelId().getHandle().ascii(), reason);
  OutputDebugStringW(text.c_str());
}

// The task of one level; it holds the manager (not owned) and the step to run on it.
class LevelStructuresTaskCaller : public OdApcAtom {
public:
  // The manager, step and pool are borrowed and must outlive the task; performLevelTask ensures
  // this for the step by waiting.
  void set(VhLevelObjManager* manager, const LevelTaskStep* step, OdRxThreadPoolService* pool) {
    manager_ = manager;
    step_ = step;
    pool_ = pool;
  }
  // Every exception of the step ends here as a report, so one level's failure does not reach the
  // pool's thread or the other levels.
  void apcEntryPoint(OdApcParamType) override {
    const KeptThreadValue<OdRxThreadPoolService*> inTask(tTaskPool, pool_);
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
  OdRxThreadPoolService* pool_ = nullptr;
};

// The parts of one runLevelTaskParts call, queued once per part with the part's number.
class LevelTaskPartsCaller : public OdApcAtom {
public:
  void set(const std::function<void(std::size_t)>* part, bool levelTask) {
    part_ = part;
    levelTask_ = levelTask;
  }
  void apcEntryPoint(OdApcParamType parameter) override {
    // With no pool set, a part that calls runLevelTaskParts itself gets the plain loop and queues
    // nothing further.
    const KeptThreadValue<OdRxThreadPoolService*> noNesting(tTaskPool, nullptr);
    // The part may run on another thread, whose own flag says nothing about the caller, so the
    // caller's flag is put in for its duration.
    const KeptThreadValue<bool> scope(tLevelTask, levelTask_);
    (*part_)(static_cast<std::size_t>(parameter));
  }

private:
  const std::function<void(std::size_t)>* part_ = nullptr;
  bool levelTask_ = false;
};

}  // namespace

LevelTaskScope::LevelTaskScope() : saved_(tLevelTask) { tLevelTask = true; }
// Restores the former value instead of false, so an inner scope does not end an outer one.
LevelTaskScope::~LevelTaskScope() { tLevelTask = saved_; }

bool insideLevelTask() { return tLevelTask; }

// The scope covers all four steps, so insideLevelTask() is true on this thread throughout. The
// wall network is rebuilt before the wall graph, and the roof and obstruction links follow.
void runLevelStructures(VhLevelObjManager& manager) {
  const LevelTaskScope scope;
  manager.rebuildWallNetwork(false, false);
  manager.rebuildWallGraph(true, false, false);
  manager.updateAllRoofLinks();
  manager.updateAllObstructionLinks(OdGeContext::gTol);
}

void runLevelTaskParts(std::size_t count, const std::function<void(std::size_t)>& part) {
  if (count == 0) return;
  // A single part is run directly, as queueing it would gain nothing.
  if (!tTaskPool || count == 1) {
    for (std::size_t i = 0; i < count; ++i) part(i);
    return;
  }
  OdApcQueuePtr queue = tTaskPool->newMTQueue(2, 0);
  OdSmartPtr<LevelTaskPartsCaller> task = OdRxObjectImpl<LevelTaskPartsCaller>::createObject();
  task->set(&part, tLevelTask);
  // The numbers start at 0, matching the loop above: a count of 3 runs parts 0, 1 and 2.
  queue->addEntryPoints(task.get(), 0, static_cast<OdUInt32>(count));
  // The task points to the caller's function object, which may be gone once this call returns.
  queue->wait();
}

// Does not mark the threads as structure tasks itself; runLevelStructures does that, so another
// step runs without the mark unless it makes its own LevelTaskScope.
void performLevelTask(OdDbDatabasePtr pDb, LevelManagerMap managers, const LevelTaskStep& step) {
  if (pDb.isNull() || managers.empty()) return;
  OdRxThreadPoolService* pool = odThreadsCounter().getThreadPoolService();
  // Thrown before the database's mode is touched.
  if (!pool) throw OdError(eNotApplicable);
  OdApcQueuePtr queue = pool->newMTQueue(2, 0);
  // Must be made before the mode is set, since it records the mode it finds.
  restoreMultiThreadedMode guard(pDb.get());
  pDb->setMultiThreadedMode(OdDb::kMTLoading);
  for (auto& [levelId, manager] : managers) {
    if (!manager) continue;
    OdSmartPtr<LevelStructuresTaskCaller> task = OdRxObjectImpl<LevelStructuresTaskCaller>::createObject();
    task->set(manager, &step, pool);
    queue->addEntryPoint(task.get());
  }
  // Keeps the loading mode in force until the tasks are done; the guard puts the old mode back
  // after this.
  queue->wait();
}
