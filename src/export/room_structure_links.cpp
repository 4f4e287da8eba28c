/*
 * Reports the structures around a room, as number and kind together with the room's id, to
 * linkDoorStructureZone, then reads from the catalogue entries which linked structures have
 * several users. The boundary loops supply walls and their guests, the slabs supply floors and
 * ceilings. The state shared between the steps is each entry's linkedZones set, so a rebuild has
 * to clear the sets first, link every room next and ask for the sharing rooms last; asked earlier,
 * the answer would miss users not yet linked.
 */
#include "export/room_structure_links.h"

#include <algorithm>

#include "elements/structure_queries.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_wall_obj.h"
#include "export/export_tolerances.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_therm_structure.h"

namespace {

constexpr int kLinkedType = 5;
constexpr int kLinkedToUnits = 2;

bool isLinkedStructure(const VhThermStructure& s) { return s.type == kLinkedType && s.zoneLinkMode == kLinkedToUnits; }

// A floor (or ceiling) number's kind: the room's own kind when conditioned, else where the
// catalogue has the number.
int slabKind(const OdDbDatabase* db, const VhRoomObj& room, int number, bool floor) {
  const int own = floor ? 2 : 3;
  if (room.isConditioned()) return own;
  // The difference from 5 swaps kinds 2 and 3. An unconditioned room's floor number not found
  // under kind 2 is taken as kind 3 without a second lookup.
  return findThermStructure(db, number, own) ? own : 5 - own;
}

}  // namespace

void linkLoopStructures(const OdDbDatabase* db, const std::vector<WallEdge>& loop, const OdDbObjectId& roomId) {
  for (const WallEdge& edge : loop) {
    const OdDbObjectId wallId = edge.ownerId();
    if (wallId.isNull()) continue;
    const OdDbObjectPtr object = wallId.openObject();
    if (object.isNull()) continue;
    const VhWallObjPtr wall = object;  // another class raises the wrong-class error
    linkDoorStructureZone(db, wall->structureNumber(), wall->structureKind(), roomId);
    // The second structure counts for wall type 1 alone, and is looked up under the same kind as
    // the first.
    if (wall->wallType() == 1 && wall->secondStructureNumber() > 0)
      linkDoorStructureZone(db, wall->secondStructureNumber(), wall->structureKind(), roomId);
    const OdGeLineSeg2d segment = edge.getSegment();
    OdGeVector2d d = segment.endPoint() - segment.startPoint();
    const double length = d.length();
    // The wall's own structures are linked by now; just the guests need a direction, which an edge
    // without length cannot give.
    if (length <= 0.0) continue;
    d /= length;
    // The guests come from the manager of the wall's level, which is asked for per wall and not
    // taken from the room.
    VhLevelObjManager* manager = getLevelObjManager(db, wall->levelId());
    if (!manager) continue;
    for (const OdDbObjectId& guestId : manager->getWallGuests(wallId)) {
      const OdDbObjectPtr guestObject = guestId.openObject();
      if (guestObject.isNull()) continue;
      const VhGuestObjPtr guest = guestObject;  // another class raises the wrong-class error
      if (guest->structureNumber() <= 0) continue;
      // The line across the edge through the guest meets the segment where the guest's
      // parameter along it lies within it.
      const double t = (guest->position() - segment.startPoint()).dotProduct(d);
      // With d of unit length, t is a distance from the edge's start. On an edge 4 long a guest at
      // 4.0005 still counts and one at 4.002 does not. The offset sideways from the edge plays no
      // part.
      if (t < -kExportPointTolerance || t > length + kExportPointTolerance) continue;
      linkDoorStructureZone(db, guest->structureNumber(), guest->structureKind(), roomId);
    }
  }
}

void linkRoomStructures(const VhRoomObj& room) {
  const OdDbDatabase* db = room.database();
  VhLevelObjManager* manager = getLevelObjManager(db, room.levelId());
  if (!manager) return;
  const std::shared_ptr<RoomNode> node = manager->getRoomNode(room.objectId());
  if (!node || !node->ownRegion) return;
  const WallEdgeLoops loops = node->ownRegion->netRegion().loops;  // copied: the region may change
  linkLoopStructures(db, loops.outer, room.objectId());
  for (const std::vector<WallEdge>& hole : loops.holes) linkLoopStructures(db, hole, room.objectId());
  for (const bool floor : {true, false}) {
    const std::vector<RoomSlabPart>& parts = floor ? room.floorParts() : room.ceilingParts();
    // The room's whole-slab number is used just when there are no parts; otherwise each part
    // brings its own number.
    if (parts.empty()) {
      const int number = floor ? room.getFloorStructureKey() : room.getCeilingStructureKey();
      linkDoorStructureZone(db, number, slabKind(db, room, number, floor), room.objectId());
      continue;
    }
    for (const RoomSlabPart& part : parts) {
      const int number = part.getStructureKey();
      linkDoorStructureZone(db, number, slabKind(db, room, number, floor), room.objectId());
    }
  }
}

// Tests the type alone, so a type 5 entry with another link mode is emptied as well.
void clearStructureLinks(const std::vector<VhThermStructure*>& entries) {
  for (VhThermStructure* s : entries)
    if (s && s->type == kLinkedType) s->linkedZones.clear();
}

std::vector<OdDbObjectId> roomsSharingLinkedStructures(const std::vector<VhThermStructure*>& entries) {
  std::vector<OdDbObjectId> rooms;
  // Keeps the order of first appearance while dropping repeats, as a room can be reached through
  // several structures.
  const auto add = [&rooms](const OdDbObjectId& id) {
    if (std::find(rooms.begin(), rooms.end(), id) == rooms.end()) rooms.push_back(id);
  };
  for (const VhThermStructure* s : entries) {
    if (!s || !isLinkedStructure(*s) || s->linkedZones.size() <= 1) continue;
    const std::vector<OdDbObjectId> linked(s->linkedZones.begin(), s->linkedZones.end());
    for (const OdDbObjectId& id : linked) {
      const OdDbObjectPtr object = id.openObject();
      // A group is replaced by its members: links to a group of rooms A and B and to a single room
      // C add A, B and C. An object that is neither group nor room adds nothing.
      if (const VhRoomGroupObjPtr group = VhRoomGroupObj::cast(object.get()); !group.isNull()) {
        for (const OdDbObjectId& member : group->members()) add(member);
      } else if (!VhRoomObj::cast(object.get()).isNull()) {
        add(id);
      }
    }
  }
  return rooms;
}
