/*
 * Carries calculated results from plain host arrays into the rooms and room groups of a drawing.
 * Both entry points settle the count and the null arrays first, then open their targets through
 * one helper that lets nothing but a room or a group be opened for write. The engine data is
 * indexed by zone and number and applied in a single pass over model space, while the codes go
 * straight to the objects their handles name. The returned bool tells whether the arguments were
 * usable, not whether a record found its room.
 */
#include "rooms/room_write_backs.h"

#include <unordered_map>

#include "engine/open_as.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

OdDbObjectId idOf(OdDbDatabase* db, std::uint64_t handle) {
  return db && handle != 0 ? db->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
}

// The engine-data map's key: a zone number and a room (or group) number.
struct EngineKey {
  std::int32_t zone;
  std::int32_t room;
  bool operator==(const EngineKey&) const = default;
};

struct EngineKeyHash {
  std::size_t operator()(const EngineKey& k) const {
    // The zone fills the high 32 bits and the room the low 32: zone 2, room 5 hashes 0x200000005.
    // Going through uint32 keeps a negative room number from sign-extending over the zone's bits.
    return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.zone)) << 32) |
                                      static_cast<std::uint32_t>(k.room));
  }
};

// A room or room group open for write; null for anything else.
OdDbObjectPtr openRoomOrGroupForWrite(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.openObject();
  if (object.isNull() || (VhRoomObj::cast(object.get()).isNull() && VhRoomGroupObj::cast(object.get()).isNull()))
    return OdDbObjectPtr();
  // The read reference is let go before the same object is opened again for write, so the two
  // opens do not overlap.
  object.release();
  return id.openObject(OdDb::kForWrite);
}

template <class Visit>
void forEachModelSpaceEntity(OdDbDatabase* db, Visit&& visit) {
  if (!db) return;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) visit(it->objectId());
}

}  // namespace

bool writeRoomsEngineData(OdDbDatabase* db, const vhRoomEngineData* records, std::int32_t count) {
  if (count <= 0) return true;
  if (!records) return false;
  std::unordered_map<EngineKey, const vhRoomEngineData*, EngineKeyHash> byKey;
  // The map points into the caller's array and so must not outlive this call.
  for (std::int32_t i = 0; i < count; ++i) byKey[EngineKey{records[i].zoneNumber, records[i].roomNumber}] = &records[i];
  forEachModelSpaceEntity(db, [&](const OdDbObjectId& id) {
    // Only rooms and groups are opened for write: a wall's write-open runs the level model.
    OdDbObjectPtr object = openRoomOrGroupForWrite(id);
    if (object.isNull()) return;
    if (VhRoomObjPtr room = VhRoomObj::cast(object.get()); !room.isNull()) {
      // A grouped room's values are its group's.
      if (!getRoomGroupIdOfRoom(*room).isNull()) return;
      const auto it = byKey.find(EngineKey{room->getZoneNumber(), room->number()});
      if (it != byKey.end()) room->setPowers(it->second->first, it->second->second);
    } else if (VhRoomGroupObjPtr group = VhRoomGroupObj::cast(object.get()); !group.isNull()) {
      const auto it = byKey.find(EngineKey{group->getZoneNumber(), group->number()});
      // A group without a matching record keeps the powers it had.
      if (it != byKey.end()) group->setPowers(it->second->first, it->second->second);
    }
  });
  return true;
}

bool writeRoomCalcCodes(OdDbDatabase* db, const std::uint64_t* handles, const std::uint8_t* codes, std::int32_t count) {
  if (count <= 0) return true;
  if (!handles || !codes) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    const OdDbObjectId id = idOf(db, handles[i]);
    // A zero handle, or a null database, ends here as a null id and is skipped without failing the
    // call.
    if (id.isNull()) continue;
    OdDbObjectPtr object = openRoomOrGroupForWrite(id);
    if (object.isNull()) continue;
    if (VhRoomObjPtr room = VhRoomObj::cast(object.get()); !room.isNull())
      room->setCalcCode(codes[i]);
    else if (VhRoomGroupObjPtr group = VhRoomGroupObj::cast(object.get()); !group.isNull())
      group->setCalcCode(codes[i]);
  }
  return true;
}
