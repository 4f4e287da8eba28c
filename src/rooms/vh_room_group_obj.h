#pragma once
// VhRoomGroupObj: rooms of directly adjacent storeys that form one space (a double-height hall,
// a stairwell). The group has its own name and number and keeps the host's results for the whole
// space; zone, conditioned flag and the other type flags are those of its first member. Members
// are kept with the room on the highest storey first. Linking two rooms opens the slab between
// them: their floor and ceiling parts over the shared area are locked (no slab, no area). A group
// draws nothing; it lives in model space with at least two members.

#include <ostream>
#include <vector>

#include "elements/vh_settable_entity.h"
#include "od/base/OdString.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_entity_records.h"

class OdDbDatabase;
class VhRoomObj;
class VhRoomGroupObj;
using VhRoomGroupObjPtr = OdSmartPtr<VhRoomGroupObj>;

class VhRoomGroupObj : public OdDbEntity, public VhSettableEntity {
public:
  ODRX_DECLARE_MEMBERS(VhRoomGroupObj);

  static constexpr OdInt16 kFilingVersion = 3;
  static constexpr OdUInt8 kCalcCodeUnset = 255;

  VhRoomGroupObj();

  const OdString& name() const;
  void setName(const OdString& name);
  OdInt32 number() const;
  void setNumber(OdInt32 number);
  const OdString& secondText() const;
  void setSecondText(const OdString& text);
  double firstPower() const;
  double secondPower() const;
  void setPowers(double first, double second);
  OdUInt8 calcCode() const;
  void setCalcCode(OdUInt8 code);
  // The member rooms, the highest storey's first.
  const std::vector<OdDbObjectId>& members() const;

  // --- what the first member gives (an empty group: null, false, 0); a member that opens as
  // another class raises eNotThatKindOfClass
  OdDbObjectId getZoneId() const;
  bool isConditioned() const;
  bool getOptionFlag1() const;
  bool excludedFromChecks() const;
  OdInt32 getZoneNumber() const;
  // The level of lowest elevation among the members whose level opens; null when none.
  OdDbObjectId getLevelId() const;
  // Sums over the members.
  double getNetArea() const;
  double getGrossArea() const;
  double getNetVolume() const;
  double getGrossVolume() const;
  // The member before the room (the one above) and after it (below); null ids at the ends and
  // for a room that is no member.
  void getNeighbours(const OdDbObjectId& roomId, OdDbObjectId& previous, OdDbObjectId& next) const;
  // The members after the room; -1 for a room that is no member.
  int countAfter(const OdDbObjectId& roomId) const;

  // --- modifiers (open for write)
  void setMembersOptionFlag2(bool excluded);
  // A room in another group brings that group's members along and the other group is erased.
  void addRoom(const OdDbObjectId& roomId);
  // A group of fewer than three, or a room between two members, dissolves; an end member leaves
  // with its parts unlocked.
  void removeRoom(const OdDbObjectId& roomId);
  // Every member's parts unlocked (split lines stay), the list emptied, the group erased.
  void dissolve();
  // Name, number, the members' excluded flag, the calculation code, then the data record of the
  // member the record names. A member handle that names nothing raises strVhCadErrNoEntityFound,
  // an object that is no room eNotThatKindOfClass, a looping chain eInvalidInput: each before
  // anything changes.
  void setGroupData(const vhRoomGroupData* data);
  void setFromHostRecord(const vhEntityData* record) override;

  // The group's fragment of the drawing's XML log.
  void writeXml(std::ostream& out) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  // Null for an empty group or a first member that does not open.
  OdSmartPtr<VhRoomObj> firstMember() const;

  OdString name_;
  OdInt32 number_ = 0;
  OdString secondText_ = OdString(u"-");
  std::vector<OdDbObjectId> members_;
  double firstPower_ = 0.0;
  double secondPower_ = 0.0;
  OdUInt8 calcCode_ = kCalcCodeUnset;
};

// The groups of model space in its order (erased ones left out); empty without a database.
std::vector<OdDbObjectId> getRoomGroupIds(const OdDbDatabase* db);
// The first group listing the room; null when none. While a read pass is open for the database,
// from its index.
OdDbObjectId findRoomGroupOfRoom(const OdDbDatabase* db, const OdDbObjectId& roomId);
// The room out of the group listing it (`VhRoomGroupObj::removeRoom`), if one does; a group id
// that opens as another class raises not-that-kind-of-class.
void removeRoomFromItsGroup(const OdDbDatabase* db, const OdDbObjectId& roomId);
// A read pass over a database's room groups: while one is open, the group of a room is read from
// an index of every group's members built on the first look-up, not by walking the groups for
// each room. The index goes when the outermost pass ends and with any change of a group's
// members; nested and concurrent passes share it.
class RoomGroupReadPass {
public:
  explicit RoomGroupReadPass(const OdDbDatabase* db);
  ~RoomGroupReadPass();
  RoomGroupReadPass(const RoomGroupReadPass&) = delete;
  RoomGroupReadPass& operator=(const RoomGroupReadPass&) = delete;

private:
  const OdDbDatabase* db_;
};
// Forgets the database's index (a group's members changed); the next look-up builds it again.
void dropRoomGroupIndex(const OdDbDatabase* db);
// The room's group open for read into group; group stays as it was when the room has none.
void openRoomGroupOfRoom(const OdDbDatabase* db, VhRoomGroupObjPtr& group, const OdDbObjectId& roomId);
// The group of the room through the room's own database.
OdDbObjectId getRoomGroupIdOfRoom(const OdDbObject& room);

// a goes before b: both open as rooms on levels that open and a's level is the higher. Ids that
// open as another class raise eNotThatKindOfClass.
bool compareRoomsByElevation(const OdDbObjectId& a, const OdDbObjectId& b);
// The rooms the highest level first, then by handle; rooms whose level does not open (and ids
// that open as nothing) come last, by handle: a total order, whatever opens.
void sortRoomsByElevation(std::vector<OdDbObjectId>& rooms);
