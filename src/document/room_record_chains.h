#pragma once
// The chains of rooms' and room groups' host records: a room's floor or ceiling part records
// (kinds 2 and 3, the parts the level model gives a region), a group's member records (kind 8),
// and the record a selected room stands for (its group's when it has one).

#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_entity_data.h"

class OdDbEntity;
class VhDocBase;

// One record per part with a region, in part order; null for a null id, a room without level
// manager or node, or no such part. Another class raises the wrong-class error; memory short
// raises strVhCadErrMemoryAllocFailed with nothing handed out.
vhEntityData* buildRoomFaceDataItems(const OdDbObjectId& roomId, bool floor);
// The member rooms' records in the group's order; null for a null id or no members. Another class
// raises the wrong-class error; a platform error while building raises
// strVhCadErrMemoryAllocFailed with nothing handed out.
vhEntityData* buildRoomGroupDataItems(VhDocBase& doc, const OdDbObjectId& groupId);
// The chains a room's (kind 8) or group's (kind 9) record carries besides its filler's: a room's
// part chains and its level's record, a group's member records. Nothing for other kinds.
void attachRoomRecordChains(VhDocBase& doc, vhEntityData& record, const OdDbEntity& entity);
// The record of a selected entity: a grouped room gives its group's record with the room's handle
// at the group payload's selected-room field.
vhEntityData* selectionRecordOf(VhDocBase& doc, const OdDbObjectId& id);
