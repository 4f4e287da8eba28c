// The per-level tasks on the thread pool and the level extents merged there.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "level_test_support.h"
#include "levels/level_tasks.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbLine.h"
#include "od/thread/OdThreadPoolModule.h"
#include "win/WinDebugOutput.h"

namespace {

// Setup goes from the base fixture to the line class and then the thread pool; teardown runs in
// exactly the reverse order, so the pool stops while the database classes are still registered.
class LevelTasks : public LevelTest {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    OdDbLine::rxInit();
    odThreadPoolModuleInitApp();
  }
  void TearDown() override {
    odThreadPoolModuleUninitApp();
    OdDbLine::rxUninit();
    LevelTest::TearDown();
  }
  OdDbObjectId addLine(const OdGePoint3d& from, const OdGePoint3d& to) {
    // Appending needs the model space record open for write. The smart pointers let go of the
    // record and the line on return, leaving callers with just the id.
    OdDbBlockTableRecordPtr space = db_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    line->setStartPoint(from);
    line->setEndPoint(to);
    return space->appendOdDbEntity(line.get());
  }
};

}  // namespace

TEST_F(LevelTasks, AFailedTaskIsReportedWithItsLevelAndTheOthersRun) {
  std::vector<std::unique_ptr<VhLevelObjManager>> owned;
  LevelManagerMap managers;
  // The vector owns the managers and the map holds raw pointers to them, so the vector has to
  // outlive the task.
  for (double e : {0.0, 3.1, 6.2, 9.3}) {
    const OdDbObjectId id = addLevel(e);
    owned.push_back(std::make_unique<VhLevelObjManager>(id));
    managers[id] = owned.back().get();
  }
  const OdDbObjectId failing = owned[2]->levelId();
  // A mode set beforehand, so the check after the task shows that this very mode came back.
  db_->setMultiThreadedMode(OdDb::kMTRendering);
  // Atomic because the callbacks may run at the same time on several pool threads.
  std::atomic<int> ran{0};
  DebugOutputCapture capture;
  performLevelTask(db_, managers, [&](VhLevelObjManager& manager) {
    // The throw comes before the increment, so four levels with one failing leave the count at 3.
    // The exception must not escape performLevelTask, or the checks below would not be reached.
    if (manager.levelId() == failing) throw std::runtime_error("wall graph");
    ++ran;
  });
  EXPECT_EQ(ran.load(), 3);
  EXPECT_EQ(db_->multiThreadedMode(), OdDb::kMTRendering);
  const std::u16string text = capture.text();
  EXPECT_NE(text.find(std::u16string(failing.getHandle().ascii().c_str())), std::u16string::npos);
  EXPECT_NE(text.find(u"wall graph"), std::u16string::npos);
}

TEST_F(LevelTasks, ModeIsRestoredWhenTheQueueItselfFails) {
  db_->setMultiThreadedMode(OdDb::kSTMode);
  {
    // The guard has to be built before the mode changes, since it restores what it found. The
    // exception is caught inside the block, and the restoring happens when the guard leaves scope.
    restoreMultiThreadedMode guard(db_.get());
    db_->setMultiThreadedMode(OdDb::kMTLoading);
    try {
      throw std::runtime_error("passes");
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_EQ(db_->multiThreadedMode(), OdDb::kSTMode);
}

TEST_F(LevelTasks, ExtentsMergeWhatEveryEntityReports) {
  OdDbObjectIdArray ids;
  for (double offset : {0.0, 5e6, 1e7}) {
    // Only the id list is emptied each round; lines of earlier offsets stay in the database and
    // must not affect the result.
    ids.clear();
    ids.append(addLine(OdGePoint3d(offset + 1, offset + 2, 0), OdGePoint3d(offset + 4, offset + 3, 0)));
    ids.append(addLine(OdGePoint3d(offset - 1, offset + 7, 3), OdGePoint3d(offset + 2, offset + 2, 1)));
    ids.append(addLevel(0.0));  // no manager: no extents, adds nothing
    const OdGeExtents3d merged = mergeEntityExtents(db_.get(), ids);
    // At offset 0 the lines span (1, 2, 0) to (4, 3, 0) and (-1, 7, 3) to (2, 2, 1), which merge
    // to (-1, 2, 0) and (4, 7, 3).
    EXPECT_EQ(merged.minPoint(), OdGePoint3d(offset - 1, offset + 2, 0));
    EXPECT_EQ(merged.maxPoint(), OdGePoint3d(offset + 4, offset + 7, 3));
  }
  EXPECT_FALSE(mergeEntityExtents(db_.get(), OdDbObjectIdArray()).isValidExtents());
  // The list still holds the last round's ids, and index 2 is its level. This manager has scanned
  // nothing, so it reports invalid extents and leaves the caller's box as it was.
  VhLevelObjManager manager(ids[2]);
  OdGeExtents3d untouched(OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2));
  EXPECT_EQ(manager.getGeomExtents(untouched), eInvalidExtents);
  EXPECT_EQ(untouched.minPoint(), OdGePoint3d(1, 1, 1));
}
