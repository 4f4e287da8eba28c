/*
 * Forwards the host's shadow exports to the document's own shadow calculator and writes the
 * rendering text to a file. It also installs the maker of dictionary data objects, which picks the
 * shadow or the daylight factory by kind.
 */
#include "engine/root/shadow_bindings.h"

#include "document/dic_entity_data.h"
#include "document/later_subsystem_bindings.h"
#include "document/vh_arch_doc.h"
#include "export/daylight/daylight_parameter_objects.h"
#include "od/base/OdError.h"
#include "od/db/OdDbAtomicFileStream.h"
#include "shadows/rendering/shadow_rendering_export.h"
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
  exports.writeRenderingData = [](VhArchDoc& d, const OdString& path) {
    try {
      OdDbAtomicFileStream stream(path);
      const int result = exportShadowRenderingText(d.database(), &stream);
      // The file is committed only when the export answers 0. Other results are returned without a
      // commit, and a thrown OdError becomes its numeric code.
      if (result == 0) stream.commit();
      return result;
    } catch (const OdError& e) {
      return static_cast<int>(e.code());
    }
  };
  bindShadowExports(exports);
  // The storeys' landscape is the shadows' own; kinds 31 to 33 are the building data's daylight
  // parameters.
  bindDicEntityDataClasses({[](std::uint8_t kind) {
    // Every kind but the landscape's goes to the daylight factory, not just 31 to 33.
    return kind == VhShadowLandscape::kKind ? createShadowDicEntityData(kind) : createDaylightDicEntityData(kind);
  }});
}
