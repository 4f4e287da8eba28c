/*
 * Reaches a storey's room model and the room view mode through the database's hosts; dynamic_cast
 * turns content or hosts of other types into null or 0.
 */
#include "rooms/vh_room_model.h"

#include "elements/vh_element_host.h"
#include "elements/vh_level_host.h"

VhRoomModel* roomModelOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId) {
  if (levelId.isNull()) return nullptr;
  VhLevelHost* host = levelHostOf(pDb);
  return host ? dynamic_cast<VhRoomModel*>(host->levelContent(levelId)) : nullptr;
}

int roomViewModeOf(const OdDbDatabase* pDb) {
  const auto* host = dynamic_cast<const VhRoomDrawHost*>(elementHostOf(pDb));
  return host ? host->roomViewMode() : 0;
}
