// The host's functions whose work belongs to later subsystems: shadows, building data, IFC
// import, the 3D side drawing and the legend layout. Their arguments are checked here; the work
// goes to the subsystem's binding, and without one each answers its failure value and reports
// that it is not available yet.
#include <cmath>
#include <cstdlib>

#include "document/arch_export_guard.h"
#include "document/later_subsystem_bindings.h"
#include "od/base/OdError.h"
#include "vhcad/vh_building.h"

namespace {
[[noreturn]] void notAvailable(const char* what) {
  throw OdError(eNotImplementedYet, OdString(what) + OdString(" is not available yet"));
}

template <class R, class Work>
R onBuilding(const char* name, vhDocHandle doc, R failure, Work&& work) {
  return onArchDocument(name, doc, failure, std::forward<Work>(work));
}
}  // namespace

VH_EXPORT vhShadowSettings* vhGetShadowSettings(vhDocHandle doc) {
  return onBuilding("vhGetShadowSettings", doc, static_cast<vhShadowSettings*>(nullptr), [](VhArchDoc& d) {
    if (!shadowExports().getShadowSettings) notAvailable("The shadow calculation");
    return shadowExports().getShadowSettings(d);
  });
}

VH_EXPORT bool vhComputeShadows(vhDocHandle doc, const vhShadowSettings* settings) {
  // The calculator refuses a request it cannot round (a step of 0 or less, a negative half range,
  // a width that is not finite).
  if (!settings) return false;
  return onBuilding("vhComputeShadows", doc, false, [&](VhArchDoc& d) {
    if (!shadowExports().computeShadows) notAvailable("The shadow calculation");
    return shadowExports().computeShadows(d, settings);
  });
}

VH_EXPORT vhEntityData* vhGetShadowData(vhDocHandle doc, uint64_t handle, int32_t subId) {
  return onBuilding("vhGetShadowData", doc, static_cast<vhEntityData*>(nullptr), [&](VhArchDoc& d) {
    if (!shadowExports().getShadowData) notAvailable("The shadow calculation");
    return shadowExports().getShadowData(d, handle, subId);
  });
}

VH_EXPORT bool vhSetShadowData(vhDocHandle doc, vhEntityData* record) {
  if (!record) return false;
  return onBuilding("vhSetShadowData", doc, false, [&](VhArchDoc& d) {
    if (!shadowExports().setShadowData) notAvailable("The shadow calculation");
    return shadowExports().setShadowData(d, *record);
  });
}

VH_EXPORT vhEntityData* vhGetBuildingData(vhDocHandle doc, const char* request) {
  return onBuilding("vhGetBuildingData", doc, static_cast<vhEntityData*>(nullptr), [&](VhArchDoc& d) {
    if (!buildingDataExport().getBuildingData) notAvailable("The building data export");
    return buildingDataExport().getBuildingData(d, request);
  });
}

VH_EXPORT IfcImportResult* vhImportIFC(const void* importSettings, const vhChar* drawingPath,
                                       const vhDocOptions* options, const vhChar* ifcPath,
                                       EngineCallbacks callbacks, vhIfcImportCallbacks importCallbacks,
                                       int32_t option, vhChar* errorBuffer) {
  IfcImportResult* answer = nullptr;
  ExportGuard::withPrefix("vhImportIFC: ", errorBuffer).run([&] {
    if (!importSettings || !ifcPath) throw OdError(eInvalidInput, OdString("no import settings or IFC file"));
    if (!ifcImport().importIfcFile) notAvailable("The IFC import");
    answer = ifcImport().importIfcFile(importSettings, drawingPath ? OdString(drawingPath) : OdString(), options,
                                       OdString(ifcPath), callbacks, importCallbacks, option, errorBuffer);
  });
  if (!answer) {
    // The host reads the status of every result it gets: a failure is a result too.
    answer = static_cast<IfcImportResult*>(std::calloc(1, sizeof(IfcImportResult)));
    if (answer) answer->status = 1;
  }
  return answer;
}

VH_EXPORT bool vhPrepare3Dview(vhDocHandle doc) {
  return onBuilding("vhPrepare3Dview", doc, false, [](VhArchDoc& d) {
    if (!legendExports().prepare3Dview) notAvailable("The 3D side drawing");
    return legendExports().prepare3Dview(d);
  });
}

VH_EXPORT void vhLegendLayoutInit(vhDocHandle doc, const void* layout) {
  // A null layout leaves the document without a copy.
  onBuilding("vhLegendLayoutInit", doc, false, [&](VhArchDoc& d) {
    if (!legendExports().legendLayoutInit) notAvailable("The legend layout");
    legendExports().legendLayoutInit(d, layout);
    return true;
  });
}

VH_EXPORT void vhLegendLayoutUpdate(vhDocHandle doc, const void* layout, int32_t currentLevelOnly,
                                    int32_t labelFlag) {
  if (!layout) return;
  onBuilding("vhLegendLayoutUpdate", doc, false, [&](VhArchDoc& d) {
    if (!legendExports().legendLayoutUpdate) notAvailable("The legend layout");
    legendExports().legendLayoutUpdate(d, layout, (currentLevelOnly & 0xFF) != 0, labelFlag);
    return true;
  });
}
