// The host's legend layout on a building document: the record kept, and the legends of the
// storeys brought up to it.
#include "document/arch_export_guard.h"
#include "document/document_legends.h"
#include "views/legends/legend_layout.h"
#include "vhcad/vh_building.h"

VH_EXPORT void vhLegendLayoutInit(vhDocHandle doc, const void* layout) {
  // A null layout leaves the document without a copy.
  onArchDocumentDo("vhLegendLayoutInit", doc, [&](VhArchDoc& d) {
    d.setLegendLayout(static_cast<const LegendLayoutData*>(layout));
    d.regenAllViews();
  });
}

VH_EXPORT void vhLegendLayoutUpdate(vhDocHandle doc, const void* layout, int32_t currentLevelOnly,
                                    int32_t labelFlag) {
  if (!layout) return;
  onArchDocumentDo("vhLegendLayoutUpdate", doc, [&](VhArchDoc& d) {
    updateDocumentLegends(d, static_cast<const LegendLayoutData*>(layout), (currentLevelOnly & 0xFF) != 0,
                          (labelFlag & 0xFF) != 0);
  });
}
