#pragma once
// The room parameter block of a host record filled from a room.

#include "vhcad/vh_entity_records.h"

class OdDbObject;

// Fills the zeroed block from a room (its areas and volumes read up to date for a room in a
// drawing); anything else leaves it as it is.
void fillRoomDataRecord(RoomParams* record, const OdDbObject* object);
