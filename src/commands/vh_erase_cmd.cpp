#include "commands/vh_erase_cmd.h"

#include "commands/vh_command_host.h"
#include "engine/vh_cad_engine.h"
#include "input/vh_edit_aids.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdDbUserIO.h"

namespace {
VhEraseCmd g_erase;
}  // namespace

void VhEraseCmd::execute(OdEdCommandContext* pCmdCtx) {
  auto* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (context == nullptr || context->dbUserIO() == nullptr)
    throw OdError_NotThatKindOfClass(OdString(u"OdEdCommandContext"), OdString(u"OdDbCommandContext"));
  OdDbSelectionSetPtr selection = getWorkingSelectionSet(context);
  if (selection.isNull() || selection->numEntities() == 0) return;
  OdDbDatabase* db = context->database();
  VhCommandHost* host = commandHostOf(db);
  VhLevelsHost* levels = levelsHostOf(db);
  const auto restore = [&] {
    if (host != nullptr) host->setDatabaseReactor(true, true);
    OdDbSelectionSetPtr empty = OdDbSelectionSet::createObject(db);
    setWorkingSelectionSet(context, empty.get());
  };
  try {
    db->startUndoRecord();
    if (host != nullptr && host->commandCallbacks().undoRedoState)
      host->commandCallbacks().undoRedoState(db->hasUndo(), db->hasRedo());
    if (host != nullptr) host->setDatabaseReactor(false, false);
    VhLevelObjManager* manager =
        levels != nullptr ? levels->getLevelObjManager(levels->levelsManager().currentLevelId()) : nullptr;
    if (manager != nullptr) manager->eraseEntities(selection->objectIdArray());
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void registerEraseCommand() { VhCadEngine::instance().commands().provide(OdString(VhEraseCmd::kGlobalName), &g_erase); }
