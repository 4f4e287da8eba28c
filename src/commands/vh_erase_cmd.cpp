#include "commands/vh_erase_cmd.h"

#include <algorithm>
#include <vector>

#include "commands/vh_command_host.h"
#include "elements/background_drawing.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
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

OdDbObjectId storeyOf(const OdDbEntity* entity) {
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(entity)) return element->levelId();
  return backgroundLevelId(entity);
}

// The current storey's elements go through its level model first, then each other storey's
// through its own (the layer eraser names any storey); an entity of no storey (a plain line) is
// erased as it is.
void eraseByStorey(VhLevelsHost* levels, const OdDbObjectIdArray& ids) {
  const OdDbObjectId current = levels != nullptr ? levels->levelsManager().currentLevelId() : OdDbObjectId();
  std::vector<OdDbObjectId> storeys;
  OdDbObjectIdArray plain;
  for (const OdDbObjectId& id : ids) {
    if (id.isNull() || id.isErased()) continue;
    OdDbObjectPtr object = id.openObject();
    OdDbEntityPtr entity = OdDbEntity::cast(object.get());
    if (entity.isNull()) continue;
    // A storey goes only through the level commands, which keep the document's list of storeys
    // and their models in step (erased here, its rooms came back from an undo without a model).
    if (!VhLevelObj::cast(entity.get()).isNull()) continue;
    const OdDbObjectId storey = storeyOf(entity.get());
    if (storey.isNull())
      plain.push_back(id);
    else if (std::find(storeys.begin(), storeys.end(), storey) == storeys.end())
      storeys.push_back(storey);
  }
  const auto at = std::find(storeys.begin(), storeys.end(), current);
  if (at != storeys.end()) std::rotate(storeys.begin(), at, at + 1);
  if (levels != nullptr)
    for (const OdDbObjectId& storey : storeys)
      if (VhLevelObjManager* manager = levels->getLevelObjManager(storey)) manager->eraseEntities(ids);
  for (const OdDbObjectId& id : plain)
    if (OdDbObjectPtr object = id.openObject(OdDb::kForWrite); !object.isNull()) object->erase();
}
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
    eraseByStorey(levels, selection->objectIdArray());
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void registerEraseCommand() { VhCadEngine::instance().commands().provide(OdString(VhEraseCmd::kGlobalName), &g_erase); }
