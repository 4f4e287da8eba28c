#pragma once
// The room's host records: its data record (kind 8), the parameter block of a room group's
// (kind 9) with the chains of its floor and ceiling part
// records (kinds 2 and 3), filled from a room, and the walk of a part chain handed back.

#include <vector>

#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_entity_records.h"

class OdDbObject;
class VhRoomObj;

// Fills the zeroed parameter block from a room (its areas and volumes read up to date for a room
// in a drawing) or a room group (its first member's flags and zone, the members' sums); anything
// else leaves it as it is.
void fillRoomDataRecord(RoomParams* record, const OdDbObject* object);
// The whole data record: the parameter block, the floor and ceiling settings, the flags and the
// part chains (new records the data record owns). Raises eOutOfMemory with the chains freed.
void fillRoomDataRecord(vhRoomData* record, const OdDbObject* object);
// A new record of the part (kind 2 or 3, the room's handle, the part's index, floor flag and
// values from the part's accessors); null when memory is short.
vhEntityData* newSlabPartRecord(const VhRoomObj& room, bool floor, std::size_t index);
// The part records of a chain in chain order (records without payload passed over). A chain
// longer than the cap or one that comes back to a record raises eInvalidInput.
std::vector<const vhSlabPartInfo*> slabPartInfosOf(const vhEntityData* head);
