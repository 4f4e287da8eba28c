#pragma once
// The drawing's zones as host records (kind 17): number and name, and, when asked, the sums of the
// member rooms' net and gross areas and volumes.

#include "vhcad/vh_entity_data.h"

class OdDbDatabase;
class VhZoneObj;

// Whether the zone lists at least one non-null room id.
bool zoneHasMemberRoom(const VhZoneObj& zone);
// One record per zone of model space in its order (null without zones); onlyWithRooms leaves out
// zones without member rooms. A member that is no room raises the wrong-class error; a record that
// cannot be made raises "Memory allocation failed for structure" as a text; nothing is handed out
// then.
vhEntityData* buildZoneRecords(OdDbDatabase* db, bool onlyWithRooms, bool withTotals);
