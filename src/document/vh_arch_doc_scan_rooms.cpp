// The scan's rows of rooms, room groups and zones.
#include "document/level_scan.h"
#include "document/structure_application.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

void classifyRoom(LevelScan& scan, OdDbEntity& entity) {
  const auto& room = static_cast<const VhRoomObj&>(entity);
  const OdDbObjectId id = entity.objectId();
  scan.withLevel(id, room.levelId(), [&](VhLevelObjManager& m) {
    // The node is placed in its region by the level task's graph rebuild.
    m.scanEntity(&entity);
    if (!room.isConditioned()) scan.unconditionedRooms.push_back(id);
  });
}

void classifyRoomGroup(LevelScan& scan, OdDbEntity& entity) { scan.roomGroups.push_back(entity.objectId()); }

void classifyZone(LevelScan&, OdDbEntity&) {}

}  // namespace

LevelScanRow roomScanRow() { return {&isEntityOf<VhRoomObj>, &classifyRoom}; }
LevelScanRow roomGroupScanRow() { return {&isEntityOf<VhRoomGroupObj>, &classifyRoomGroup}; }
LevelScanRow zoneScanRow() { return {&isEntityOf<VhZoneObj>, &classifyZone}; }
