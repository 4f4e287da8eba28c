#pragma once
// The rooms' part of the error list: a room whose boundary elements and slabs do not pass the
// structure check for its kind of room is reported after everything else; an unconditioned room
// that passes is marked by whether it shares linked structures with other rooms (its label says
// so).

#include <vector>

#include "engine/vh_entity_data_list.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"

class RoomErrorChecks {
public:
  // sharing: the rooms that share linked structures.
  explicit RoomErrorChecks(std::vector<OdDbObjectId> sharing) : sharing_(std::move(sharing)) {}
  // The notices not handed over are freed.
  ~RoomErrorChecks() { notices_.clear(); }
  RoomErrorChecks(const RoomErrorChecks&) = delete;
  RoomErrorChecks& operator=(const RoomErrorChecks&) = delete;

  // Rooms only; an unconditioned room that passes is upgraded to write when its mark changes.
  void check(OdDbEntity& entity);
  // The notices appended to the list, in the order of the rooms met.
  void handOverTo(VhEntityDataList& list);

private:
  std::vector<OdDbObjectId> sharing_;
  VhEntityDataList notices_;
};
