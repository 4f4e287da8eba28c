#pragma once
// The vertical links of room groups on the level model: two rooms of directly adjacent storeys
// linked over their shared area (the upper floor and the lower ceiling split along it, the parts
// inside locked), the back end of the link command, the check of every group after a load, and
// the shielding of a member's neighbours from the level reactor while their parts change.

#include <vector>

#include "od/db/OdDbObjectId.h"
#include "rooms/vh_room_obj.h"

class OdDbDatabase;

// Links two rooms, given in either order: false (nothing changed) when their conditioned flags
// differ, their levels are not directly adjacent, a level model, node or own region is missing,
// a region's outline is no valid loop, or they share no area above 1e-6 m².
bool linkRoomsVertically(VhRoomObjPtr a, VhRoomObjPtr b);

struct RoomLinkRequest {
  OdDbObjectId currentGroupId;  // the room's group, null when it has none
  OdDbObjectId roomId;
  OdDbObjectId chosenAbove, chosenBelow;    // the user's choice, null when none
  OdDbObjectId currentAbove, currentBelow;  // the room's neighbours in its group
};

struct RoomLinkResult {
  OdDbObjectId groupId;
  bool groupCreated = false;
  // 1: both chosen neighbours belong to groups already; nothing changed.
  int status = 0;
};

// The link command's back end. A failed link raises strVhCadErrRoomsLink (rooms a successful link
// of the same call changed keep their changes).
RoomLinkResult linkRoomToNeighbours(OdDbDatabase* db, const RoomLinkRequest& request);

// After a load: every group re-linked member by member; a group whose link fails is dissolved.
void verifyRoomGroupLinks(const std::vector<OdDbObjectId>& groupIds);

// Puts the level reactor of each room's level on the room (attach) or takes it off; null ids are
// passed over.
void setGroupNeighbourReactors(bool attach, const OdDbObjectId& a, const OdDbObjectId& b);
// Whether the room carries its level's reactor (false for an id that is no room).
bool hasLevelReactor(const OdDbObjectId& roomId);
