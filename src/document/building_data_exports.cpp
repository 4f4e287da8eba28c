// The host's building data: the record tree of the building document's rooms, roofs and
// openings, as the request asks for it.
#include "document/arch_export_guard.h"
#include "export/building_data_request.h"
#include "vhcad/vh_building.h"

VH_EXPORT vhEntityData* vhGetBuildingData(vhDocHandle doc, const char* request) {
  return onArchDocument("vhGetBuildingData", doc, static_cast<vhEntityData*>(nullptr),
                        [&](VhArchDoc& d) { return getBuildingData(d, request); });
}
