// The building document's zones and the host's write-backs into rooms: whether a zone has rooms,
// the zone list (with the sums of its rooms' areas and volumes when asked), a zone renamed or
// renumbered, a zone removed, the calculation results the host stores in rooms and room groups by
// (zone number, room number), and the calculation codes it stores by handle.
#include <cstdlib>
#include <stdexcept>

#include "document/vh_arch_doc.h"
#include "engine/entity_data.h"
#include "engine/entity_data_kinds.h"
#include "engine/vh_entity_data_list.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/room_write_backs.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

constexpr const char* kZoneRecordAllocFailed = "Memory allocation failed for structure";

OdDbObjectId idOf(OdDbDatabase* db, std::uint64_t handle) {
  return db && handle != 0 ? db->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
}

// The zone under the id opened in the mode; another class raises the wrong-class error.
VhZoneObjPtr openZone(const OdDbObjectId& id, OdDb::OpenMode mode) {
  OdDbObjectPtr object = id.openObject(mode);
  if (object.isNull()) return VhZoneObjPtr();
  VhZoneObjPtr zone = VhZoneObj::cast(object.get());
  if (zone.isNull()) throw OdError(eNotThatKindOfClass);
  return zone;
}

bool hasMemberRoom(const VhZoneObj& zone) {
  for (const OdDbObjectId& id : zone.roomIds())
    if (!id.isNull()) return true;
  return false;
}

void addRoomSums(vhZoneData& record, const VhZoneObj& zone) {
  for (const OdDbObjectId& id : zone.roomIds()) {
    if (id.isNull()) continue;
    OdDbObjectPtr object = id.openObject();
    if (object.isNull()) continue;
    VhRoomObjPtr room = VhRoomObj::cast(object.get());
    if (room.isNull()) throw OdError(eNotThatKindOfClass);
    record.netArea += room->netArea();
    record.grossArea += room->grossArea();
    record.netVolume += room->netVolume();
    record.grossVolume += room->grossVolume();
  }
}

vhEntityData* newZoneRecord(const VhZoneObj& zone) {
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

bool VhArchDoc::zoneHasRooms(std::uint64_t zoneHandle) {
  const OdDbObjectId id = idOf(database(), zoneHandle);
  if (id.isNull()) return false;
  VhZoneObjPtr zone = openZone(id, OdDb::kForRead);
  return !zone.isNull() && hasMemberRoom(*zone);
}

vhEntityData* VhArchDoc::getZonesList(bool onlyWithRooms, bool withTotals) {
  VhEntityDataList list;
  try {
    for (const OdDbObjectId& id : getZoneIds(database())) {
      if (id.isNull()) continue;
      VhZoneObjPtr zone = openZone(id, OdDb::kForRead);
      if (zone.isNull() || (onlyWithRooms && !hasMemberRoom(*zone))) continue;
      vhEntityData* record = newZoneRecord(*zone);
      if (!record) throw std::runtime_error(kZoneRecordAllocFailed);
      list.append(record);
      if (withTotals) addRoomSums(*static_cast<vhZoneData*>(record->payload), *zone);
    }
  } catch (...) {
    list.clear();
    throw;
  }
  return list.release();
}

bool VhArchDoc::updateZone(std::uint64_t zoneHandle, const vhZoneData& record) {
  const OdDbObjectId id = idOf(database(), zoneHandle);
  if (id.isNull()) return false;
  VhZoneObjPtr zone = openZone(id, OdDb::kForWrite);
  if (zone.isNull()) return false;
  zone->setName(OdString::fromBounded(record.name, VH_NAME_UNITS - 1));
  zone->setNumber(record.number);
  // The labels of the zone's rooms show it.
  for (const OdDbObjectId& roomId : zone->roomIds()) {
    if (roomId.isNull()) continue;
    OdDbObjectPtr room = roomId.openObject(OdDb::kForNotify);
    if (OdDbEntityPtr entity = OdDbEntity::cast(room.get()); !entity.isNull()) entity->recordGraphicsModified();
  }
  return true;
}

bool VhArchDoc::removeZone(std::uint64_t zoneHandle) {
  const OdDbObjectId id = idOf(database(), zoneHandle);
  if (id.isNull()) return false;
  VhZoneObjPtr zone = openZone(id, OdDb::kForWrite);
  if (zone.isNull()) return false;
  zone->erase();
  return true;
}

bool VhArchDoc::updateRoomsEngineData(const vhRoomEngineData* records, std::int32_t count) {
  return writeRoomsEngineData(database(), records, count);
}

bool VhArchDoc::updateRoomCalcIE(const std::uint64_t* handles, const std::uint8_t* codes, std::int32_t count) {
  return writeRoomCalcCodes(database(), handles, codes, count);
}
