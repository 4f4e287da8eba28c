#include "shadows/shadow_classes.h"

#include "engine/architecture_classes.h"
#include "shadows/vh_shadow_landscape.h"
#include "shadows/vh_shadow_settings.h"

void registerShadowClasses() {
  bindArchitectureClass(OdString(u"VhShadowLandscape"), architectureClassBindingOf<VhShadowLandscape>());
  bindArchitectureClass(OdString(u"VhShadowSettings"), architectureClassBindingOf<VhShadowSettings>());
}
