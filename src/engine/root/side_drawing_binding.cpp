/*
 * Adds the 3D view preparation to the legend exports. It reads the current binding, changes one
 * entry and binds the whole set again, because starting from an empty binding would drop the
 * entries the legends installed.
 */
#include "engine/root/side_drawing_binding.h"

#include <vector>

#include "document/later_subsystem_bindings.h"
#include "document/vh_arch_doc.h"
#include "levels/vh_levels_manager.h"
#include "views/side_drawing.h"

void bindSideDrawing() {
  LegendExportsBinding exports = legendExports();  // the legends' entries come with the legends
  exports.prepare3Dview = [](VhArchDoc& d) {
    const OdDbObjectIdArray& ordered = d.levelsManager().levels();
    const std::vector<OdDbObjectId> levels(ordered.begin(), ordered.end());
    return prepare3DSideDrawing(d.folder(), levels,
                                [&d](const OdDbObjectId& levelId) { return d.getLevelObjManager(levelId); });
  };
  bindLegendExports(exports);
}
