/*
 * Keeps rooms stacked on different storeys together as one database entity and answers which group
 * a room belongs to. Of its rooms a group stores the ids, sorted highest level first when a room
 * is added or an end room leaves; the neighbour look-ups and the answers taken from the first
 * member depend on that order. A room's group is found from the groups' lists, by walking model
 * space or, inside a RoomGroupReadPass, through a per-database index shared under one mutex.
 * Changes of a member list drop that index, and a database reactor marks it stale as well.
 */
#include "rooms/vh_room_group_obj.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/xml_text.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbObjectClass.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxObjectImpl.h"
#include "rooms/object_change_reactor.h"
#include "rooms/room_tolerances.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

ODRX_DEFINE_MEMBERS_EX(VhRoomGroupObj, OdDbEntity, VhRoomGroupObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0, "VhRoomGroupObj", "VHROOMGROUPOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoomGroupObj);

namespace {

void writeText(std::ostream& out, const OdString& text) { out << text.toUtf8(); }

OdString idText(const OdDbObjectId& id) { return xmlEscaped(xmlIdText(id)); }

using GroupIndex = std::unordered_map<OdDbObjectId, OdDbObjectId>;

// Hears a database's changes of room groups for its kept index: a group appended, unappended,
// reappended, opened for modify, modified or erased (undo and redo and file reads included) makes
// the index stale; the database's goodbye forgets it, so that another database made at the same
// address never sees it.
class GroupIndexReactor : public ObjectChangeReactor {
public:
  void goodbye(const OdDbDatabase* db) override;

  // Moves at every change of a group; an index built at another value is stale.
  unsigned generation() const { return generation_.load(std::memory_order_acquire); }
  // Takes no lock, so a notification that arrives while the index is being built under
  // g_groupPassLock does not wait for it.
  void stale() { generation_.fetch_add(1, std::memory_order_acq_rel); }

private:
  // Filters by class, derived classes included, so that edits of other objects leave the index
  // valid.
  void changed(const OdDbObject* object) override {
    if (object && object->isA()->isDerivedFrom(VhRoomGroupObj::desc())) stale();
  }
  // Compared with builtAt for inequality, not for order, so a wrap from the unsigned maximum to 0
  // still reads as a change.
  std::atomic<unsigned> generation_{0};
};

// The read passes over room groups: per database the depth of its open passes and, once asked
// for, the index of the first group listing each room. An index built on the host's thread (the
// database in single-threaded mode) stays after the passes end, under a reactor on the database,
// and the next pass takes it again unless a group changed since (or dropRoomGroupIndex was
// called). One built while tasks run (the database in a multi-threaded mode, when no reactor may
// be added) goes with its last pass, unless the reactor is already there.
struct GroupPassState {
  // Can be 0 while the entry lives on: a state with a reactor is kept for the next pass.
  int depth = 0;
  // Shared and const: a look-up holds its own reference after the lock is released, even when the
  // index is reset meanwhile.
  std::shared_ptr<const GroupIndex> index;
  unsigned builtAt = 0;  // the reactor's generation when the index was built
  OdSmartPtr<GroupIndexReactor> reactor;
};
// Guards the map and the states in it. It is not recursive, so code holding it must not call
// dropRoomGroupIndex or open or close a pass.
std::mutex g_groupPassLock;
// Never destroyed: a database that outlives the program's statics still says goodbye to it.
std::unordered_map<const OdDbDatabase*, GroupPassState>& g_groupPasses =
    *new std::unordered_map<const OdDbDatabase*, GroupPassState>();
// Open passes over all databases: without any, a look-up takes no lock.
std::atomic<int> g_openGroupPasses{0};

void GroupIndexReactor::goodbye(const OdDbDatabase* db) {
  const OdSmartPtr<GroupIndexReactor> self(this);  // the last reference may go below
  stale();
  {
    const std::lock_guard<std::mutex> lock(g_groupPassLock);
    // The state goes only if it holds this very reactor. The inner block releases the lock before
    // removeReactor is called.
    if (const auto it = g_groupPasses.find(db); it != g_groupPasses.end() && it->second.reactor.get() == this)
      g_groupPasses.erase(it);
  }
  const_cast<OdDbDatabase*>(db)->removeReactor(this);
}

// Gives the index for an open pass, building it on demand, or null to make the caller walk the
// groups. The lock is held through the build, so tasks asking at the same time wait and then share
// one result.
std::shared_ptr<const GroupIndex> groupIndexOf(const OdDbDatabase* db) {
  if (g_openGroupPasses.load(std::memory_order_acquire) == 0) return nullptr;
  const std::lock_guard<std::mutex> lock(g_groupPassLock);
  const auto it = g_groupPasses.find(db);
  // An index kept after its last pass is not served between passes.
  if (it == g_groupPasses.end() || it->second.depth == 0) return nullptr;
  GroupPassState& state = it->second;
  // With builtAt 4, one group change moves the generation to 5 and the index is thrown away here.
  // Without a reactor there is nothing to compare, and the index stays until dropRoomGroupIndex or
  // the end of the last pass.
  if (state.index && state.reactor && state.builtAt != state.reactor->generation()) state.index.reset();
  if (!state.index) {
    // The reactor first, so that a change made while the index is built makes it stale.
    if (!state.reactor && db->multiThreadedMode() == OdDb::kSTMode) {
      OdSmartPtr<GroupIndexReactor> reactor = OdRxObjectImpl<GroupIndexReactor>::createObject();
      const_cast<OdDbDatabase*>(db)->addReactor(reactor.get());
      state.reactor = reactor;
    }
    // Read before the groups are walked: a change during the walk moves the generation past this
    // value and the next look-up rebuilds. Reading it afterwards would hide that change.
    state.builtAt = state.reactor ? state.reactor->generation() : 0;
    auto made = std::make_shared<GroupIndex>();
    for (const OdDbObjectId& id : getRoomGroupIds(db)) {
      VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(id);
      if (group.isNull()) continue;
      // try_emplace keeps the first entry, so a room listed by two groups maps to the earlier one
      // in model space, the same answer walkGroupsFor gives.
      for (const OdDbObjectId& member : group->members()) made->try_emplace(member, id);
    }
    state.index = std::move(made);
  }
  return state.index;
}

OdDbObjectId walkGroupsFor(const OdDbDatabase* db, const OdDbObjectId& roomId) {
  for (const OdDbObjectId& id : getRoomGroupIds(db)) {
    VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(id);
    if (group.isNull()) continue;
    const std::vector<OdDbObjectId>& members = group->members();
    if (std::find(members.begin(), members.end(), roomId) != members.end()) return id;
  }
  return OdDbObjectId();
}

// A member that gives no room is passed over, so one lost room does not stop a group from
// dissolving.
void unlockMember(const OdDbObjectId& id) {
  if (VhRoomObjPtr room = openRoomOrNull(id, OdDb::kForWrite); !room.isNull()) room->unlockParts();
}

VhLevelObjPtr levelOfRoom(const VhRoomObj& room) {
  const OdDbObjectId levelId = room.levelId();
  return openAsOrNull<VhLevelObj>(levelId);
}

// The sort key of a room: rooms whose level opens (erased or not) first, the higher level first,
// then the handle.
struct ElevationKey {
  // The defaults describe a room without a level: equal elevations of 0 leave the handle to decide
  // among such rooms.
  bool noLevel = true;
  double elevation = 0.0;
  OdUInt64 handle = 0;
  bool operator<(const ElevationKey& o) const {
    // false sorts before true, so rooms with a level lead. The elevations are swapped between the
    // sides to reverse their order: for 6.0 against 3.0 the tuples hold 3.0 and 6.0, and the room
    // at 6.0 goes first. The handle is not swapped and breaks ties upwards.
    return std::tie(noLevel, o.elevation, handle) < std::tie(o.noLevel, elevation, o.handle);
  }
};

ElevationKey elevationKeyOf(const OdDbObjectId& id) {
  ElevationKey key;
  key.handle = id.isNull() ? 0 : static_cast<OdUInt64>(id.getHandle());
  // A room erased (the Delete key) or on a storey being deleted is erased before it leaves its
  // group: its storey's elevation still places it among the others (a middle member's leaving
  // dissolves the group).
  if (VhRoomObjPtr room = openAsOrNull<VhRoomObj>(id, OdDb::kForRead, true); !room.isNull())
    if (VhLevelObjPtr level = openAsOrNull<VhLevelObj>(room->levelId(), OdDb::kForRead, true); !level.isNull()) {
      key.noLevel = false;
      key.elevation = level->elevation();
    }
  return key;
}

template <class Sum>
double sumOverMembers(const std::vector<OdDbObjectId>& members, Sum&& sum) {
  // Members that do not open add nothing, so an empty group gives 0.
  double total = 0.0;
  for (const OdDbObjectId& id : members)
    if (VhRoomObjPtr room = openRoomOrNull(id); !room.isNull()) total += sum(*room);
  return total;
}

}  // namespace

VhRoomGroupObj::VhRoomGroupObj() = default;

const OdString& VhRoomGroupObj::name() const { assertReadEnabled(); return name_; }
void VhRoomGroupObj::setName(const OdString& name) { assertWriteEnabled(); name_ = name; }
OdInt32 VhRoomGroupObj::number() const { assertReadEnabled(); return number_; }
void VhRoomGroupObj::setNumber(OdInt32 number) {
  assertWriteEnabled();
  number_ = number;
  recordGraphicsModified();
}
const OdString& VhRoomGroupObj::secondText() const { assertReadEnabled(); return secondText_; }
void VhRoomGroupObj::setSecondText(const OdString& text) { assertWriteEnabled(); secondText_ = text; }
double VhRoomGroupObj::firstPower() const { assertReadEnabled(); return firstPower_; }
double VhRoomGroupObj::secondPower() const { assertReadEnabled(); return secondPower_; }
void VhRoomGroupObj::setPowers(double first, double second) {
  assertWriteEnabled();
  // Each value is checked by itself: setPowers(NaN, 2.5) keeps the old first power and stores 2.5
  // as the second.
  if (std::isfinite(first)) firstPower_ = first;
  if (std::isfinite(second)) secondPower_ = second;
  recordGraphicsModified();
}
OdUInt8 VhRoomGroupObj::calcCode() const { assertReadEnabled(); return calcCode_; }
void VhRoomGroupObj::setCalcCode(OdUInt8 code) {
  assertWriteEnabled();
  calcCode_ = code;
  recordGraphicsModified();
}
const std::vector<OdDbObjectId>& VhRoomGroupObj::members() const { assertReadEnabled(); return members_; }

// --- the first member's

VhRoomObjPtr VhRoomGroupObj::firstMember() const {
  assertReadEnabled();
  // The front is the highest room as of the last sort, so adding a higher room or removing the
  // first one can change the zone and flags the group reports.
  return members_.empty() ? VhRoomObjPtr() : openRoomOrNull(members_.front());
}

OdDbObjectId VhRoomGroupObj::getZoneId() const {
  VhRoomObjPtr first = firstMember();
  return first.isNull() ? OdDbObjectId() : first->zoneId();
}

bool VhRoomGroupObj::isConditioned() const {
  VhRoomObjPtr first = firstMember();
  return !first.isNull() && first->isConditioned();
}

bool VhRoomGroupObj::getOptionFlag1() const {
  VhRoomObjPtr first = firstMember();
  // Read from the first member's solar greenhouse flag; the group has no such flag of its own.
  return !first.isNull() && first->isSolarGreenhouse();
}

bool VhRoomGroupObj::excludedFromChecks() const {
  VhRoomObjPtr first = firstMember();
  return !first.isNull() && first->isExcludedFromChecks();
}

OdInt32 VhRoomGroupObj::getZoneNumber() const {
  assertReadEnabled();
  const OdDbObjectId zoneId = getZoneId();
  VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(zoneId);
  return zone.isNull() ? 0 : zone->number();
}

OdDbObjectId VhRoomGroupObj::getLevelId() const {
  assertReadEnabled();
  OdDbObjectId lowest;
  double lowestElevation = 0.0;
  for (const OdDbObjectId& id : members_) {
    VhRoomObjPtr room = openRoomOrNull(id);
    if (room.isNull()) continue;
    VhLevelObjPtr level = levelOfRoom(*room);
    if (level.isNull()) continue;
    // Elevations are compared here instead of taking the last member, so a level moved since the
    // last sort still counts correctly. The null test lets the first level in whatever its
    // elevation, and on a tie the earlier member stays.
    if (lowest.isNull() || level->elevation() < lowestElevation) {
      lowest = room->levelId();
      lowestElevation = level->elevation();
    }
  }
  return lowest;
}

double VhRoomGroupObj::getNetArea() const {
  assertReadEnabled();
  return sumOverMembers(members_, [](const VhRoomObj& r) { return r.netArea(); });
}
double VhRoomGroupObj::getGrossArea() const {
  assertReadEnabled();
  return sumOverMembers(members_, [](const VhRoomObj& r) { return r.grossArea(); });
}
double VhRoomGroupObj::getNetVolume() const {
  assertReadEnabled();
  return sumOverMembers(members_, [](const VhRoomObj& r) { return r.netVolume(); });
}
double VhRoomGroupObj::getGrossVolume() const {
  assertReadEnabled();
  return sumOverMembers(members_, [](const VhRoomObj& r) { return r.grossVolume(); });
}

void VhRoomGroupObj::getNeighbours(const OdDbObjectId& roomId, OdDbObjectId& previous, OdDbObjectId& next) const {
  assertReadEnabled();
  // Cleared first, so that a room that is no member leaves no old ids in the results. For members
  // A, B, C, asking for B gives A and C, and asking for A gives null and B.
  previous = next = OdDbObjectId();
  const auto it = std::find(members_.begin(), members_.end(), roomId);
  if (roomId.isNull() || it == members_.end()) return;
  if (it != members_.begin()) previous = *(it - 1);
  if (it + 1 != members_.end()) next = *(it + 1);
}

int VhRoomGroupObj::countAfter(const OdDbObjectId& roomId) const {
  assertReadEnabled();
  const auto it = std::find(members_.begin(), members_.end(), roomId);
  if (it == members_.end()) return -1;
  // Of three members the first has 2 after it and the last 0, which leaves -1 free to mean no
  // member.
  return static_cast<int>(members_.end() - it - 1);
}

// --- modifiers

void VhRoomGroupObj::setMembersOptionFlag2(bool excluded) {
  // The flag lives on the rooms, and excludedFromChecks reads it back from the first member.
  assertWriteEnabled();
  for (const OdDbObjectId& id : members_)
    if (VhRoomObjPtr room = openRoomOrNull(id, OdDb::kForWrite); !room.isNull()) {
      room->setExcludedFromChecks(excluded);
      room->recordGraphicsModified();
    }
  recordGraphicsModified();
}

void VhRoomGroupObj::addRoom(const OdDbObjectId& roomId) {
  assertWriteEnabled();
  if (roomId.isNull() || std::find(members_.begin(), members_.end(), roomId) != members_.end()) return;
  openRoomOrNull(roomId);  // another class raises before anything changes
  dropRoomGroupIndex(database());
  if (const OdDbDatabase* db = roomId.database()) {
    const OdDbObjectId other = findRoomGroupOfRoom(db, roomId);
    if (!other.isNull() && other != objectId()) {
      VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(other, OdDb::kForWrite);
      if (group.isNull()) throw OdError(eNotThatKindOfClass);
      // The room itself is held back because it is pushed once below, whether or not it had a
      // group. With A, B here and C, D there, adding C gives A, B, D, C before the sort.
      for (const OdDbObjectId& id : group->members_)
        if (id != roomId && std::find(members_.begin(), members_.end(), id) == members_.end()) members_.push_back(id);
      // Emptied and erased directly, not through dissolve, which would unlock the parts of rooms
      // that stay linked.
      group->members_.clear();
      group->erase();
    }
  }
  members_.push_back(roomId);
  sortRoomsByElevation(members_);
}

void VhRoomGroupObj::removeRoom(const OdDbObjectId& roomId) {
  assertWriteEnabled();
  if (std::find(members_.begin(), members_.end(), roomId) == members_.end()) return;
  dropRoomGroupIndex(database());
  // Taking a room from two would leave a single one, which is no group, so both are unlocked and
  // the group goes.
  if (members_.size() < 3) {
    dissolve();
    return;
  }
  // The ends are judged on a fresh order: a level's elevation may have changed since the last
  // sort, and a middle room could then pass for an end one.
  sortRoomsByElevation(members_);
  if (members_.front() == roomId) {
    members_.erase(members_.begin());
  } else if (members_.back() == roomId) {
    members_.pop_back();
  } else {
    // With A, B, C at 6.0, 3.0 and 0.0, taking out B would leave A and C with no storey joining
    // them.
    dissolve();
    return;
  }
  unlockMember(roomId);
  recordGraphicsModified();
}

void VhRoomGroupObj::dissolve() {
  assertWriteEnabled();
  dropRoomGroupIndex(database());
  // Moved out first, so the group is already empty while the rooms are opened and changed; the
  // clear gives the moved-from vector a definite state.
  const std::vector<OdDbObjectId> members = std::move(members_);
  members_.clear();
  for (const OdDbObjectId& id : members) unlockMember(id);
  // A group that is not in a database has nothing to erase, and one already erased is not erased
  // twice.
  if (isPersistent() && !isErased()) erase();
}

void VhRoomGroupObj::setGroupData(const vhRoomGroupData* data) {
  if (!data) return;
  assertWriteEnabled();
  // The member and its record are found first, so that a bad record changes nothing.
  const vhRoomData* memberData = nullptr;
  VhRoomObjPtr member;
  if (data->selectedRoomHandle != 0) {
    std::unordered_set<const vhEntityData*> seen;
    for (const vhEntityData* r = data->rooms; r; r = r->next) {
      // The set catches a record met twice and the limit ends an overlong chain. The walk goes on
      // after a match, so a loop behind the wanted record is caught too.
      if (!seen.insert(r).second || seen.size() > kMaxHostChainRecords) throw OdError(eInvalidInput);
      if (!memberData && r->handle == data->selectedRoomHandle && r->kind == VH_KIND_ROOM && r->payload)
        memberData = static_cast<const vhRoomData*>(r->payload);
    }
    OdDbDatabase* db = database();
    const OdDbObjectId id = db ? db->getOdDbObjectId(OdDbHandle(data->selectedRoomHandle)) : OdDbObjectId();
    if (id.isNull()) raiseHostError("strVhCadErrNoEntityFound");
    member = openAs<VhRoomObj>(id, OdDb::kForWrite);
    if (member.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  }
  name_ = OdString::fromBounded(data->params.name, VH_NAME_UNITS - 1);
  setNumber(data->params.number);
  // Runs before the selected room's own record is applied, so whatever that record sets on the
  // room comes last.
  setMembersOptionFlag2(data->params.option2 != 0);
  setCalcCode(data->params.option3);
  // A room whose record is not in the chain gets no record data, while the group's values above
  // still apply.
  if (!member.isNull() && memberData) member->setRoomData(memberData);
  recordGraphicsModified();
}

void VhRoomGroupObj::setFromHostRecord(const vhEntityData* record) {
  // The kind check is what makes the cast of the payload below valid; a record of another kind is
  // ignored without an error.
  if (!record || !record->payload || record->kind != VH_KIND_ROOM_GROUP) return;
  setGroupData(static_cast<const vhRoomGroupData*>(record->payload));
}

// Writes sibling elements with no element around them. The rooms go out in stored order, and a
// member is listed even if it no longer opens.
void VhRoomGroupObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  OdString text;
  writeText(out, OdString(u"<level id=\"") + idText(getLevelId()) + OdString(u"\"/>"));
  writeText(out, OdString(u"<name>") + xmlEscaped(name_) + OdString(u"</name>"));
  text.format(u"<number>%d</number>", number_);
  writeText(out, text);
  writeText(out, OdString(isConditioned() ? u"<climatized>si</climatized>" : u"<climatized>no</climatized>"));
  text.format(u"<zone id=\"%s\" number=\"%d\"/>", idText(getZoneId()).c_str(), getZoneNumber());
  writeText(out, text);
  writeText(out, OdString(u"<rooms>"));
  for (const OdDbObjectId& id : members_) writeText(out, OdString(u"<room id=\"") + idText(id) + OdString(u"\"/>"));
  writeText(out, OdString(u"</rooms>"));
}

OdResult VhRoomGroupObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult base = OdDbEntity::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // A newer layout cannot be read here; this result asks the database to keep the object as a
  // proxy.
  if (version > kFilingVersion) return eMakeMeProxy;
  // Name, number and members go into locals first, so a negative count returns with these fields
  // as they were. The reads must follow dwgOutFields item by item, because the filer stores no
  // field names.
  OdString name = pFiler->rdString();
  const OdInt32 number = pFiler->rdInt32();
  const OdInt16 count = pFiler->rdInt16();
  if (count < 0) return eInvalidInput;
  std::vector<OdDbObjectId> members;
  for (OdInt16 i = 0; i < count; ++i) members.push_back(pFiler->rdSoftPointerId());
  name_ = std::move(name);
  number_ = number;
  members_ = std::move(members);
  dropRoomGroupIndex(database());
  // Version 1 data ends after the members, so the later fields keep what the object holds: for a
  // new group "-", 0 and kCalcCodeUnset.
  if (version >= 2) secondText_ = pFiler->rdString();
  if (version >= 3) {
    firstPower_ = pFiler->rdDouble();
    secondPower_ = pFiler->rdDouble();
    calcCode_ = static_cast<OdUInt8>(pFiler->rdInt8());
  }
  return eOk;
}

void VhRoomGroupObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  // The count is filed as a signed 16-bit number: 32768 members would read back as -32768 and be
  // refused by dwgInFields.
  if (members_.size() > static_cast<std::size_t>(INT16_MAX)) throw OdError(eOutOfRange);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrString(name_);
  pFiler->wrInt32(number_);
  pFiler->wrInt16(static_cast<OdInt16>(members_.size()));
  for (const OdDbObjectId& id : members_) pFiler->wrSoftPointerId(id);
  pFiler->wrString(secondText_);
  pFiler->wrDouble(firstPower_);
  pFiler->wrDouble(secondPower_);
  // kCalcCodeUnset, 255, goes out as -1, and the cast in dwgInFields turns it back into 255.
  pFiler->wrInt8(static_cast<OdInt8>(calcCode_));
}

// --- look-ups

std::vector<OdDbObjectId> getRoomGroupIds(const OdDbDatabase* db) {
  std::vector<OdDbObjectId> out;
  if (!db) return out;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return out;
  // Asked for every room while the level tasks run, by every task at once: the classes are read
  // off the ids, so no task opens (and locks) the other storeys' objects.
  const OdRxClass* groupClass = VhRoomGroupObj::desc();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    const OdDbObjectId id = it->objectId();
    const OdRxClass* objectClass = odDbObjectClassOf(id);
    if (!id.isErased() && objectClass && objectClass->isDerivedFrom(groupClass)) out.push_back(id);
  }
  return out;
}

OdDbObjectId findRoomGroupOfRoom(const OdDbDatabase* db, const OdDbObjectId& roomId) {
  if (roomId.isNull()) return OdDbObjectId();
  if (const auto index = groupIndexOf(db)) {
    const auto it = index->find(roomId);
    // A miss is final, so a room without a group costs one look-up and no walk.
    if (it == index->end()) return OdDbObjectId();
    // A group erased since the index was built no longer counts: the walk decides.
    if (!it->second.isErased()) return it->second;
  }
  return walkGroupsFor(db, roomId);
}

void removeRoomFromItsGroup(const OdDbDatabase* db, const OdDbObjectId& roomId) {
  const OdDbObjectId groupId = findRoomGroupOfRoom(db, roomId);
  if (groupId.isNull()) return;
  VhRoomGroupObjPtr group = openAsOrNull<VhRoomGroupObj>(groupId, OdDb::kForWrite);
  if (group.isNull()) throw OdError(eNotThatKindOfClass);
  group->removeRoom(roomId);
}

RoomGroupReadPass::RoomGroupReadPass(const OdDbDatabase* db) : db_(db) {
  if (!db_) return;
  const std::lock_guard<std::mutex> lock(g_groupPassLock);
  // Makes the state at the first pass and finds it again for nested ones; the index waits for the
  // first look-up.
  ++g_groupPasses[db_].depth;
  g_openGroupPasses.fetch_add(1, std::memory_order_release);
}

RoomGroupReadPass::~RoomGroupReadPass() {
  if (!db_) return;
  const std::lock_guard<std::mutex> lock(g_groupPassLock);
  // Looked up anew, since the database's goodbye may have removed the state while the pass was
  // open. The global count falls either way, to match the constructor.
  const auto it = g_groupPasses.find(db_);
  // Without a reactor, nothing would tell the index a group changed: it goes with its last pass.
  if (it != g_groupPasses.end() && --it->second.depth <= 0) {
    it->second.depth = 0;
    if (!it->second.reactor) g_groupPasses.erase(it);
  }
  g_openGroupPasses.fetch_sub(1, std::memory_order_release);
}

void dropRoomGroupIndex(const OdDbDatabase* db) {
  if (!db) return;
  const std::lock_guard<std::mutex> lock(g_groupPassLock);
  // Depth and reactor stay, so open passes go on and the next look-up rebuilds. A look-up already
  // holding the old index finishes with it.
  if (const auto it = g_groupPasses.find(db); it != g_groupPasses.end()) it->second.index.reset();
}

void openRoomGroupOfRoom(const OdDbDatabase* db, VhRoomGroupObjPtr& group, const OdDbObjectId& roomId) {
  const OdDbObjectId id = findRoomGroupOfRoom(db, roomId);
  if (id.isNull()) return;
  // Opened into a local, so group is left untouched when the open fails.
  VhRoomGroupObjPtr opened = openAsOrNull<VhRoomGroupObj>(id);
  if (opened.isNull()) throw OdError(eNotThatKindOfClass);
  group = opened;
}

OdDbObjectId getRoomGroupIdOfRoom(const OdDbObject& room) {
  return findRoomGroupOfRoom(room.database(), room.objectId());
}

bool compareRoomsByElevation(const OdDbObjectId& a, const OdDbObjectId& b) {
  if (a.isNull() || b.isNull()) return false;
  VhRoomObjPtr ra = openRoomOrNull(a), rb = openRoomOrNull(b);
  if (ra.isNull() || rb.isNull()) return false;
  VhLevelObjPtr la = levelOfRoom(*ra), lb = levelOfRoom(*rb);
  if (la.isNull() || lb.isNull()) return false;
  // Two rooms at the same elevation give false both ways; no handle decides here, unlike in
  // sortRoomsByElevation.
  return la->elevation() > lb->elevation();
}

void sortRoomsByElevation(std::vector<OdDbObjectId>& rooms) {
  std::vector<std::pair<ElevationKey, OdDbObjectId>> keyed;
  keyed.reserve(rooms.size());
  // Each key is taken once up front, so the sort compares plain values and opens no objects. Rooms
  // at 0.0, 6.0 and 3.0 come out as 6.0, 3.0, 0.0.
  for (const OdDbObjectId& id : rooms) keyed.emplace_back(elevationKeyOf(id), id);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t i = 0; i < rooms.size(); ++i) rooms[i] = keyed[i].second;
}
