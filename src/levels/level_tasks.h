#pragma once
// The per-level tasks of a loaded building: one task per level on the platform's thread pool,
// with the database in multi-threaded loading mode while they run.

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

// Runs step on every manager, one task per level, and returns when all have finished. A task
// that fails is reported to the debugger output with its level's handle; the others go on.
void performLevelTask(OdDbDatabasePtr pDb, LevelManagerMap managers,
                      const LevelTaskStep& step = runLevelStructures);
