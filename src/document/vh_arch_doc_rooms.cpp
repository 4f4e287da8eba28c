// The building document's zones and room numbers for the host: a zone added to model space, the
// first free room number and whether a number is taken, in a zone (its rooms and their room
// groups) or among the drawing's unconditioned rooms and room groups. The answers are the rooms'
// own numbering walks.
#include "document/vh_arch_doc.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/vh_zone_obj.h"

namespace {

OdDbObjectId idOf(OdDbDatabase* db, std::uint64_t handle) {
  return db && handle != 0 ? db->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
}

VhZoneObjPtr openZone(const OdDbObjectId& id) {
  VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(id);
  if (zone.isNull()) throw OdError(eNotThatKindOfClass);
  return zone;
}

}  // namespace

OdDbObjectId VhArchDoc::addZoneEntity(const vhZoneData& record) {
  OdDbDatabase* db = database();
  if (!db) return OdDbObjectId();
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return OdDbObjectId();
  VhZoneObjPtr zone = VhZoneObj::createObject();
  const OdDbObjectId id = space->appendOdDbEntity(zone);
  zone->setDatabaseDefaults(db);
  zone->setName(OdString::fromBounded(record.name, VH_NAME_UNITS - 1));
  zone->setNumber(record.number);
  return id;
}

std::int32_t VhArchDoc::getFirstFreeRoomNumber(std::uint64_t zoneHandle, std::uint64_t excludedHandle) {
  OdDbDatabase* db = database();
  const OdDbObjectId excluded = idOf(db, excludedHandle);
  if (zoneHandle == 0) return nextFreeRoomNumber(db, excluded);
  const OdDbObjectId zoneId = idOf(db, zoneHandle);
  if (zoneId.isNull()) return 0;
  return openZone(zoneId)->nextFreeNumber(excluded);
}

bool VhArchDoc::roomNumberExists(std::uint64_t zoneHandle, std::int32_t number, std::uint64_t excludedHandle) {
  OdDbDatabase* db = database();
  const OdDbObjectId excluded = idOf(db, excludedHandle);
  if (excluded.isNull()) return false;
  if (zoneHandle == 0) return isRoomNumberInUse(db, number, excluded);
  const OdDbObjectId zoneId = idOf(db, zoneHandle);
  if (zoneId.isNull()) return false;
  return openZone(zoneId)->isNumberUsed(number, excluded);
}
