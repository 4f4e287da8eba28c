// Rooms of spaces and the room groups of spaces that rise through storeys. Both run on the import
// thread, one space after the other: the zones' number counters and member lists are shared.
#include "ifc/import/vh_ifc_rooms.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <gp_Pnt.hxx>

#include "engine/create_through_class.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "vhcad/vh_ifc_records.h"

namespace {

// What the host's space category makes of a room.
struct CategoryFlags {
  bool conditioned;
  bool option1;
  bool option2;
};

// Category 8, for example, gives a conditioned room with option2 set. A category not listed here
// gets no flag at all, so its room goes on the unconditioned layer and into no zone.
CategoryFlags flagsOf(std::uint8_t category) {
  switch (category) {
    case 2:
    case 3:
      return {true, false, false};
    case 6:
    case 7:
      return {false, true, false};
    case 8:
      return {true, false, true};
    default:
      return {false, false, false};
  }
}

// Has to name the same categories as the conditioned flag in flagsOf. buildRooms looks up the zone
// by this test while createRoomFromSpace sets it by the flag, so if the two differed, a room could
// be listed in a zone that the room itself does not point to.
bool conditionedCategory(std::uint8_t category) { return category == 2 || category == 3 || category == 8; }

// The zone record of the space's zone id; null when the map has none.
std::shared_ptr<VhIfcZoneData> zoneOf(const std::map<std::int32_t, std::shared_ptr<VhIfcZoneData>>& zones,
                                      const clsVhSpaceData& record) {
  // Looked up with find because indexing the map would insert a null zone under an unknown id.
  const auto found = zones.find(record.typeData);
  return found == zones.end() ? nullptr : found->second;
}

// A host record kept until it is handed over; freed on every other way out.
struct HostRecord {
  vhEntityData* record = nullptr;
  HostRecord() = default;
  // A copy would free the same record a second time.
  HostRecord(const HostRecord&) = delete;
  HostRecord& operator=(const HostRecord&) = delete;
  ~HostRecord() { freeEntityData(record); }
  vhEntityData* release() {
    vhEntityData* out = record;
    record = nullptr;
    return out;
  }
};

// Tells the host which entity stands for the space: its record (handle and room number already
// set) and its zone's, or null. Both then belong to the host.
void reportSpaceEntity(const vhIfcImportCallbacks& callbacks, HostRecord& space, HostRecord& zone) {
  // Without a callback both records stay with their holders, which free them when the caller's
  // scope ends.
  if (!callbacks.spaceEntityCreated) return;
  vhEntityData* spaceRecord = space.release();
  vhEntityData* zoneRecord = zone.release();
  const HostCallbackFence fence;
  callbacks.spaceEntityCreated(spaceRecord, zoneRecord);
}

// The cast is unchecked: pass only records that a space's vhGetEntityData made, since a zone's
// record goes through the same vhEntityData type.
vhIfcSpaceData* spacePayload(vhEntityData* record) { return static_cast<vhIfcSpaceData*>(record->payload); }

}  // namespace

// The space must have its host record, which is read here without a test; buildRooms returns early
// when there is none.
OdDbObjectId createRoomFromSpace(OdSmartPtr<OdDbDatabase> database,
                                 std::map<std::int32_t, std::shared_ptr<VhIfcZoneData>>& zones,
                                 const std::shared_ptr<VhIfcSpaceData>& space, const OdGePoint2d& point,
                                 const OdDbObjectId& levelId, const OdDbObjectId& zoneEntityId) {
  const std::shared_ptr<clsVhSpaceData> record = space->VhSpaceData();
  OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const CategoryFlags flags = flagsOf(record->type);
  RoomParams params{};
  // A name that does not fit is cut and the import says so.
  copyWideTruncated(params.name, VH_NAME_UNITS, space->Name());
  params.conditioned = flags.conditioned ? 1 : 0;
  params.option1 = flags.option1 ? 1 : 0;
  params.option2 = flags.option2 ? 1 : 0;
  params.option3 = 255;
  // The zone is set on the room itself below: through the record it would renumber the room.
  params.zoneHandle = 0;
  params.number = record->id;
  // Taking a number moves the zone's counter on: with intValue at 5 the room gets 5 and the next
  // taker 6. The zone is looked up whatever the category, so an unconditioned continuing space
  // also uses up a number. Without a zone the host's id stays.
  if (space->Extended())
    if (const std::shared_ptr<VhIfcZoneData> zone = zoneOf(zones, *record)) params.number = zone->intValue++;
  const OdDbObjectId layer = getLayerIdByName(
      OdString(flags.conditioned ? u"VhConditionedRoomsLayerName" : u"VhUnConditionedRoomsLayerName"), database);
  VhRoomObjPtr room = createRoomObj(&params, point, levelId, layer);
  if (flags.conditioned) room->setZoneId(zoneEntityId);
  room->setName(space->Guid());
  return modelSpace->appendOdDbEntity(room.get());
}

std::optional<gp_Pnt> roomPointOf(const VhIfcSpaceData& space) {
  if (!space.VhSpaceData() || space.FootPrints().empty()) return std::nullopt;
  gp_Pnt inside;
  if (!OCCUtilities::getPointInsideFace(space.FootPrints().front()->face, inside)) return std::nullopt;
  return inside;
}

void buildRooms(VhIfcDataReader& reader, OdSmartPtr<OdDbDatabase> database, const std::shared_ptr<VhIfcSpaceData>& space,
                const std::shared_ptr<VhIfcBuildingStoreyData>& storey) {
  buildRooms(reader, database, space, storey, roomPointOf(*space));
}

void buildRooms(VhIfcDataReader& reader, OdSmartPtr<OdDbDatabase> database, const std::shared_ptr<VhIfcSpaceData>& space,
                const std::shared_ptr<VhIfcBuildingStoreyData>& storey, const std::optional<gp_Pnt>& placed) {
  const std::shared_ptr<clsVhSpaceData> record = space->VhSpaceData();
  // Leaving here makes no room, reports nothing to the host and keeps the space's object id as it
  // was.
  if (!record || !placed) return;
  const gp_Pnt& inside = *placed;
  const OdGePoint2d point(inside.X(), inside.Y());
  std::shared_ptr<VhIfcZoneData> zone;
  if (conditionedCategory(record->type)) zone = zoneOf(reader.zones, *record);
  const OdDbObjectId zoneEntity = zone ? zone->objectId : OdDbObjectId();
  // Tested before the room is made, so that a storey without a level uses up no zone number.
  if (storey->objectId().isNull()) return;

  const OdDbObjectId roomId =
      createRoomFromSpace(database, reader.zones, space, point, storey->objectId(), zoneEntity);
  // The link is kept on both sides: createRoomFromSpace has set the zone on the room, and here the
  // room joins the zone's own list.
  if (!roomId.isNull() && !zoneEntity.isNull()) {
    VhZoneObjPtr zoneObject = openAs<VhZoneObj>(zoneEntity, OdDb::kForWrite);
    if (!zoneObject.isNull()) zoneObject->addRoom(roomId);
  }
  space->SetObjectId(roomId);

  HostRecord spaceRecord, zoneRecord;
  // The record is reported even when the room's id is null. Only a space continuing from below
  // gets the room's handle and number written in; for other spaces it goes out as vhGetEntityData
  // made it.
  spaceRecord.record = record->vhGetEntityData();
  if (space->Extended() && !roomId.isNull()) {
    VhRoomObjPtr room = openAs<VhRoomObj>(roomId);
    spaceRecord.record->handle = roomId.getHandle().value();
    // Read back from the room because its number may have come from the zone's counter and not
    // from the host's record.
    if (!room.isNull()) spacePayload(spaceRecord.record)->id = room->number();
  }
  if (zone) zoneRecord.record = zone->vhGetEntityData();
  reportSpaceEntity(reader.callbacks, spaceRecord, zoneRecord);
}

// Needs the rooms of both storeys built first, since spaces are linked through their object ids. A
// group is found by its member from the lower storey, which lets it grow upwards: the first pair
// of storeys makes a group of rooms A and B, and the next pair finds it through B and adds C.
void VhIfcDataReader::buildRoomGroups(OdSmartPtr<OdDbDatabase> database, SpaceList previousSpaces,
                                      SpaceList currentSpaces) {
  for (const std::shared_ptr<VhIfcSpaceData>& lower : previousSpaces) {
    const OdDbObjectId lowerRoom = lower->objectId();
    if (lowerRoom.isNull()) continue;
    for (const std::shared_ptr<VhIfcSpaceData>& upper : currentSpaces) {
      if (!upper->Extended() || upper->Id() != lower->Id()) continue;
      VhRoomGroupObjPtr group;
      for (const OdDbObjectId& id : roomGroupIds) {
        VhRoomGroupObjPtr candidate = openAs<VhRoomGroupObj>(id);
        if (candidate.isNull()) continue;
        const auto& members = candidate->members();
        if (std::find(members.begin(), members.end(), lowerRoom) == members.end()) continue;
        // Closed before the same object is opened for write, because an object still open for read
        // refuses that. The members reference must not be used after this.
        candidate.release();
        group = openAs<VhRoomGroupObj>(id, OdDb::kForWrite);
        break;
      }
      if (group.isNull()) {
        const std::shared_ptr<clsVhSpaceData> record = lower->VhSpaceData();
        group = createThroughClass<VhRoomGroupObj>();
        group->setDatabaseDefaults(database.get());
        group->setName(lower->Name());
        // Stays -1 for a space without a host record. A group takes its number from the same zone
        // counter as the rooms, so rooms and groups of one zone share a single sequence.
        std::int32_t number = record ? record->id : -1;
        const std::shared_ptr<VhIfcZoneData> zone = record ? zoneOf(zones, *record) : nullptr;
        if (zone) number = zone->intValue++;
        group->setNumber(number);
        // The group's second text carries the space's GlobalId: its host record's name.
        group->setSecondText(lower->Guid());
        group->addRoom(lowerRoom);
        OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        const OdDbObjectId groupId = modelSpace->appendOdDbEntity(group.get());
        // Remembered so that a further upper space with this id, or the next storey's call, finds
        // this group and does not make a second one.
        roomGroupIds.push_back(groupId);

        HostRecord spaceRecord, zoneRecord;
        if (record) {
          spaceRecord.record = record->vhGetEntityData();
          if (!groupId.isNull()) {
            spaceRecord.record->handle = groupId.getHandle().value();
            spacePayload(spaceRecord.record)->id = group->number();
          }
        }
        // The zone may have numbered the group whatever the category, but it is reported only for
        // a conditioned space, as in buildRooms.
        if (zone && record && conditionedCategory(record->type)) zoneRecord.record = zone->vhGetEntityData();
        if (spaceRecord.record) reportSpaceEntity(callbacks, spaceRecord, zoneRecord);
      }
      // Reached for found and new groups alike. An upper space without a room adds nothing, yet a
      // group just made for the lower room stays in the drawing.
      if (!upper->objectId().isNull()) group->addRoom(upper->objectId());
    }
  }
}
