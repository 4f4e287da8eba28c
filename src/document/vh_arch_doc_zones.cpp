// The building document's zones and the host's write-backs into rooms: whether a zone has rooms,
// the zone list (with the sums of its rooms' areas and volumes when asked), a zone renamed or
// renumbered, a zone removed, the calculation results the host stores in rooms and room groups by
// (zone number, room number), and the calculation codes it stores by handle.
#include "document/vh_arch_doc.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/room_write_backs.h"
#include "rooms/vh_zone_obj.h"
#include "rooms/zone_records.h"

namespace {

OdDbObjectId idOf(OdDbDatabase* db, std::uint64_t handle) {
  return db && handle != 0 ? db->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
}

// The zone under the id opened in the mode; another class raises the wrong-class error.
VhZoneObjPtr openZone(const OdDbObjectId& id, OdDb::OpenMode mode) {
  VhZoneObjPtr zone = openAs<VhZoneObj>(id, mode);
  if (zone.isNull()) return VhZoneObjPtr();
  return zone;
}

}  // namespace

bool VhArchDoc::zoneHasRooms(std::uint64_t zoneHandle) {
  const OdDbObjectId id = idOf(database(), zoneHandle);
  if (id.isNull()) return false;
  VhZoneObjPtr zone = openZone(id, OdDb::kForRead);
  return !zone.isNull() && zoneHasMemberRoom(*zone);
}

vhEntityData* VhArchDoc::getZonesList(bool onlyWithRooms, bool withTotals) {
  return buildZoneRecords(database(), onlyWithRooms, withTotals);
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
  // A zone removed before is gone as the host asked: that is no failure.
  if (zone.isNull()) return id.isErased();
  zone->erase();
  return true;
}

bool VhArchDoc::updateRoomsEngineData(const vhRoomEngineData* records, std::int32_t count) {
  return writeRoomsEngineData(database(), records, count);
}

bool VhArchDoc::updateRoomCalcIE(const std::uint64_t* handles, const std::uint8_t* codes, std::int32_t count) {
  return writeRoomCalcCodes(database(), handles, codes, count);
}
