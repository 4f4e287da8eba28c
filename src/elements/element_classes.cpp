#include "elements/element_classes.h"

#include "elements/vh_level_obj.h"
#include "engine/architecture_classes.h"

void registerElementClasses() {
  bindArchitectureClass(OdString(u"VhLevelObj"), architectureClassBindingOf<VhLevelObj>());
}
