#pragma once
// Binds the legends of the views: their three entity classes, the elements' label hooks and the
// legend exports of the building document (vhLegendLayoutInit, vhLegendLayoutUpdate, the storey
// DXF's legend styles).

void bindLegends();

// The legend update of the document: the copy replaced, then for the current level or every
// level the legend styles, the element labels and the legend tables, in one document edit.
class VhArchDoc;
struct LegendLayoutData;
void updateDocumentLegends(VhArchDoc& doc, const LegendLayoutData* record, bool currentLevelOnly, bool forceAll);
