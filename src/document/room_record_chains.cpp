/*
 * Builds the linked records the host receives for rooms and room groups. Each chain grows in a
 * local VhEntityDataList, which is released to the caller on success and cleared before an error
 * leaves, so a half-built chain is not handed out. Attaching chooses the chains by the record's
 * kind, while selection swaps a grouped room for its group and remembers which room was picked.
 */
#include "document/room_record_chains.h"

#include "document/vh_doc_base.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_entity_data_list.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "vhcad/vh_entity_records.h"

namespace {

// The part's record for the host: no entity named, the part's area when it is known.
vhEntityData* newPartRecord(const VhRoomObj& room, bool floor, std::size_t index, bool areaKnown, double area) {
  vhEntityData* record = newSlabPartRecord(room, floor, index);
  if (!record) return nullptr;
  record->handle = 0;
  auto* info = static_cast<vhSlabPartInfo*>(record->payload);
  // faceValue tells the host whether faceArea means anything, which keeps an unknown area apart
  // from a known area of 0.
  info->faceValue = areaKnown ? 1 : 0;
  info->faceArea = areaKnown ? area : 0.0;
  return record;
}

}  // namespace

// Needs the room, its level's manager and its node in that manager; when one is absent the answer
// is null, not an error. Floor areas are asked of the manager part by part, ceiling areas are
// summed once for the whole room and then looked up by part index.
vhEntityData* buildRoomFaceDataItems(const OdDbObjectId& roomId, bool floor) {
  if (roomId.isNull()) return nullptr;
  VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
  if (room.isNull()) return nullptr;
  VhLevelObjManager* manager = getLevelObjManager(roomId.database(), room->levelId());
  std::shared_ptr<RoomNode> node = manager ? manager->getRoomNode(roomId) : nullptr;
  if (!node) return nullptr;
  const SlabPartList& regions = floor ? node->floorParts : node->ceilingParts;
  // A ceiling part's area is that of the flat ceiling faces carrying its index: none where roof
  // slopes cover it.
  std::unordered_map<int, double> ceilingAreas;
  if (!floor) manager->sumRoomCeilingAreas(roomId, ceilingAreas);
  VhEntityDataList list;
  for (std::size_t i = 0; i < room->parts(floor).size(); ++i) {
    // Parts without a region are passed over but the index keeps counting: with regions for parts
    // 0 and 2 of three, the chain has two records, built for indexes 0 and 2.
    if (!findSlabPartRegion(regions, static_cast<std::uint32_t>(i))) continue;
    double area = 0.0;
    bool known = false;
    if (floor) {
      known = manager->slabPartArea(roomId, true, static_cast<unsigned>(i), false, area);
    } else if (const auto it = ceilingAreas.find(static_cast<int>(i)); it != ceilingAreas.end()) {
      known = true;
      area = it->second;
    }
    vhEntityData* record = newPartRecord(*room, floor, i, known, area);
    if (!record) {
      // The records already built are freed first, since the error leaves the function before
      // release is reached.
      list.clear();
      raiseHostError("strVhCadErrMemoryAllocFailed");
    }
    list.append(record);
  }
  return list.release();
}

vhEntityData* buildRoomGroupDataItems(VhDocBase& doc, const OdDbObjectId& groupId) {
  if (groupId.isNull()) return nullptr;
  VhRoomGroupObjPtr group = openAs<VhRoomGroupObj>(groupId);
  if (group.isNull()) return nullptr;
  // The ids are copied, so the group can be let go before the members' records are built.
  const std::vector<OdDbObjectId> members = group->members();
  group.release();
  VhEntityDataList list;
  try {
    for (const OdDbObjectId& member : members) list.append(doc.getEntityData(member));
  } catch (const OdError&) {
    // A platform error reaches the host as the memory error; anything else goes on unchanged. Both
    // paths free the members' records built so far.
    list.clear();
    raiseHostError("strVhCadErrMemoryAllocFailed");
  } catch (...) {
    list.clear();
    throw;
  }
  return list.release();
}

// The record's kind alone decides how the payload and the entity are cast, so the record must have
// been filled from this same entity. A room's existing part chains are freed before the new ones
// are stored, as overwriting the pointers would lose them.
void attachRoomRecordChains(VhDocBase& doc, vhEntityData& record, const OdDbEntity& entity) {
  if (record.kind == VH_KIND_ROOM_GROUP) {
    static_cast<vhRoomGroupData*>(record.payload)->rooms = buildRoomGroupDataItems(doc, entity.objectId());
    return;
  }
  if (record.kind != VH_KIND_ROOM) return;
  auto* room = static_cast<vhRoomData*>(record.payload);
  // The parts the level model gives a region, with their areas, in place of the filler's chains.
  freeEntityDataListAt(&room->floorParts);
  freeEntityDataListAt(&room->ceilingParts);
  try {
    room->floorParts = buildRoomFaceDataItems(entity.objectId(), true);
    room->ceilingParts = buildRoomFaceDataItems(entity.objectId(), false);
    room->params.nested = nullptr;
    const OdDbObjectId level = static_cast<const VhRoomObj&>(entity).levelId();
    room->level = level.isNull() ? nullptr : doc.getEntityData(level);
  } catch (const OdError&) {
    raiseHostError("strVhCadErrMemoryAllocFailed");
  }
}

// Null ids, objects that do not open, entities other than rooms and rooms without a group all fall
// through to the plain record of the id itself.
vhEntityData* selectionRecordOf(VhDocBase& doc, const OdDbObjectId& id) {
  if (!id.isNull()) {
    OdDbObjectPtr object = id.openObject();
    if (!object.isNull()) {
      OdDbEntityPtr entity = object;  // another class raises the wrong-class error
      if (VhRoomObjPtr room = VhRoomObj::cast(entity.get()); !room.isNull()) {
        const OdDbObjectId groupId = getRoomGroupIdOfRoom(*room);
        if (!groupId.isNull()) {
          // The handle is saved and the room's three pointers are released before the group's
          // record is built, so this function no longer holds the room open while the document
          // works.
          const std::uint64_t roomHandle = static_cast<std::uint64_t>(id.getHandle());
          room.release();
          entity.release();
          object.release();
          vhEntityData* record = doc.getEntityData(groupId);
          // The payload is cast only after the kind is confirmed; a null record or one of another
          // kind is returned untouched.
          if (record && record->kind == VH_KIND_ROOM_GROUP && record->payload)
            static_cast<vhRoomGroupData*>(record->payload)->selectedRoomHandle = roomHandle;
          return record;
        }
      }
    }
  }
  return doc.getEntityData(id);
}
