/*
 * Brings the legends of one storey or the whole building up to the host's layout record. The
 * record goes into the document first; then each chosen storey has its styles, labels and tables
 * rebuilt, in that order, from the same record. One edit encloses it all.
 */
#include "document/document_legends.h"

#include <vector>

#include "document/vh_arch_doc.h"
#include "levels/vh_levels_manager.h"
#include "views/legends/element_labels.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_tables.h"

void updateDocumentLegends(VhArchDoc& doc, const LegendLayoutData* record, bool currentLevelOnly, bool forceAll) {
  // The label and table steps read the record: without one the update has nothing to do.
  if (!record) return;
  doc.beginModification();
  try {
    doc.setLegendLayout(record);
    // The ids are copied out, so the loop does not depend on the manager's own array while
    // drawings are being changed.
    std::vector<OdDbObjectId> levels;
    if (currentLevelOnly) {
      // Without a current level the list stays empty: the layout is still stored and the views
      // regenerated.
      if (!doc.currentLevelId().isNull()) levels.push_back(doc.currentLevelId());
    } else {
      const OdDbObjectIdArray& ordered = doc.levelsManager().levels();
      levels.assign(ordered.begin(), ordered.end());
    }
    for (const OdDbObjectId& level : levels) {
      OdDbObjectPtr object = level.openObject();
      if (object.isNull()) continue;
      OdDbDatabase* db = object->database();
      object.release();
      rebuildLegendLayouts(db, record);
      updateLevelLegendLabels(level, *record, forceAll);
      rebuildLevelLegendTables(level, *record);
    }
  } catch (...) {
    // Closes the edit on the failing path too, so beginModification is matched once either way;
    // the views are then not regenerated.
    doc.commandFinished(nullptr, true);
    throw;
  }
  doc.commandFinished(nullptr, true);
  doc.regenAllViews();
}
