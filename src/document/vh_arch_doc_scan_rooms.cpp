// The scan's rows of rooms, room groups and zones. A conditioned room or group whose calculation
// code reads 0 was filed before the host chose one: it is marked unset (255), and a document with
// such a room asks the host for the codes through its database initialisation.
#include "document/level_scan.h"
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

constexpr OdUInt8 kCodeNeverChosen = 0;

// T is a room or a room group (a group is conditioned as its first member).
template <class T>
void repairCalcCode(LevelScan& scan, T& entity) {
  if (!entity.isConditioned()) return;
  if (entity.calcCode() == kCodeNeverChosen) {
    if (!entity.isWriteEnabled()) entity.upgradeOpen();
    entity.setCalcCode(T::kCalcCodeUnset);
  }
  if (entity.calcCode() == T::kCalcCodeUnset) scan.doc.noteUnsetRoomOption();
}

void classifyRoom(LevelScan& scan, OdDbEntity& entity) {
  auto& room = static_cast<VhRoomObj&>(entity);
  repairCalcCode(scan, room);
  const OdDbObjectId id = entity.objectId();
  scan.withLevel(id, room.levelId(), [&](VhLevelObjManager& m) {
    // The node is placed in its region by the level task's graph rebuild.
    m.scanEntity(&entity);
    if (!room.isConditioned()) scan.unconditionedRooms.push_back(id);
  });
}

void classifyRoomGroup(LevelScan& scan, OdDbEntity& entity) {
  repairCalcCode(scan, static_cast<VhRoomGroupObj&>(entity));
  scan.roomGroups.push_back(entity.objectId());
}

void classifyZone(LevelScan&, OdDbEntity&) {}

}  // namespace

LevelScanRow roomScanRow() { return {&isEntityOf<VhRoomObj>, &classifyRoom}; }
LevelScanRow roomGroupScanRow() { return {&isEntityOf<VhRoomGroupObj>, &classifyRoomGroup}; }
LevelScanRow zoneScanRow() { return {&isEntityOf<VhZoneObj>, &classifyZone}; }
