#include "rooms/room_data_record.h"

#include "rooms/vh_room_obj.h"

void fillRoomDataRecord(RoomParams* record, const OdDbObject* object) {
  const VhRoomObj* room = dynamic_cast<const VhRoomObj*>(object);
  if (!record || !room) return;
  room->getRoomName().copyTo(record->name, VH_NAME_UNITS);
  record->conditioned = room->isConditioned() ? 1 : 0;
  record->option1 = room->isSolarGreenhouse() ? 1 : 0;
  record->option2 = room->isExcludedFromChecks() ? 1 : 0;
  record->option3 = room->isConditioned() ? room->calcCode() : 0;
  // Room groups come with their entity: no room is in one yet.
  record->roomGroupHandle = 0;
  const OdDbObjectId zone = room->zoneId();
  record->zoneHandle = zone.isNull() ? 0 : static_cast<std::uint64_t>(zone.getHandle());
  record->number = room->number();
  record->autoHeight = room->isAutoHeight() ? 1 : 0;
  record->height = room->getHeight();
  if (room->isPersistent()) {
    record->netArea = room->netArea();
    record->grossArea = room->grossArea();
  }
  record->netVolume = room->netVolume();
  record->grossVolume = room->grossVolume();
}
