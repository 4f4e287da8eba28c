#include "rooms/room_classes.h"

#include "engine/architecture_classes.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

void registerRoomClasses() {
  bindArchitectureClass(OdString(u"VhRoomObj"), architectureClassBindingOf<VhRoomObj>());
  bindArchitectureClass(OdString(u"VhZoneObj"), architectureClassBindingOf<VhZoneObj>());
}
