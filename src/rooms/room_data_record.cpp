/*
 * Copies the state of a room or room group into plain C records and reads part chains back into a
 * vector. The full-record overload fills its parameter block through the other overload, then adds
 * the slab settings and two linked chains with one record per floor or ceiling part. Part records
 * and their payloads come from calloc, so fields not set here read as zero. If memory runs out
 * while a chain is built, the part records linked so far are released and the shortage surfaces as
 * an exception.
 */
#include "rooms/room_data_record.h"

#include <cstdlib>
#include <unordered_set>

#include "engine/entity_data.h"
#include "od/base/OdError.h"
#include "rooms/room_tolerances.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

vhEntityData* newSlabPartRecord(const VhRoomObj& room, bool floor, std::size_t index) {
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* info = static_cast<vhSlabPartInfo*>(std::calloc(1, sizeof(vhSlabPartInfo)));
  // Either allocation can fail alone. Since free accepts null, both are released without asking
  // which one succeeded.
  if (!record || !info) {
    std::free(record);
    std::free(info);
    return nullptr;
  }
  record->handle = room.objectId().isNull() ? 0 : static_cast<std::uint64_t>(room.objectId().getHandle());
  record->kind = floor ? VH_KIND_ROOM_FLOOR_PART : VH_KIND_ROOM_CEILING_PART;
  info->partIndex = static_cast<std::int32_t>(index);
  info->floor = floor ? 1 : 0;
  room.getPartInfo(floor, index, *info);
  record->payload = info;
  return record;
}

namespace {

vhEntityData* partChain(const VhRoomObj& room, bool floor) {
  vhEntityData* head = nullptr;
  // The tail points at the link to fill next: first the head, then the last record's next field.
  // Records therefore append in part order with no special case for the first, and the zeroed next
  // field of the last one ends the chain.
  vhEntityData** tail = &head;
  for (std::size_t i = 0; i < room.parts(floor).size(); ++i) {
    vhEntityData* record = newSlabPartRecord(room, floor, i);
    if (!record) {
      // Everything built so far hangs off the head, so this releases the whole partial chain.
      freeEntityDataList(head);
      throw OdError(eOutOfMemory);
    }
    *tail = record;
    tail = &record->next;
  }
  return head;
}

}  // namespace

namespace {

// A group's block: its own name, handle and number, the first member's type flags and zone, the
// members' summed areas and volumes.
void fillGroupParams(RoomParams* record, const VhRoomGroupObj& group) {
  group.name().copyTo(record->name, VH_NAME_UNITS);
  const bool conditioned = group.isConditioned();
  record->conditioned = conditioned ? 1 : 0;
  record->option1 = group.getOptionFlag1() ? 1 : 0;
  record->option2 = group.excludedFromChecks() ? 1 : 0;
  record->option3 = conditioned ? group.calcCode() : 0;
  record->roomGroupHandle = group.objectId().isNull() ? 0 : static_cast<std::uint64_t>(group.objectId().getHandle());
  const OdDbObjectId zone = group.getZoneId();
  record->zoneHandle = zone.isNull() ? 0 : static_cast<std::uint64_t>(zone.getHandle());
  record->number = group.number();
  record->netArea = group.getNetArea();
  record->grossArea = group.getGrossArea();
  record->netVolume = group.getNetVolume();
  record->grossVolume = group.getGrossVolume();
  // The height of a group is a mean: a net volume of 250 over a net area of 100 gives 2.5. A zero
  // area gives 0 instead of a division by zero.
  record->height = record->netArea != 0.0 ? record->netVolume / record->netArea : 0.0;
}

}  // namespace

void fillRoomDataRecord(RoomParams* record, const OdDbObject* object) {
  if (!record) return;
  if (const auto* group = dynamic_cast<const VhRoomGroupObj*>(object)) {
    fillGroupParams(record, *group);
    return;
  }
  const VhRoomObj* room = dynamic_cast<const VhRoomObj*>(object);
  if (!room) return;
  room->getRoomName().copyTo(record->name, VH_NAME_UNITS);
  record->conditioned = room->isConditioned() ? 1 : 0;
  record->option1 = room->isSolarGreenhouse() ? 1 : 0;
  record->option2 = room->isExcludedFromChecks() ? 1 : 0;
  record->option3 = room->isConditioned() ? room->calcCode() : 0;
  const OdDbObjectId group = getRoomGroupIdOfRoom(*room);
  record->roomGroupHandle = group.isNull() ? 0 : static_cast<std::uint64_t>(group.getHandle());
  const OdDbObjectId zone = room->zoneId();
  record->zoneHandle = zone.isNull() ? 0 : static_cast<std::uint64_t>(zone.getHandle());
  record->number = room->number();
  record->autoHeight = room->isAutoHeight() ? 1 : 0;
  record->height = room->getHeight();
  // For a room that is not persistent both areas keep what the caller put there, zero in a zeroed
  // block, while the volumes below are still read.
  if (room->isPersistent()) {
    record->netArea = room->netArea();
    record->grossArea = room->grossArea();
  }
  record->netVolume = room->netVolume();
  record->grossVolume = room->grossVolume();
}

void fillRoomDataRecord(vhRoomData* record, const OdDbObject* object) {
  const VhRoomObj* room = dynamic_cast<const VhRoomObj*>(object);
  // The parameter block overload accepts a group, but this one does not: a group leaves the whole
  // record untouched.
  if (!record || !room) return;
  fillRoomDataRecord(&record->params, object);
  record->ceilingFromLevel = room->ceilingFromLevel() ? 1 : 0;
  record->ceilingStructure = room->getCeilingStructureKey();
  record->ceilingThickness = room->getCeilingThickness();
  room->getCeilingStructureName().copyTo(record->ceilingStructureName, VH_SHORT_TEXT_UNITS);
  record->ceilingShadowStructure = room->getCeilingShadowKey();
  record->ceilingUnderRoofs = room->hasFlatCeilingFaces() ? 1 : 0;
  record->floorFromLevel = room->floorFromLevel() ? 1 : 0;
  record->floorStructure = room->getFloorStructureKey();
  record->floorThickness = room->getFloorThickness();
  room->getFloorStructureName().copyTo(record->floorStructureName, VH_SHORT_TEXT_UNITS);
  record->floorStructure2 = room->getFloorStructureKey2();
  record->ceilingStructure2 = room->getCeilingStructureKey2();
  record->ceilingValue2 = room->getCeilingValue2();
  record->floorPartHasRegion = room->hasFloorParts() ? 1 : 0;
  record->floorPartFlag = room->floorPartsMode() ? 1 : 0;
  record->ceilingPartHasRegion = room->hasCeilingParts() ? 1 : 0;
  record->ceilingPartFlag = room->ceilingPartsMode() ? 1 : 0;
  for (int i = 0; i < 3; ++i) record->flags[i] = room->displayFlag(i) ? 1 : 0;
  record->value1 = room->floorOffset();
  record->value2 = room->ceilingOffset();
  record->floorParts = partChain(*room, true);
  // The floor chain is already attached to the record at this point. If the ceiling chain fails,
  // partChain has released its own records, so only the floor chain must be released before the
  // error goes on.
  try {
    record->ceilingParts = partChain(*room, false);
  } catch (...) {
    freeEntityDataListAt(&record->floorParts);
    throw;
  }
}

std::vector<const vhSlabPartInfo*> slabPartInfosOf(const vhEntityData* head) {
  std::vector<const vhSlabPartInfo*> out;
  std::unordered_set<const vhEntityData*> seen;
  for (const vhEntityData* r = head; r; r = r->next) {
    // Insertion fails for a record met before, which would otherwise keep the walk going forever.
    // The size is tested after the insertion, so a chain of exactly kMaxHostChainRecords passes
    // and one more record raises.
    if (!seen.insert(r).second || seen.size() > kMaxHostChainRecords) throw OdError(eInvalidInput);
    // The vector borrows the payloads, so it is usable only as long as the chain lives.
    if (r->payload) out.push_back(static_cast<const vhSlabPartInfo*>(r->payload));
  }
  return out;
}
