/*
 * Binds the VhArchSettings row of the class table, separately from the element rows.
 */
#include "elements/element_classes.h"
#include "elements/vh_arch_settings.h"
#include "engine/architecture_classes.h"

void registerStructureClasses() {
  bindArchitectureClass(OdString(u"VhArchSettings"), architectureClassBindingOf<VhArchSettings>());
}
