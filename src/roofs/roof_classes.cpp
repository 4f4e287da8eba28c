/*
 * Fills the engine's class table with the eight roof classes, binding each class name to the
 * binding made from the C++ type of that name.
 */
#include "roofs/roof_classes.h"

#include "engine/architecture_classes.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_roof_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"

void registerRoofClasses() {
  // The name and the template argument of a row are paired by hand and the compiler does not
  // compare them, so both must change together. A further roof class needs its own row here and
  // its header above.
  bindArchitectureClass(OdString(u"VhRoofBaseObj"), architectureClassBindingOf<VhRoofBaseObj>());
  bindArchitectureClass(OdString(u"VhRoofStandardObj"), architectureClassBindingOf<VhRoofStandardObj>());
  bindArchitectureClass(OdString(u"VhRoofCurvedObj"), architectureClassBindingOf<VhRoofCurvedObj>());
  bindArchitectureClass(OdString(u"VhRoofObj"), architectureClassBindingOf<VhRoofObj>());
  bindArchitectureClass(OdString(u"VhRoofGuestObj"), architectureClassBindingOf<VhRoofGuestObj>());
  bindArchitectureClass(OdString(u"VhSkylightObj"), architectureClassBindingOf<VhSkylightObj>());
  bindArchitectureClass(OdString(u"VhDormerObj"), architectureClassBindingOf<VhDormerObj>());
  bindArchitectureClass(OdString(u"VhSawToothRoofObj"), architectureClassBindingOf<VhSawToothRoofObj>());
}
