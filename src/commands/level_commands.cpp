#include "commands/level_commands.h"

#include <cmath>

#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_cmd_res.h"
#include "engine/vh_level_cmd_param.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdFunctionIO.h"

namespace {

VhAddLevelCmd g_addLevel;
VhModifyLevelCmd g_modifyLevel;
VhDeleteLevelCmd g_deleteLevel;

OdDbCommandContext* dbContext(OdEdCommandContext* pCmdCtx) {
  auto* ctx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!ctx || !ctx->dbUserIO()) throw OdError_NotThatKindOfClass();
  return ctx;
}

VhLevelCmd_paramPtr takeParam(OdEdCommandContext* pCmdCtx) {
  OdRxObjectPtr object = pCmdCtx->funcIO()->param();
  if (object.isNull()) raiseHostError("strVhCadErrNoParameters");
  return VhLevelCmd_paramPtr(object);  // another class throws
}

VhLevelObjPtr openLevelForWrite(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.openObject(OdDb::kForWrite);
  if (object.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  return VhLevelObjPtr(object);
}

}  // namespace

void VhLevelCommandBase::execute(OdEdCommandContext* pCmdCtx) {
  OdDbCommandContext* ctx = dbContext(pCmdCtx);
  OdDbDatabase* db = ctx->database();
  VhLevelsHost* host = levelsHostOf(db);
  // The run's own undo step: a failure undoes this run only.
  db->startUndoRecord();
  const auto fail = [&](const OdString& text) {
    ctx->userIO()->putString(text);
    if (db->hasUndoMarkSinceStart()) {
      db->disableUndoRecording(true);
      try {
        db->undo();
      } catch (const OdError&) {
      }
      db->disableUndoRecording(false);
    }
    if (host) host->reportCommandEnded(2);
  };
  // One report per run: 2 for a failure, 0 only when the run finished.
  bool failed = true;
  try {
    run(pCmdCtx);
    failed = false;
  } catch (const OdError& error) {
    fail(error.description());
  } catch (...) {
    fail(hostText("strVhCadErrUndefinedError"));
  }
  if (host && !failed) host->reportCommandEnded(0);
  afterEnd(pCmdCtx);
}

void VhAddLevelCmd::run(OdEdCommandContext* pCmdCtx) {
  VhLevelCmd_paramPtr param = takeParam(pCmdCtx);
  auto* record = static_cast<vhLevelData*>(const_cast<void*>(param->levelData));
  if (!record) raiseHostError("strVhCadErrNoParameters");
  OdDbDatabase* db = dbContext(pCmdCtx)->database();
  VhLevelsHost* host = levelsHostOf(db);
  // A new level is the topmost of its chain when it is made.
  record->nextLevelHandle = 0;
  VhLevelObjPtr level = createLevelFromRecord(db, record);
  OdDbObjectId levelId;
  {
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    levelId = space->appendOdDbEntity(level.get());
  }
  level.release();
  getLevelObjManager(db, levelId);
  pCmdCtx->funcIO()->setParam(nullptr);
  if (!host) return;
  host->levelsManager().addLevel(levelId);
  // Put between two storeys, the new level parts the groups that joined rooms of the two, as the
  // drawing's next load would.
  VhLevelObjPtr added = openAsOrNull<VhLevelObj>(levelId);
  if (added.isNull() || added->nextLevelId().isNull()) return;
  const OdDbObjectId below = added->prevLevelId();
  added.release();
  relinkLevelRoomGroups(db, below);
}

void VhModifyLevelCmd::run(OdEdCommandContext* pCmdCtx) {
  VhLevelCmd_paramPtr param = takeParam(pCmdCtx);
  const auto* record = static_cast<const vhLevelData*>(param->levelData);
  if (!record) raiseHostError("strVhCadErrNoParameters");
  OdDbDatabase* db = dbContext(pCmdCtx)->database();
  VhLevelsHost* host = levelsHostOf(db);
  const OdDbObjectId levelId = param->levelId;
  {
    VhLevelObjPtr level = openLevelForWrite(levelId);
    if (!std::isfinite(record->elevation)) throw OdError(eInvalidInput);
    if (!host) {
      level->setElevation(record->elevation);
    } else {
      OdDbObjectId newPrev =
          record->prevLevelHandle ? db->getOdDbObjectId(OdDbHandle(record->prevLevelHandle)) : OdDbObjectId();
      // A handle that names no level puts the level on none.
      if (!newPrev.isNull() && openAsOrNull<VhLevelObj>(newPrev).isNull()) newPrev = OdDbObjectId();
      // A room group joins rooms of storeys next to each other: it is the host's data and stays
      // while the storeys keep their order (a new elevation, the same previous level). A new
      // order takes the rooms of the storeys it moves apart out of their groups.
      const bool reordered = newPrev != level->prevLevelId();
      if (reordered) updateLevelRooms(db, levelId, false, false);
      if (reordered && !newPrev.isNull()) {
        const OdDbObjectIdArray& levels = host->levelsManager().levels();
        OdDbObjectIdArray::size_type levelAt = 0, prevAt = 0;
        const bool listed = levels.find(levelId, levelAt);
        if (levels.find(newPrev, prevAt) && listed && prevAt < levelAt)
          updateLevelRooms(db, level->prevLevelId(), false, false);
        else
          updateLevelRooms(db, newPrev, false, false);
      }
      level->setElevation(record->elevation);
      level.release();
      host->levelsManager().modifyLevel(levelId, newPrev);
      host->levelsManager().updateFrom(levelId);
      host->setCurrentLevel(levelId);
    }
  }
  pCmdCtx->funcIO()->setParam(nullptr);
}

void VhDeleteLevelCmd::run(OdEdCommandContext* pCmdCtx) {
  OdDbDatabase* db = dbContext(pCmdCtx)->database();
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  VhLevelCmd_paramPtr param = takeParam(pCmdCtx);
  VhLevelsHost* host = levelsHostOf(db);
  const OdDbObjectId levelId = param->levelId;
  // An entity command waiting on the level (the host deletes it from inside the wait) still
  // draws on it.
  if (host && host->isLevelHeld(levelId)) raiseHostError("strVhCadErrDocumentBusy");
  {
    VhLevelObjPtr level = openLevelForWrite(levelId);
    level->erase();
  }
  if (host) {
    host->removeLevelObjManager(levelId);
    host->levelsManager().removeLevel(levelId);
    if (host->levelsManager().currentLevelId() == levelId) host->levelsManager().setCurrentLevelId(OdDbObjectId());
  }
  pCmdCtx->funcIO()->setParam(nullptr);
}

void VhDeleteLevelCmd::afterEnd(OdEdCommandContext* pCmdCtx) {
  VhEntityCmd_resPtr result = VhEntityCmd_res::createObject();
  result->documentChanged = false;
  pCmdCtx->funcIO()->setResult(result.get());
}

void registerLevelCommands() {
  auto& commands = VhCadEngine::instance().commands();
  commands.provide(OdString(u"VhAddLevelCmd"), &g_addLevel);
  commands.provide(OdString(u"VhModifyLevelCmd"), &g_modifyLevel);
  commands.provide(OdString(u"VhDeleteLevelCmd"), &g_deleteLevel);
}
