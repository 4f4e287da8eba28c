#pragma once
// The per-level tasks of a loaded building: one task per level on the platform's thread pool,
// with the database in multi-threaded loading mode while they run.

#include <cstddef>
#include <functional>
#include <unordered_map>

#include "od/db/OdDb.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectId.h"

class VhLevelObjManager;

// Puts the database's multi-threaded mode back as it was when the guard was made, on every way
// out of its scope.
class restoreMultiThreadedMode {
public:
  explicit restoreMultiThreadedMode(OdDbDatabase* pDb)
      : db_(pDb), saved_(pDb ? pDb->multiThreadedMode() : OdDb::kSTMode) {}
  ~restoreMultiThreadedMode() {
    if (db_) db_->setMultiThreadedMode(saved_);
  }
  restoreMultiThreadedMode(const restoreMultiThreadedMode&) = delete;
  restoreMultiThreadedMode& operator=(const restoreMultiThreadedMode&) = delete;

private:
  OdDbDatabase* db_;
  OdDb::MultiThreadedMode saved_;
};

using LevelManagerMap = std::unordered_map<OdDbObjectId, VhLevelObjManager*>;
using LevelTaskStep = std::function<void(VhLevelObjManager&)>;

// What each level's task computes: its wall junctions and its wall graph with the rooms placed
// in their regions.
void runLevelStructures(VhLevelObjManager& manager);

// True on a thread while it runs a storey's structure task (runLevelStructures): the rooms'
// volumes, heights and envelopes are then not measured (they read every storey's roofs, which the
// other tasks rewrite), only marked stale.
bool insideLevelTask();
// Marks the thread as running a structure task for its lifetime.
class LevelTaskScope {
public:
  LevelTaskScope();
  ~LevelTaskScope();
  LevelTaskScope(const LevelTaskScope&) = delete;
  LevelTaskScope& operator=(const LevelTaskScope&) = delete;

private:
  bool saved_;
};

// Runs part(0) .. part(count - 1) and returns once every one has run. Inside a task of
// performLevelTask the parts are tasks of the same pool, the calling task running them too while
// it waits: the threads already awake share a storey's work, so that a storey whose task starts
// late (on a worker the kernel wakes late) does not cost a whole storey's time after the others.
// Elsewhere (and inside a part) they run one after another on the calling thread. Parts run
// concurrently, so each writes only its own results; a part runs with its caller's
// insideLevelTask(). An exception of a part does not stop the others; the first one is rethrown
// once all have run.
void runLevelTaskParts(std::size_t count, const std::function<void(std::size_t)>& part);

// Runs step on every manager, one task per level, and returns when all have finished. A task
// that fails is reported to the debugger output with its level's handle; the others go on.
void performLevelTask(OdDbDatabasePtr pDb, LevelManagerMap managers,
                      const LevelTaskStep& step = runLevelStructures);
