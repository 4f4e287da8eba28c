// A room's floor elevation and ceiling height, for the room itself or one of its floor or
// ceiling parts, net or gross: the gross variant moves the floor down and the ceiling up by the
// counted share of their structures' thickness.
#include "elements/structure_queries.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;

// The kind a slab is counted as: the preferred kind for a conditioned room or a number the
// catalogue has as that kind, else the other.
int slabKind(const VhRoomObj& room, int number, int preferred, int other) {
  if (room.isConditioned()) return preferred;
  return findThermStructure(room.database(), number, preferred) ? preferred : other;
}

double countedShare(const VhRoomObj& room, int number, int kind, double thickness) {
  return structureWidthShare(room.database(), number, kind, thickness, room.isConditioned());
}

}  // namespace

double roomFloorElevation(bool gross, double base, int number, double thickness, double offset, const VhRoomObj& room) {
  double elevation = base + offset;
  if (gross) elevation -= countedShare(room, number, slabKind(room, number, kFloorKind, kCeilingKind), thickness);
  return elevation;
}

double slabPartFloorElevation(bool gross, double base, const RoomSlabPart& part, const VhRoomObj& room) {
  return roomFloorElevation(gross, base, part.getStructureKey(), part.getThickness(), part.heightOffset, room);
}

double roomOwnFloorElevation(bool gross, double base, const VhRoomObj& room) {
  return roomFloorElevation(gross, base, room.getFloorStructureKey(), room.getFloorThickness(), room.floorOffset(),
                            room);
}

double roomCeilingHeight(bool gross, double base, int number, double thickness, double offset, const VhRoomObj& room) {
  const double share =
      gross ? countedShare(room, number, slabKind(room, number, kCeilingKind, kFloorKind), thickness) : 0.0;
  if (room.isAutoHeight()) return base + offset - thickness + share;
  return room.getHeight() + share;
}

double slabPartCeilingHeight(bool gross, double base, const RoomSlabPart& part, const VhRoomObj& room) {
  return roomCeilingHeight(gross, base, part.getStructureKey(), part.getThickness(), part.heightOffset, room);
}

double roomOwnCeilingHeight(bool gross, double base, const VhRoomObj& room) {
  return roomCeilingHeight(gross, base, room.getCeilingStructureKey(), room.getCeilingThickness(),
                           room.ceilingOffset(), room);
}
