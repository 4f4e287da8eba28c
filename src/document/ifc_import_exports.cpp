// The host's IFC import. The engine reads IFC files but does not yet turn them into a building
// document: the import checks its arguments and answers a failed result, with the reason in the
// error buffer.
#include <cstdlib>

#include "engine/host_boundary.h"
#include "od/base/OdError.h"
#include "vhcad/vh_building.h"

VH_EXPORT IfcImportResult* vhImportIFC(const void* importSettings, const vhChar* /*drawingPath*/,
                                       const vhDocOptions* /*options*/, const vhChar* ifcPath,
                                       EngineCallbacks /*callbacks*/, vhIfcImportCallbacks /*importCallbacks*/,
                                       int32_t /*option*/, vhChar* errorBuffer) {
  ExportGuard::withPrefix("vhImportIFC: ", errorBuffer).run([&] {
    if (!importSettings || !ifcPath) throw OdError(eInvalidInput, OdString("no import settings or IFC file"));
    throw OdError(eNotImplementedYet, OdString("The IFC import is not available yet"));
  });
  // The host reads the status of every result it gets: a failure is a result too.
  auto* answer = static_cast<IfcImportResult*>(std::calloc(1, sizeof(IfcImportResult)));
  if (answer) answer->status = 1;
  return answer;
}
