/*
 * Hands the document layer a callable that answers the building data export by forwarding document
 * and request to getBuildingData.
 */
#include "engine/root/building_data_binding.h"

#include "document/later_subsystem_bindings.h"
#include "document/vh_arch_doc.h"
#include "export/building_data_request.h"

void bindBuildingDataServices() {
  BuildingDataExportBinding binding;
  binding.getBuildingData = [](VhArchDoc& d, const char* request) { return getBuildingData(d, request); };
  bindBuildingDataExport(binding);
}
