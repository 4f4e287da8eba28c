// The room records of one export unit: the host told of the unit, a record per room with its
// element chain in the fixed order, a group's records merged into the first one.
#include <cstdlib>
#include <ctime>
#include <exception>

#include "elements/structure_queries.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "engine/entity_data.h"
#include "engine/open_as.h"
#include "export/building_data_host.h"
#include "export/vh_building_data_exporter.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "shadows/vh_shadow_calculator_private.h"
#include "structures/vh_arch_settings.h"
#include "win/WinDebugOutput.h"

namespace {

// A null id becomes 0, so in the exported records a zero handle stands for no object, for instance
// the zone of a room whose zoneId is null.
std::uint64_t handleOf(const OdDbObjectId& id) { return id.isNull() ? 0 : static_cast<std::uint64_t>(id.getHandle()); }

// The cast is unchecked, so this may only be called on records made by newRoomRecord, whose
// payload is a RoomParams.
RoomParams& paramsOf(vhEntityData* record) { return *static_cast<RoomParams*>(record->payload); }

// The element chain's last record.
vhEntityData** chainTail(vhEntityData** head) {
  while (*head) head = &(*head)->next;
  // What comes back is the address of the null link itself. For an empty chain that is head, so a
  // caller can assign through the result without a special case for the first element.
  return head;
}

// Rethrowing inside a try block is how the type behind an exception_ptr is found. The pointer must
// not be null, which holds for extractRoom because it passes std::current_exception() from within
// its catch block.
OdString reasonOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const OdError& error) {
    return error.description();
  } catch (const std::exception& error) {
    return OdString(error.what());
  } catch (...) {
    return OdString(u"unknown error");
  }
}

void reportDroppedRoom(const OdDbObjectId& roomId, const OdString& reason) {
  OdString text;
  text.format(u"Building data: room %s left out: %s\n", roomId.getHandle().ascii(), reason);
  OutputDebugStringW(text.c_str());
}

// A new kind-7 record of the room (handles, the name cut to the record's field) with its payload
// filled; null when memory is short.
vhEntityData* newRoomRecord(const VhRoomObj& room) {
  // Zeroed memory matters here: whatever is not filled below starts at 0, the next link ends the
  // chain, and nested stays null until extractRoom hangs the elements on it.
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* params = static_cast<RoomParams*>(std::calloc(1, sizeof(RoomParams)));
  // Both allocations are tested together. Since free accepts null, the one that succeeded is
  // released whichever of the two failed.
  if (!record || !params) {
    std::free(record);
    std::free(params);
    return nullptr;
  }
  record->handle = handleOf(room.objectId());
  record->secondHandle = handleOf(room.levelId());
  room.getRoomName().copyTo(record->name, VH_ENTITY_NAME_UNITS);
  record->kind = VH_KIND_ROOM_PARAMS;
  record->payload = params;
  // The caches must be marked before the record is filled, so that the figures are computed
  // afresh. extractFloors later reads grossArea and netArea from the room and counts on this
  // refresh.
  room.markCachesOutOfDate();
  fillRoomDataRecord(params, &room);
  return record;
}

// Without an arch settings object the method number falls back to 1.
int slopeWidthMethodOf(const OdDbDatabase* db) {
  const OdSmartPtr<VhArchSettings> settings = openArchSettings(elementHostOf(db));
  return settings.get() ? settings->roofSlopeWidthMethod() : 1;
}

}  // namespace

VhBuildingDataExporter::VhBuildingDataExporter(VhBuildingDataHost& host, const OdDbObjectId& unitId, bool fullExport,
                                               bool grossFaces, bool shadowData)
    : host_(host),
      db_(host.exportDatabase()),
      unitId_(unitId),
      fullExport_(fullExport),
      grossFaces_(grossFaces),
      shadowData_(shadowData) {
  // This is set in the body because daylightEnabled reads db_, which has to be initialised first.
  // A short export never walks the walls and so has no daylight sums to report, whatever the
  // option says.
  daylight_ = fullExport_ && daylightEnabled();
}

VhBuildingDataExporter::~VhBuildingDataExporter() { elements_.clear(); }

// Returns null when the unit does not open, is neither a room nor a room group, or no room in it
// yields a record. Otherwise the caller receives one record, and for a group its payload carries
// the merged figures and element chain of the members.
vhEntityData* VhBuildingDataExporter::extractRoomGroup() {
  const OdDbObjectPtr unit = unitId_.openObject();
  if (unit.isNull()) return nullptr;
  // This wrapper lives only until the method returns, while the notice_ it points to is a member
  // of the exporter. The notice is reset and filled in place, so the pointer taken here shows the
  // final values when the host is notified.
  vhUnitNoticeRecord noticeRecord{};
  noticeRecord.one = 1;
  noticeRecord.notice = &notice_;
  notice_ = vhUnitNotice{};
  vhEntityData* first = nullptr;
  if (const VhRoomObjPtr room = VhRoomObj::cast(unit.get()); !room.isNull()) {
    notice_.unitHandle = handleOf(room->objectId());
    notice_.zoneHandle = handleOf(room->zoneId());
    notice_.conditioned = room->isConditioned() ? 1 : 0;
    notice_.option1 = room->isSolarGreenhouse() ? 1 : 0;
    // The host is notified before any extraction, so it also hears of a unit that ends up without
    // a record.
    host_.notifyExportUnit(&noticeRecord);
    readDaylightInputs();
    first = extractRoom(room.get());
  } else if (const VhRoomGroupObjPtr group = VhRoomGroupObj::cast(unit.get()); !group.isNull()) {
    notice_.unitHandle = handleOf(group->objectId());
    notice_.zoneHandle = handleOf(group->getZoneId());
    notice_.conditioned = group->isConditioned() ? 1 : 0;
    notice_.option1 = group->getOptionFlag1() ? 1 : 0;
    host_.notifyExportUnit(&noticeRecord);
    readDaylightInputs();
    for (const OdDbObjectId& memberId : group->members()) {
      // A member that does not open gives a null pointer, which extractRoom answers with null, and
      // the loop goes on with the next member.
      const VhRoomObjPtr member = openAsOrNull<VhRoomObj>(memberId);
      vhEntityData* record = extractRoom(member.get());
      if (!record) continue;
      // The first member that survives extraction becomes the group's record, which need not be
      // the first in the list. The group's identity is written over it, while fields not set here
      // keep that member's values.
      if (!first) {
        first = record;
        first->handle = handleOf(group->objectId());
        first->secondHandle = handleOf(group->getLevelId());
        RoomParams& p = paramsOf(first);
        // Clearing the whole field first keeps the tail of a longer room name from showing behind
        // a shorter group name.
        std::fill(std::begin(p.name), std::end(p.name), u'\0');
        group->name().copyTo(p.name, VH_NAME_UNITS);
        p.zoneHandle = handleOf(group->getZoneId());
        p.number = group->number();
        p.option3 = group->isConditioned() ? group->calcCode() : 0;
        continue;
      }
      RoomParams& into = paramsOf(first);
      RoomParams& from = paramsOf(record);
      into.netArea += from.netArea;
      into.grossArea += from.grossArea;
      into.netVolume += from.netVolume;
      into.grossVolume += from.grossVolume;
      *chainTail(&into.nested) = from.nested;
      // The chain now belongs to the first record. The link must be cut before the emptied record
      // is freed, or the elements just moved could be freed with it.
      from.nested = nullptr;
      freeEntityData(record);
    }
  } else {
    return nullptr;
  }
  if (first) {
    RoomParams& p = paramsOf(first);
    // The height is derived after merging because heights cannot be added. Members with net
    // volumes 50 and 35 on net areas 20 and 10 give 85 / 30, about 2.83. With no net area the
    // height from the room record stays.
    if (p.netArea != 0.0) p.height = p.netVolume / p.netArea;
    // The daylight summary describes the whole unit: its sums ran on over every member room.
    if (daylight_) {
      if (reflectance_.counted > 0.0) p.meanReflectance = reflectance_.reflectance / reflectance_.counted;
      p.innerArea = reflectance_.total;
      p.daylightFactor = camRoomMeanFLD();
      p.exportTime = static_cast<std::int64_t>(std::time(nullptr));
    }
  }
  return first;
}

// Builds one room's record and, in a full export, collects its elements in elements_ before
// hanging them on the payload. A failure undoes the list and the daylight sums and yields null, so
// one room cannot stop its group.
vhEntityData* VhBuildingDataExporter::extractRoom(const VhRoomObj* room) {
  if (!room) return nullptr;
  vhEntityData* record = newRoomRecord(*room);
  if (!record) return nullptr;
  if (!fullExport_) return record;
  // The extract methods read room_, manager_, roomNode_ and levelElevation_ as shared state,
  // mostly without a null test, so all four must be set before the first of them runs.
  room_ = room;
  elements_.detach();
  // A room left out takes its lit zones out of the unit's daylight again.
  const std::size_t litBefore = daylightRecords_.size();
  const ReflectanceSums sumsBefore = reflectance_;
  try {
    manager_ = getLevelObjManager(db_, room->levelId());
    if (!manager_) throw OdError(eInvalidInput, OdString(u"Invalid Room"));
    roomNode_ = manager_->getRoomNode(room->objectId());
    if (!roomNode_) throw OdError(eInvalidInput, OdString(u"Invalid VhRoomNode reference"));
    const int method = slopeWidthMethodOf(db_);
    const VhLevelObjPtr level = openAsOrNull<VhLevelObj>(room->levelId());
    levelElevation_ = level.isNull() ? 0.0 : level->elevation();

    std::vector<WallFaceEntry> grossWalls, netWalls;
    std::vector<EntityFaceSets> grossTops, netTops;
    std::vector<ObstructionFaceEntry> grossObstructions, netObstructions;
    // Gross faces are built only on request. The net ones are always needed, for the obstructions,
    // the netArea fields and the reflectance sums.
    if (grossFaces_) manager_->buildRoomEnvelopeFaces(room->objectId(), true, method, grossWalls, grossTops,
                                                      grossObstructions);
    manager_->buildRoomEnvelopeFaces(room->objectId(), false, method, netWalls, netTops, netObstructions);

    // Walls and obstructions must come before floors and ceilings. They add junction lengths to
    // bridgeLengths_, and the slab records read them when they are made, so a later addition would
    // be missing from those records.
    extractWalls(grossFaces_ ? grossWalls : netWalls, netWalls);
    for (const ObstructionFaceEntry& entry : netObstructions) {
      const OdDbObjectPtr object = entry.obstructionId.openObject();
      if (object.isNull()) continue;
      const VhObstructionObjPtr obstruction = object;  // another class raises the wrong-class error
      const VhAdvancedObstructionObjPtr advanced = VhAdvancedObstructionObj::cast(object.get());
      if (advanced.isNull() || advanced->structureNumber() <= 0) continue;
      if (!counts(advanced->structureNumber(), advanced->structureKind())) continue;
      extractAdvancedObstruction(entry, *advanced);
    }
    extractFloors(grossFaces_);
    extractCeilingsAndRoofs(grossFaces_ ? grossTops : netTops, netTops);
    if (daylight_ && room->isConditioned()) sumRoomReflectance(netWalls, netTops, netObstructions);
  } catch (...) {
    // The room is left out, the other rooms of the unit still count; the host hears nothing of
    // it, the debugger output has the room and the reason.
    reportDroppedRoom(room->objectId(), reasonOf(std::current_exception()));
    daylightRecords_.resize(litBefore);
    reflectance_ = sumsBefore;
    // The payload's nested link is still null here, because the list is released to it only after
    // the try block. List and record are therefore disposed of separately.
    elements_.clear();
    freeEntityData(record);
    return nullptr;
  }
  paramsOf(record).nested = elements_.release();
  return record;
}

// The block is written over the record from externalSource onwards, so the fields there must keep
// the order and size of ShadowExportBlock. Changing either type alone would spill values into the
// wrong fields.
void VhBuildingDataExporter::fillShadowBlock(ElementRecord& record, const OdDbObjectId& elementId,
                                             const OdDbObjectId& levelId, std::int32_t subId) {
  if (!shadowData_) return;
  host_.exportShadowCalculator().store().readShadowDataForExport(
      handleOf(elementId), handleOf(levelId), subId, reinterpret_cast<ShadowExportBlock*>(&record.externalSource));
}

// Without a current room the structure is judged as if for an unconditioned one.
bool VhBuildingDataExporter::counts(int number, int kind) const {
  return structureCountsForSide(db_, number, kind, room_ && room_->isConditioned(), true, unitId_);
}

bool VhBuildingDataExporter::daylightEnabled() const {
  const VhElementHost* host = elementHostOf(db_);
  return host && host->options().exportFlag17 != 0;
}

bool VhBuildingDataExporter::netAreasEnabled() const {
  const VhElementHost* host = elementHostOf(db_);
  return host && host->options().exportFlag19 != 0;
}
