/*
 * Reaches the building document through its database and, through the document, the manager of one
 * level, to which the room group calls are passed on; a lookup that ends in null makes them do
 * nothing.
 */
#include "levels/vh_levels_host.h"

#include "levels/vh_level_obj_manager.h"

VhLevelsHost* levelsHostOf(const OdDbDatabase* pDb) {
  // A level host that is not a VhLevelsHost also gives null here.
  return dynamic_cast<VhLevelsHost*>(levelHostOf(pDb));
}

VhLevelObjManager* getLevelObjManager(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  VhLevelsHost* host = levelsHostOf(pDb);
  return host && !levelId.isNull() ? host->getLevelObjManager(levelId) : nullptr;
}

void updateLevelRooms(const OdDbDatabase* pDb, const OdDbObjectId& levelId, bool requirePrevious, bool requireNext) {
  if (VhLevelObjManager* manager = getLevelObjManager(pDb, levelId))
    manager->removeRoomsFromGroups(requirePrevious, requireNext);
}

void relinkLevelRoomGroups(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  if (levelId.isNull()) return;
  if (VhLevelObjManager* manager = getLevelObjManager(pDb, levelId)) manager->relinkRoomGroups();
}
