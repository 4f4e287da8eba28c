/*
 * Turns the zones of a drawing into a list of host records, each a zeroed header with a separately
 * allocated payload. buildZoneRecords opens the zones one by one, has a record made for each,
 * optionally adds up the member rooms' areas and volumes, and passes the finished list to the
 * caller.
 */
#include "rooms/zone_records.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/entity_data_kinds.h"
#include "engine/open_as.h"
#include "engine/vh_entity_data_list.h"
#include "od/base/OdError.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

constexpr const char* kZoneRecordAllocFailed = "Memory allocation failed for structure";

void addRoomSums(vhZoneData& record, const VhZoneObj& zone) {
  for (const OdDbObjectId& id : zone.roomIds()) {
    if (id.isNull()) continue;
    VhRoomObjPtr room = openAs<VhRoomObj>(id);
    if (room.isNull()) continue;
    record.netArea += room->netArea();
    record.grossArea += room->grossArea();
    record.netVolume += room->netVolume();
    record.grossVolume += room->grossVolume();
  }
}

vhEntityData* newZoneRecord(const VhZoneObj& zone) {
  // calloc zeroes both blocks, so the sums in addRoomSums start from 0. Either allocation may fail
  // alone; free accepts null, so one branch covers both cases.
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* payload = static_cast<vhZoneData*>(std::calloc(1, entityPayloadSize(VH_KIND_ZONE)));
  if (!record || !payload) {
    std::free(record);
    std::free(payload);
    return nullptr;
  }
  record->handle = static_cast<std::uint64_t>(zone.objectId().getHandle());
  record->kind = VH_KIND_ZONE;
  record->payload = payload;
  payload->number = zone.number();
  zone.name().copyTo(payload->name, VH_NAME_UNITS);
  return record;
}

}  // namespace

bool zoneHasMemberRoom(const VhZoneObj& zone) {
  for (const OdDbObjectId& id : zone.roomIds())
    if (!id.isNull()) return true;
  return false;
}

vhEntityData* buildZoneRecords(OdDbDatabase* db, bool onlyWithRooms, bool withTotals) {
  VhEntityDataList list;
  try {
    for (const OdDbObjectId& id : getZoneIds(db)) {
      if (id.isNull()) continue;
      VhZoneObjPtr zone = openAs<VhZoneObj>(id);
      if (zone.isNull()) continue;
      if (onlyWithRooms && !zoneHasMemberRoom(*zone)) continue;
      vhEntityData* record = newZoneRecord(*zone);
      if (!record) throw std::runtime_error(kZoneRecordAllocFailed);
      // The list takes the record before the sums are made, because opening a member room can
      // raise; the catch block then still reaches the record through the list.
      list.append(record);
      if (withTotals) addRoomSums(*static_cast<vhZoneData*>(record->payload), *zone);
    }
  } catch (...) {
    list.clear();
    throw;
  }
  return list.release();
}
