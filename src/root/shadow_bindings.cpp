#include "root/shadow_bindings.h"

#include "document/dic_entity_data.h"
#include "export/daylight/daylight_parameter_objects.h"
#include "shadows/shadow_dic_data.h"
#include "shadows/vh_shadow_landscape.h"

void bindShadowServices() {
  // The storeys' landscape is the shadows' own; kinds 31 to 33 are the building data's daylight
  // parameters.
  bindDicEntityDataClasses({[](std::uint8_t kind) {
    return kind == VhShadowLandscape::kKind ? createShadowDicEntityData(kind) : createDaylightDicEntityData(kind);
  }});
}
