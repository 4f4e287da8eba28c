#include "root/engine_composition.h"

#include "commands/level_commands.h"
#include "commands/vh_entity_cmd.h"
#include "commands/vh_erase_cmd.h"
#include "commands/vh_hook_up_wall_cmd.h"
#include "commands/vh_measure_cmd.h"
#include "commands/view_commands.h"
#include "document/document_classes.h"
#include "elements/element_classes.h"
#include "engine/engine_classes.h"
#include "views/legends/legend_bindings.h"
#include "root/shadow_bindings.h"
#include "export/daylight/daylight_parameter_objects.h"
#include "input/vh_db_selection_filter.h"
#include "levels/vh_level_obj_manager.h"
#include "roofs/roof_classes.h"
#include "rooms/room_classes.h"
#include "shadows/shadow_classes.h"
#include "structures/structure_classes.h"

void composeEngine() {
  // A subsystem that joins the engine adds its register call here, at its first row's place.
  registerDocumentClasses();  // the drawing databases, first in the table
  registerEngineClasses();    // the command result, the CAD settings, the command parameters
  registerElementClasses();   // the face set, the level, the elements' base, the wall, the thermal bridge, the grip data
  registerRoomClasses();      // the room
  registerRoofClasses();      // the roof base and the standard roof
  registerStructureClasses(); // the architecture settings
  registerShadowClasses();    // the shadow settings and the storeys' landscapes
  registerDaylightClasses();  // the roof openings' daylight parameters
  registerInputClasses();     // the storey's selection filter
  registerLevelCommands();    // the commands the host runs on the storeys
  registerViewCommands();     // zoom window, pan and the dummy command
  registerEntityCommands();   // the entity command: walls, openings, rooms
  registerEraseCommand();     // erase with dependants
  registerHookUpWallCommand(); // aligning a wall
  registerMeasureCommand();    // lengths, areas and room heights measured
  installLevelModelServices(); // the walls' answers to the region geometry
  bindShadowServices();        // the landscape's and the daylight parameters' dictionary data
  bindLegends();               // the legend entities and the elements' labels
}
