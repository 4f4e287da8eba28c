#include "rooms/room_classes.h"

#include "engine/architecture_classes.h"
#include "rooms/vh_room_obj.h"

void registerRoomClasses() { bindArchitectureClass(OdString(u"VhRoomObj"), architectureClassBindingOf<VhRoomObj>()); }
