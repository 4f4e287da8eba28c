/*
 * Turns a byte-flag request into one building data tree. The root and its payload are made first
 * and the room and roof-slope chains are hung on the payload, so on failure freeing the root is
 * enough. The shadow store's transaction, when one opens, spans both extractions and is committed
 * only after both return.
 */
#include "export/building_data_request.h"

#include <cstdlib>

#include "engine/entity_data.h"
#include "export/building_data_host.h"
#include "export/vh_building_data_exporter.h"
#include "od/base/OdError.h"
#include "shadows/vh_shadow_calculator_private.h"
#include "vhcad/vh_building_data.h"

namespace {

// Any non-zero byte counts as set, even the character '0' (48); no length is passed, so the array
// must reach the highest index read.
bool byteSet(const char* request, int index) { return request[index] != 0; }

}  // namespace

vhEntityData* getBuildingData(VhBuildingDataHost& host, const char* request) {
  if (!request) throw OdError(eInvalidInput, OdString(u"no request"));
  auto* root = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* payload = static_cast<vhBuildingDataRoot*>(std::calloc(1, sizeof(vhBuildingDataRoot)));
  if (!root || !payload) {
    std::free(root);
    std::free(payload);
    throw OdError(eOutOfMemory, OdString(u"Memory allocation failed for structure"));
  }
  root->kind = VH_KIND_BUILDING_DATA;
  root->payload = payload;

  const bool rooms = byteSet(request, VH_BUILDING_CONDITIONED) || byteSet(request, VH_BUILDING_UNCONDITIONED);
  // Shadows with rooms but neither elements nor roof slopes leave this false, and no transaction
  // is opened.
  const bool refresh = byteSet(request, VH_BUILDING_SHADOWS) &&
                       ((rooms && byteSet(request, VH_BUILDING_ELEMENTS)) || byteSet(request, VH_BUILDING_ROOF_SLOPES));
  VhShadowStore& store = host.exportShadowCalculator().store();
  bool inTransaction = false;
  try {
    // The export tables are emptied inside the transaction, so that a failed or cancelled request
    // leaves them as they were. A store that cannot refresh its copy is no error of the request:
    // the tree is built without the transaction.
    if (refresh) inTransaction = store.beginExportRefresh(host.exportShadowCalculator().azimuthRange());
    if (rooms) {
      RoomExportFlags flags;
      flags.conditioned = byteSet(request, VH_BUILDING_CONDITIONED);
      flags.unconditioned = byteSet(request, VH_BUILDING_UNCONDITIONED);
      flags.fullExport = byteSet(request, VH_BUILDING_ELEMENTS);
      flags.grossFaces = byteSet(request, VH_BUILDING_GROSS);
      flags.shadowData = byteSet(request, VH_BUILDING_SHADOWS);
      flags.multiThreaded = byteSet(request, VH_BUILDING_THREADS);
      payload->rooms = VhBuildingDataExporter::extractRooms(host, flags);
    }
    // Takes inTransaction, not refresh: when the store declined to begin, the slopes must not
    // write the export copy.
    if (byteSet(request, VH_BUILDING_ROOF_SLOPES))
      payload->roofSlopes = VhBuildingDataExporter::extractRoofSlopes(host, inTransaction);
    if (inTransaction) {
      // Cleared before the commit, so that if it throws the handler does not end the transaction a
      // second time.
      inTransaction = false;
      store.endTransaction(true);
    }
  } catch (...) {
    if (inTransaction) store.endTransaction(false);
    freeEntityData(root);
    throw;
  }
  return root;
}
