/*
 * Keeps a region's room ids unique and, when an add or removal leaves exactly one, copies that
 * room's conditioned flag into widthShareFlag and marks the derived outline stale. With none or
 * several, the flag keeps its last value.
 */
#include "rooms/room_boundary.h"

#include <algorithm>

#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "rooms/vh_room_obj.h"

void RoomBoundary::addRoom(const OdDbObjectId& roomId) {
  if (std::find(roomIds.begin(), roomIds.end(), roomId) == roomIds.end()) roomIds.push_back(roomId);
  applySingleRoomRule();
}

void RoomBoundary::addRoom(const OdDbObjectId& roomId, bool conditioned) {
  if (std::find(roomIds.begin(), roomIds.end(), roomId) == roomIds.end()) roomIds.push_back(roomId);
  // A single id left is the one just added.
  if (roomIds.size() == 1) takeSingleRoomFlag(conditioned);
}

void RoomBoundary::removeRoom(const OdDbObjectId& roomId) {
  const auto it = std::find(roomIds.begin(), roomIds.end(), roomId);
  if (it != roomIds.end()) roomIds.erase(it);
  // Dropping from two rooms to one hands the flag over to the survivor.
  applySingleRoomRule();
}

void RoomBoundary::applySingleRoomRule() {
  if (roomIds.size() != 1) return;
  VhRoomObjPtr room = openAs<VhRoomObj>(roomIds.front());
  // A null room leaves flag and outline untouched.
  if (room.isNull()) return;
  takeSingleRoomFlag(room->isConditioned());
}

void RoomBoundary::takeSingleRoomFlag(bool conditioned) {
  widthShareFlag = conditioned;
  // The derived (gross) outline follows the flag.
  markDerivedOutOfDate();
}

// Strict, so equal areas compare as equivalent, as std::sort requires.
bool compareRoomBoundaryArea(const std::shared_ptr<RoomBoundary>& a, const std::shared_ptr<RoomBoundary>& b) {
  return a->area() > b->area();
}
