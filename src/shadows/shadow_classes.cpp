/*
 * Gives the engine's class table one row per shadow class, pairing a class name with the binding
 * of the C++ class behind it. It has to run before a shadow object is made through its class:
 * making a landscape ends in eNotRegistered until then.
 */
#include "shadows/shadow_classes.h"

#include "engine/architecture_classes.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"
#include "shadows/vh_shadow_landscape.h"
#include "shadows/vh_shadow_settings.h"

void registerShadowClasses() {
  bindArchitectureClass(OdString(u"VhShadowNeighboringBuildingObj"),
                        architectureClassBindingOf<VhShadowNeighboringBuildingObj>());
  bindArchitectureClass(OdString(u"VhShadowLandscape"), architectureClassBindingOf<VhShadowLandscape>());
  // The name and the C++ class differ here: VhShadowBalconyObj stands for the host balcony.
  bindArchitectureClass(OdString(u"VhShadowBalconyObj"), architectureClassBindingOf<VhShadowHostBalconyObj>());
  bindArchitectureClass(OdString(u"VhShadowFreeBalconyObj"), architectureClassBindingOf<VhShadowFreeBalconyObj>());
  bindArchitectureClass(OdString(u"VhShadowTreeObj"), architectureClassBindingOf<VhShadowTreeObj>());
  bindArchitectureClass(OdString(u"VhShadowSettings"), architectureClassBindingOf<VhShadowSettings>());
}
