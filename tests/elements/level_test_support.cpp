/*
 * Starts the platform and the level class anew for each test, then lets the test append levels to
 * an empty drawing and link them by id.
 */
#include "level_test_support.h"

#include "engine/vh_cad_engine.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/rx/OdInitialize.h"

void LevelTest::SetUp() {
  odInitialize(&VhCadEngine::instance());
  VhLevelObj::rxInit();
  db_ = VhCadEngine::instance().createDatabase(true);
}

// Undoes set-up in reverse: the database goes while the class of its levels is still registered.
void LevelTest::TearDown() {
  db_.release();
  VhLevelObj::rxUninit();
  odUninitialize();
}

OdDbObjectId LevelTest::addLevel(double elevation, double height, double ceiling) {
  OdDbBlockTableRecordPtr space = db_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  VhLevelObjPtr level = VhLevelObj::createObject();
  level->setDatabaseDefaults(db_.get());
  level->setElevation(elevation);
  level->setHeight(height);
  level->setSlabThickness(ceiling);
  return space->appendOdDbEntity(level.get());
}

// For ids a, b, c the middle level gets a and c; the outer links become null. One id gets two null
// links.
void LevelTest::chain(const std::vector<OdDbObjectId>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    VhLevelObjPtr level = open(ids[i], OdDb::kForWrite);
    level->setPrevLevel(i > 0 ? ids[i - 1] : OdDbObjectId());
    level->setNextLevel(i + 1 < ids.size() ? ids[i + 1] : OdDbObjectId());
  }
}

VhLevelObjPtr LevelTest::open(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return VhLevelObjPtr(id.safeOpenObject(mode));
}
