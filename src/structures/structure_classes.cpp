/*
 * Binds the class table's row named VhArchSettings to the class of that name.
 */
#include "structures/structure_classes.h"

#include "engine/architecture_classes.h"
#include "structures/vh_arch_settings.h"

void registerStructureClasses() {
  bindArchitectureClass(OdString(u"VhArchSettings"), architectureClassBindingOf<VhArchSettings>());
}
