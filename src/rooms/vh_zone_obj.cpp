/*
 * Keeps a zone's number, name and list of room ids, files them, and works out which room numbers
 * are taken or free. Numbers come from two walks, one over a zone's members and their groups and
 * one over the unconditioned rooms and groups of model space; each hands them to a visitor that
 * either collects them for smallestFreeNumber or stops at the first match. The zone's accessors
 * assert that it is open for reading or writing, so a caller opens it accordingly first, as
 * setRoomZone does with upgradeOpen.
 */
#include "rooms/vh_zone_obj.h"

#include <algorithm>

#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "engine/xml_text.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

ODRX_DEFINE_MEMBERS_EX(VhZoneObj, OdDbEntity, VhZoneObj::pseudoConstructor, kVhClassDwgVersion, kVhClassMaintVersion,
                       0, "VhZoneObj", "VHZONEOBJ", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhZoneObj);

namespace {

void writeText(std::ostream& out, const OdString& text) { out << text.toUtf8(); }

// Each non-erased object of model space, opened for read, in the space's order.
template <class Visit>
void forEachInModelSpace(const OdDbDatabase* db, Visit&& visit) {
  if (!db) return;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject();
    if (!object.isNull() && !object->isErased()) visit(it->objectId(), object);
  }
}

// The numbers of the member rooms other than excluded, each followed by the number of the
// member's room group (unless the group is excluded); ids that do not open are skipped, an
// object of another class raises.
template <class Visit>
void forEachMemberNumber(const std::vector<OdDbObjectId>& members, const OdDbObjectId& excluded, Visit&& visit) {
  for (const OdDbObjectId& id : members) {
    if (id == excluded || id.isNull()) continue;
    VhRoomObjPtr room = openAs<VhRoomObj>(id);
    if (room.isNull()) continue;
    // A visitor that returns true ends the walk. A group shared by several members is reported
    // once for each of them, which does no harm: smallestFreeNumber skips repeats and isNumberUsed
    // stops at a match.
    if (visit(room->number())) return;
    const OdDbObjectId groupId = getRoomGroupIdOfRoom(*room);
    if (groupId.isNull() || groupId == excluded) continue;
    if (VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(groupId); !group.isNull())
      if (visit(group->number())) return;
  }
}

}  // namespace

VhZoneObj::VhZoneObj() = default;

OdInt32 VhZoneObj::number() const { assertReadEnabled(); return number_; }
void VhZoneObj::setNumber(OdInt32 number) { assertWriteEnabled(); number_ = number; }
const OdString& VhZoneObj::name() const { assertReadEnabled(); return name_; }
void VhZoneObj::setName(const OdString& name) { assertWriteEnabled(); name_ = name; }
// The reference is to the live list, which addRoom and removeRoom change underneath the caller, so
// a loop over it must not call either of them on the same zone.
const std::vector<OdDbObjectId>& VhZoneObj::roomIds() const { assertReadEnabled(); return roomIds_; }

void VhZoneObj::addRoom(const OdDbObjectId& roomId) {
  assertWriteEnabled();
  if (!roomId.isNull() && std::find(roomIds_.begin(), roomIds_.end(), roomId) == roomIds_.end())
    roomIds_.push_back(roomId);
}

// Filling the gap with the last id saves shifting the others but changes the order: taking B out
// of A, B, C, D leaves A, D, C. The XML and the filed list follow that order.
bool VhZoneObj::removeRoom(const OdDbObjectId& roomId) {
  assertWriteEnabled();
  const auto it = std::find(roomIds_.begin(), roomIds_.end(), roomId);
  if (it == roomIds_.end()) return false;
  *it = roomIds_.back();
  roomIds_.pop_back();
  return true;
}

OdInt32 VhZoneObj::nextFreeNumber(const OdDbObjectId& excluded) const {
  assertReadEnabled();
  std::vector<OdInt32> numbers;
  forEachMemberNumber(roomIds_, excluded, [&](OdInt32 n) {
    numbers.push_back(n);
    return false;
  });
  return smallestFreeNumber(std::move(numbers));
}

bool VhZoneObj::isNumberUsed(OdInt32 number, const OdDbObjectId& excluded) const {
  assertReadEnabled();
  bool used = false;
  // Assigns and returns in one step: the walk ends at the first match, so a later number cannot
  // set used back to false.
  forEachMemberNumber(roomIds_, excluded, [&](OdInt32 n) { return used = (n == number); });
  return used;
}

void VhZoneObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  OdString text;
  writeText(out, OdString(u"<name>") + xmlEscaped(name_) + OdString(u"</name>"));
  text.format(u"<number>%d</number>", number_);
  writeText(out, text);
  writeText(out, OdString(u"<rooms>"));
  for (const OdDbObjectId& id : roomIds_)
    writeText(out, OdString(u"<room id=\"") + xmlEscaped(xmlIdText(id)) + OdString(u"\"/>"));
  writeText(out, OdString(u"</rooms>"));
}

OdResult VhZoneObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult base = OdDbEntity::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  const OdInt32 number = pFiler->rdInt32();
  OdString name = pFiler->rdString();
  const OdInt16 count = pFiler->rdInt16();
  // A negative count is refused before any of the zone's own members changes. Null ids are read,
  // to keep the filer in step, but dropped, so the list can end up shorter than the count.
  if (count < 0) return eInvalidInput;
  std::vector<OdDbObjectId> rooms;
  // Read back as they are written: hard pointers.
  for (OdInt16 i = 0; i < count; ++i)
    if (const OdDbObjectId id = pFiler->rdHardPointerId(); !id.isNull()) rooms.push_back(id);
  number_ = number;
  name_ = std::move(name);
  roomIds_ = std::move(rooms);
  return eOk;
}

void VhZoneObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  if (roomIds_.size() > static_cast<std::size_t>(INT16_MAX)) throw OdError(eOutOfRange);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt32(number_);
  pFiler->wrString(name_);
  pFiler->wrInt16(static_cast<OdInt16>(roomIds_.size()));
  for (const OdDbObjectId& id : roomIds_) pFiler->wrHardPointerId(id);
}

// --- drawing-wide

OdInt32 smallestFreeNumber(std::vector<OdInt32> numbers) {
  // Sorting lets a single pass find the first gap. For 4, 1, 2, 2 the sorted list is 1, 2, 2, 4:
  // candidate rises to 2 and then 3, the second 2 is below it and skipped, and 4 is above it, so 3
  // is returned. An empty list gives 1, and numbers below 1 are skipped.
  std::sort(numbers.begin(), numbers.end());
  OdInt32 candidate = 1;
  for (const OdInt32 n : numbers) {
    if (n < candidate) continue;
    if (n > candidate) break;
    ++candidate;
  }
  return candidate;
}

std::vector<OdDbObjectId> getZoneIds(const OdDbDatabase* db) {
  std::vector<OdDbObjectId> out;
  forEachInModelSpace(db, [&](const OdDbObjectId& id, const OdDbObjectPtr& object) {
    if (!VhZoneObj::cast(object.get()).isNull()) out.push_back(id);
  });
  return out;
}

// Changes only the zones' lists; the room's own zone id is not written here. A zoneId that matches
// no zone in model space works like a null one: the room leaves every zone and joins none.
void setRoomZone(const OdDbDatabase* db, const OdDbObjectId& roomId, const OdDbObjectId& zoneId) {
  if (roomId.isNull()) return;
  // The ids are gathered first, so the walk through model space is over and its objects are let go
  // before a zone is upgraded for writing.
  for (const OdDbObjectId& id : getZoneIds(db)) {
    VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(id);
    if (zone.isNull()) throw OdError(eNotThatKindOfClass);
    const std::vector<OdDbObjectId>& members = zone->roomIds();
    // Membership is settled before the list changes. Zones that need no change stay open for
    // reading only, so repeating the same call writes nothing.
    const bool member = std::find(members.begin(), members.end(), roomId) != members.end();
    if (id == zoneId && !member) {
      zone->upgradeOpen();
      zone->addRoom(roomId);
    } else if (id != zoneId && member) {
      zone->upgradeOpen();
      zone->removeRoom(roomId);
    }
  }
}

std::vector<OdDbObjectId> collectUnconditionedRoomIds(const OdDbDatabase* db) {
  std::vector<OdDbObjectId> out;
  forEachInModelSpace(db, [&](const OdDbObjectId& id, const OdDbObjectPtr& object) {
    if (VhRoomObjPtr room = VhRoomObj::cast(object.get()); !room.isNull() && !room->isConditioned()) out.push_back(id);
    if (VhRoomGroupObjPtr group = VhRoomGroupObj::cast(object.get()); !group.isNull() && !group->isConditioned())
      out.push_back(id);
  });
  return out;
}

namespace {

template <class Visit>
void forEachUnconditionedNumber(const OdDbDatabase* db, const OdDbObjectId& excluded, Visit&& visit) {
  for (const OdDbObjectId& id : collectUnconditionedRoomIds(db)) {
    if (id == excluded) continue;
    OdDbObjectPtr object = id.openObject();
    if (VhRoomObjPtr room = VhRoomObj::cast(object.get()); !room.isNull()) {
      if (visit(room->number())) return;
    } else if (VhRoomGroupObjPtr group = VhRoomGroupObj::cast(object.get()); !group.isNull()) {
      if (visit(group->number())) return;
    } else {
      // The ids collected above belong to rooms and groups only, so this is reached only when an
      // object no longer opens as either.
      throw OdError(eNotThatKindOfClass);
    }
  }
}

}  // namespace

OdInt32 nextFreeRoomNumber(const OdDbDatabase* db, const OdDbObjectId& excluded) {
  std::vector<OdInt32> numbers;
  forEachUnconditionedNumber(db, excluded, [&](OdInt32 n) {
    if (n > 0) numbers.push_back(n);
    return false;
  });
  return smallestFreeNumber(std::move(numbers));
}

bool isRoomNumberInUse(const OdDbDatabase* db, OdInt32 number, const OdDbObjectId& excluded) {
  bool used = false;
  forEachUnconditionedNumber(db, excluded, [&](OdInt32 n) { return used = (n == number); });
  return used;
}
