/*
 * Ties the names in the class table to the C++ classes that implement them, row by row. Ordinary
 * elements use the engine's standard binding; the three backgrounds use a local one that starts
 * the entities layer before it initialises the class. Once the rows are bound, the wall services
 * are installed too, so the caller needs no second call for them.
 */
#include "elements/element_classes.h"

#include "elements/element_wall_owner_services.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/architecture_classes.h"
#include "od/ents/OdDbEntsModule.h"

namespace {

// The backgrounds derive from the platform's block reference and raster image: the entities layer
// is started first where the program did not load it (it only adds what is missing).
template <class T>
ArchitectureClassBinding backgroundClassBinding() {
  // A class can only be registered under a parent that is registered already, and these parents
  // come from the entities layer, so the order of the two calls matters. The stop function takes
  // down the class alone and leaves the layer up.
  return {[] {
            odEntsInitialize();
            T::rxInit();
          },
          [] { T::rxUninit(); }, [] { return T::desc(); }};
}

}  // namespace

void registerElementClasses() {
  bindArchitectureClass(OdString(kVhSolidObjClassName), architectureClassBindingOf<VhSolidObj>());
  bindArchitectureClass(OdString(u"VhLevelObj"), architectureClassBindingOf<VhLevelObj>());
  bindArchitectureClass(OdString(u"VhSelectableObj"), architectureClassBindingOf<VhSelectableObj>());
  bindArchitectureClass(OdString(u"VhWallObj"), architectureClassBindingOf<VhWallObj>());
  bindArchitectureClass(OdString(u"VhThermalBridgeObj"), architectureClassBindingOf<VhThermalBridgeObj>());
  bindArchitectureClass(OdString(u"VhGripAppData"), architectureClassBindingOf<VhGripAppData>());
  bindArchitectureClass(OdString(u"VhGuestObj"), architectureClassBindingOf<VhGuestObj>());
  bindArchitectureClass(OdString(u"VhWindowObj"), architectureClassBindingOf<VhWindowObj>());
  bindArchitectureClass(OdString(u"VhDoorObj"), architectureClassBindingOf<VhDoorObj>());
  bindArchitectureClass(OdString(u"VhSlitObj"), architectureClassBindingOf<VhSlitObj>());
  // The row's name and the C++ class differ here: the table says VhSmallElementObj, the code
  // VhSmallElemObj. The string is what finds the row, so it must not be changed to match the
  // class.
  bindArchitectureClass(OdString(u"VhSmallElementObj"), architectureClassBindingOf<VhSmallElemObj>());
  bindArchitectureClass(OdString(u"VhOpaqueModObj"), architectureClassBindingOf<VhOpaqueModObj>());
  bindArchitectureClass(OdString(u"VhObstructionObj"), architectureClassBindingOf<VhObstructionObj>());
  bindArchitectureClass(OdString(u"VhSimpleObstructionObj"), architectureClassBindingOf<VhSimpleObstructionObj>());
  bindArchitectureClass(OdString(u"VhAdvancedObstructionObj"), architectureClassBindingOf<VhAdvancedObstructionObj>());
  // These three need the local binding: with the standard one their parent classes could be
  // unregistered in a program that has not loaded the entities layer.
  bindArchitectureClass(OdString(u"VhBlockRefObj"), backgroundClassBinding<VhBlockRefObj>());
  bindArchitectureClass(OdString(u"VhRasterImgObj"), backgroundClassBinding<VhRasterImgObj>());
  bindArchitectureClass(OdString(u"VhGeoMapObj"), backgroundClassBinding<VhGeoMapObj>());
  // The room regions read their walls through it.
  installElementWallOwnerServices();
}
