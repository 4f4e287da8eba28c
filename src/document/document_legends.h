#pragma once
// The legend update of a building document: the host's layout record copied into the document,
// then for the current storey or every storey the legend styles, the element labels and the
// legend tables, in one document edit.

class VhArchDoc;
struct LegendLayoutData;

// A null record changes nothing.
void updateDocumentLegends(VhArchDoc& doc, const LegendLayoutData* record, bool currentLevelOnly, bool forceAll);
