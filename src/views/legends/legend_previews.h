#pragma once
// The samples a host shows while the user edits the legend settings, built in a preview drawing's
// model space and reused by the next call: one label of a kind (a multileader with a 1 m scale
// bar and a mark at the labelled point for kinds 0 to 6, a sub-label for kinds 7 to 10), or one
// table with three sample rows.

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_legends.h"
#include "views/legends/legend_tables.h"

class OdDbDatabase;

// texts: 10 headers then the 10 matching values; an entry empty on either side is skipped.
OdString previewLabelText(const LegendLayoutData& record, int kind, const vhChar* const* texts);
// texts: the title, up to six headers (ending at the first empty one), then the sample cell of
// each column at 7 + j.
LegendTableContent previewTableContent(const vhChar* const* texts);

OdDbObjectId makeScaleBarBlock(OdDbDatabase* db, const OdDbObjectId& textStyle);
OdDbObjectId makeReferenceMarkBlock(OdDbDatabase* db);

bool previewLegendLabel(OdDbDatabase* db, const LegendLayoutData& record, int kind, const vhChar* const* texts);
bool previewLegendTable(OdDbDatabase* db, const LegendLayoutData& record, int index, const vhChar* const* texts);
