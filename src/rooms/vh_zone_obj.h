#pragma once
// VhZoneObj: a thermal zone of the building: a number, a name and the conditioned rooms that
// belong to it (each of which keeps the zone's id too). It draws nothing. Within a zone a room's
// number is unique; the functions below answer the numbering questions for a zone and, for
// unconditioned rooms, for the whole drawing.

#include <ostream>
#include <vector>

#include "od/base/OdString.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"

class VhZoneObj;
using VhZoneObjPtr = OdSmartPtr<VhZoneObj>;

class VhZoneObj : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(VhZoneObj);

  static constexpr OdInt16 kFilingVersion = 1;

  VhZoneObj();

  OdInt32 number() const;
  void setNumber(OdInt32 number);
  const OdString& name() const;
  void setName(const OdString& name);
  const std::vector<OdDbObjectId>& roomIds() const;
  // Each id once.
  void addRoom(const OdDbObjectId& roomId);
  // The first equal id goes, the last taking its place; true when one went.
  bool removeRoom(const OdDbObjectId& roomId);

  // The smallest positive number that no member room other than excluded has, nor the room
  // group of such a member (unless the group is excluded).
  OdInt32 nextFreeNumber(const OdDbObjectId& excluded) const;
  bool isNumberUsed(OdInt32 number, const OdDbObjectId& excluded) const;
  // The zone's fragment of the drawing's XML log.
  void writeXml(std::ostream& out) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdInt32 number_ = 0;
  OdString name_;
  std::vector<OdDbObjectId> roomIds_;
};

// The zones of model space, in its order (erased ones left out); empty for no database.
std::vector<OdDbObjectId> getZoneIds(const OdDbDatabase* db);
// The room joins the zone and leaves every other one; a null zone takes it out of all.
void setRoomZone(const OdDbDatabase* db, const OdDbObjectId& roomId, const OdDbObjectId& zoneId);
// The unconditioned rooms and room groups of model space, in its order.
std::vector<OdDbObjectId> collectUnconditionedRoomIds(const OdDbDatabase* db);
// Among the unconditioned rooms and groups other than excluded: the smallest positive number
// not in use, and whether a number is.
OdInt32 nextFreeRoomNumber(const OdDbDatabase* db, const OdDbObjectId& excluded);
bool isRoomNumberInUse(const OdDbDatabase* db, OdInt32 number, const OdDbObjectId& excluded);
// The smallest positive integer not among the numbers.
OdInt32 smallestFreeNumber(std::vector<OdInt32> numbers);
