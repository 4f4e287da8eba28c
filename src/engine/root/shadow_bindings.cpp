#include "engine/root/shadow_bindings.h"

#include "document/dic_entity_data.h"
#include "document/later_subsystem_bindings.h"
#include "document/vh_arch_doc.h"
#include "shadows/shadow_dic_data.h"

void bindShadowServices() {
  ShadowExportsBinding exports;
  exports.getShadowSettings = [](VhArchDoc& d) { return d.shadowCalculator().getShadowSettings(); };
  exports.computeShadows = [](VhArchDoc& d, const vhShadowSettings* request) {
    return d.shadowCalculator().computeShadows(request);
  };
  exports.getShadowData = [](VhArchDoc& d, std::uint64_t handle, std::int32_t subId) {
    return d.shadowCalculator().getShadowData(handle, subId);
  };
  exports.setShadowData = [](VhArchDoc& d, vhEntityData& record) { return d.shadowCalculator().setShadowData(record); };
  exports.writeRenderingData = shadowExports().writeRenderingData;  // comes with the renderer's file
  bindShadowExports(exports);
  // Kinds 31 to 33 join with the building data's daylight objects.
  bindDicEntityDataClasses({[](std::uint8_t kind) { return createShadowDicEntityData(kind); }});
}
