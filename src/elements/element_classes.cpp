#include "elements/element_classes.h"

#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/architecture_classes.h"

void registerElementClasses() {
  bindArchitectureClass(OdString(kVhSolidObjClassName), architectureClassBindingOf<VhSolidObj>());
  bindArchitectureClass(OdString(u"VhLevelObj"), architectureClassBindingOf<VhLevelObj>());
  bindArchitectureClass(OdString(u"VhSelectableObj"), architectureClassBindingOf<VhSelectableObj>());
  bindArchitectureClass(OdString(u"VhWallObj"), architectureClassBindingOf<VhWallObj>());
  bindArchitectureClass(OdString(u"VhThermalBridgeObj"), architectureClassBindingOf<VhThermalBridgeObj>());
  bindArchitectureClass(OdString(u"VhGripAppData"), architectureClassBindingOf<VhGripAppData>());
}
