// The host's 3D side drawing: the envelopes of every room of the building, written beside the
// document.
#include <vector>

#include "document/arch_export_guard.h"
#include "levels/vh_levels_manager.h"
#include "views/side_drawing.h"
#include "vhcad/vh_building.h"

VH_EXPORT bool vhPrepare3Dview(vhDocHandle doc) {
  return onArchDocument("vhPrepare3Dview", doc, false, [](VhArchDoc& d) {
    const OdDbObjectIdArray& ordered = d.levelsManager().levels();
    const std::vector<OdDbObjectId> levels(ordered.begin(), ordered.end());
    return prepare3DSideDrawing(d.folder(), levels,
                                [&d](const OdDbObjectId& levelId) { return d.getLevelObjManager(levelId); });
  });
}
