#pragma once
// The floor and ceiling parts of a room on its level: the part regions cut out of the room's own
// region by its split lines (kept in the room's node), and their matching to the room's part
// records, which deletes parts whose label point lies in no region and makes parts for new ones.

#include "rooms/vh_room_obj.h"

// Each does nothing for a null room, a level without manager, a room without node or own region.
void rebuildSlabPartRegions(const VhRoomObj* room, bool floor);
// Upgrades the room to write when a part is deleted or made.
void rebuildSlabPartGeometry(VhRoomObj* room, bool floor);
void rebuildSlabParts(VhRoomObj* room, bool floor);
// After the room or its surroundings changed: both part lists are rebuilt (rooms linked into a
// group rebuild the side away from their neighbours only, unless rebuildAll is set).
void refreshRoomGroupLinks(VhRoomObj* room, bool rebuildAll);
