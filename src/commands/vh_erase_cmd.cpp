#include "commands/vh_erase_cmd.h"

#include "commands/vh_command_host.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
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
#include "rooms/vh_room_obj.h"

namespace {
VhEraseCmd g_erase;

void eraseObject(const OdDbObjectId& id) {
  if (id.isNull() || id.isErased()) return;
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (!object.isNull()) object->erase();
}
}  // namespace

// Stands in for the level model's own erase of entities with their dependants until the level
// manager offers one.
void eraseLevelEntities(VhLevelObjManager& manager, const OdDbObjectIdArray& ids) {
  for (const OdDbObjectId& id : ids) {
    if (id.isNull() || id.isErased()) continue;
    OdDbObjectPtr object = id.openObject();
    if (object.isNull()) continue;
    if (!VhWallObj::cast(object.get()).isNull()) {
      object.release();
      for (const OdDbObjectId& guest : manager.getWallGuests(id)) {
        eraseObject(guest);
        manager.removeGuest(guest);
      }
      for (const OdDbObjectId& bridge : manager.getWallThermalBridges(id)) {
        eraseObject(bridge);
        manager.removeThermalBridge(bridge);
      }
      eraseObject(id);
      manager.removeFromWallNetwork(id, true, true);
      continue;
    }
    const bool guest = !VhGuestObj::cast(object.get()).isNull();
    const bool bridge = !VhThermalBridgeObj::cast(object.get()).isNull();
    const bool room = !VhRoomObj::cast(object.get()).isNull();
    object.release();
    eraseObject(id);
    if (guest) manager.removeGuest(id);
    if (bridge) manager.removeThermalBridge(id);
    if (room) manager.removeRoom(id);
  }
  manager.rebuildWallGraph(false, true, true);
}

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
    if (manager != nullptr) eraseLevelEntities(*manager, selection->objectIdArray());
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void registerEraseCommand() { VhCadEngine::instance().commands().provide(OdString(VhEraseCmd::kGlobalName), &g_erase); }
