// The host's shadow functions on a building document: its settings, the calculation and the
// records of one entity, answered by the document's shadow calculator.
#include "document/arch_export_guard.h"
#include "shadows/vh_shadow_calculator.h"
#include "vhcad/vh_building.h"

VH_EXPORT vhShadowSettings* vhGetShadowSettings(vhDocHandle doc) {
  return onArchDocument("vhGetShadowSettings", doc, static_cast<vhShadowSettings*>(nullptr),
                        [](VhArchDoc& d) { return d.shadowCalculator().getShadowSettings(); });
}

VH_EXPORT bool vhComputeShadows(vhDocHandle doc, const vhShadowSettings* settings) {
  // The calculator refuses a request it cannot round (a step of 0 or less, a negative half range,
  // a strip width that is not a number above 0); without a request it computes with the settings
  // it keeps.
  return onArchDocument("vhComputeShadows", doc, false,
                        [&](VhArchDoc& d) { return d.shadowCalculator().computeShadows(settings); });
}

VH_EXPORT vhEntityData* vhGetShadowData(vhDocHandle doc, uint64_t handle, int32_t subId) {
  return onArchDocument("vhGetShadowData", doc, static_cast<vhEntityData*>(nullptr),
                        [&](VhArchDoc& d) { return d.shadowCalculator().getShadowData(handle, subId); });
}

VH_EXPORT bool vhSetShadowData(vhDocHandle doc, vhEntityData* record) {
  if (!record) return false;
  return onArchDocument("vhSetShadowData", doc, false,
                        [&](VhArchDoc& d) { return d.shadowCalculator().setShadowData(*record); });
}
