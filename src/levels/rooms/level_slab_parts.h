#pragma once
// The floor and ceiling parts of a room on its level: the part regions cut out of the room's own
// region by its split lines (kept in the room's node), and their matching to the room's part
// records, which deletes parts whose label point lies in no region and makes parts for new ones.

#include <vector>

#include "od/db/OdDbObjectId.h"
#include "rooms/vh_room_obj.h"

// Each does nothing for a null room, a level without manager, a room without node or own region.
void rebuildSlabPartRegions(const VhRoomObj* room, bool floor);
// Upgrades the room to write when a part is deleted or made.
void rebuildSlabPartGeometry(VhRoomObj* room, bool floor);
void rebuildSlabParts(VhRoomObj* room, bool floor);
// After the room or its surroundings changed: both part lists are rebuilt, unless the room is in
// a room group and rebuildAll is clear: then it is linked again to its neighbours in the group
// (a failed link dissolves the group) and only the sides without a neighbour are rebuilt. Errors
// of the links go to the debugger output with the room's handle.
void refreshRoomGroupLinks(VhRoomObj* room, bool rebuildAll);

// While one is held (on this thread), the links of grouped rooms wait instead: a step that changed
// several storeys (an undo, a redo) brings their models up to date one after the other, and a
// room's neighbour on the next storey may still be read from a model not yet up to date, which
// fails the link and dissolves the group. `linkWaiting` then links each waiting room once, with
// every storey's model up to date.
class RoomGroupLinksWait {
public:
  RoomGroupLinksWait();
  ~RoomGroupLinksWait();
  RoomGroupLinksWait(const RoomGroupLinksWait&) = delete;
  RoomGroupLinksWait& operator=(const RoomGroupLinksWait&) = delete;
  void linkWaiting();

private:
  std::vector<OdDbObjectId>* outer_;
  std::vector<OdDbObjectId> waiting_;
};
