// The host's IFC import. The import starts the engine for its call, so the root composes the
// engine first, as the start-up does; the import's temporary documents are building documents.
#include <cstdlib>

#include "document/ifc_import_documents.h"
#include "engine/host_boundary.h"
#include "ifc/import/vh_ifc_import.h"
#include "root/engine_composition.h"
#include "vhcad/vh_building.h"

VH_EXPORT IfcImportResult* vhImportIFC(const IfcImportSettings* importSettings, const vhChar* drawingPath,
                                       const vhDocOptions* options, const vhChar* ifcPath,
                                       EngineCallbacks callbacks, vhIfcImportCallbacks importCallbacks,
                                       int32_t parallel, vhChar* errorBuffer) {
  IfcImportResult* result = nullptr;
  ExportGuard::withPrefix("vhImportIFC: ", errorBuffer).run([&] {
    composeEngine();
    result = importIfcFile(importSettings, drawingPath ? OdString(drawingPath) : OdString(), options,
                           ifcPath ? OdString(ifcPath) : OdString(), callbacks, importCallbacks, parallel, errorBuffer,
                           ifcImportDocuments());
  });
  // The host reads the status of every result it gets: a failure is a result too.
  if (!result) {
    result = static_cast<IfcImportResult*>(std::calloc(1, sizeof(IfcImportResult)));
    if (result) result->status = 1;
  }
  return result;
}
