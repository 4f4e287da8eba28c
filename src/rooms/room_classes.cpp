/*
 * Binds the three room classes by name in the engine's class table, then installs two callbacks
 * through which element code can ask whether an id is a room and which group a room belongs to.
 */
#include "rooms/room_classes.h"

#include "elements/structure_queries.h"
#include "engine/architecture_classes.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

bool isRoomId(const OdDbObjectId& id) {
  if (id.isNull()) return false;
  OdDbObjectPtr object = id.openObject();
  // The cast gives null for an object of another class.
  return !VhRoomObj::cast(object.get()).isNull();
}

}  // namespace

void registerRoomClasses() {
  bindArchitectureClass(OdString(u"VhRoomObj"), architectureClassBindingOf<VhRoomObj>());
  bindArchitectureClass(OdString(u"VhRoomGroupObj"), architectureClassBindingOf<VhRoomGroupObj>());
  bindArchitectureClass(OdString(u"VhZoneObj"), architectureClassBindingOf<VhZoneObj>());
  // What the door structures linked to zones ask of the rooms.
  VhRoomFacts facts;
  facts.isRoom = &isRoomId;
  facts.roomGroupOf = &findRoomGroupOfRoom;
  setRoomFacts(facts);
}
