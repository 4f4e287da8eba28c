#pragma once
// The host's legend layout as the drawing keeps it: the engine's own copy of the host record, the
// names of the legend objects in a drawing (one name space per kind of object: layers, text
// styles, multileader styles and table styles may all be called VhLayout-1), and the rebuild of
// every legend style of a database from a layout.

#include <memory>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_legends.h"

class OdDbDatabase;
class OdDbTableStyle;

// A copy on the C heap that never points into the host's memory; null for a null record. A
// count-0 table list copies no table buffers, whatever the host left in those fields. A failed
// allocation frees what the copy has and throws.
LegendLayoutData* copyLegendLayoutData(const LegendLayoutData* record);
// Frees every buffer of the copy and the copy; null does nothing.
void freeLegendLayoutData(LegendLayoutData* copy);
struct LegendLayoutFree {
  void operator()(LegendLayoutData* copy) const { freeLegendLayoutData(copy); }
};
using LegendLayoutCopy = std::unique_ptr<LegendLayoutData, LegendLayoutFree>;

inline constexpr int kLabelKindCount = 7;  // the multileader label kinds 0 to 6

// "VhLayout-<kind>" (the kind as an unsigned byte), "VhLayout-<index>", "VhLayout-Tables".
OdString legendLayoutName(int kind);
OdString legendTableStyleName(int index);
OdString legendTablesLayerName();
// Whether the whole name is "VhLayout-" and digits; the number of a match is stored when asked
// for. Digits that do not fit an int are no match.
bool parseLegendLayoutName(const OdString& name, int* number = nullptr);
bool isLegendLayoutName(const OdString& name);
// What the layer list marks as a legend layer: a layout name or the tables layer.
bool isLegendLayoutLayer(const OdString& name);

// Colour words: the low 24 bits 0x000000 and 0xFFFFFF mean "default".
bool isDefaultLegendColour(std::uint32_t colour);

// Text style VhLayout-<n>: the label style (0) and the table style (1), made or refreshed.
OdDbObjectId makeLegendTextStyle(OdDbDatabase* db, const LegendLayoutData& record, int n);
// VhLayout-0, else "VhTextStyle", else the database's standard text style.
OdDbObjectId findLabelTextStyle(OdDbDatabase* db);

OdDbObjectId makeLegendKindLayer(OdDbDatabase* db, const LegendLayoutData& record, int kind);
OdDbObjectId makeLegendTablesLayer(OdDbDatabase* db);
// Also rebuilds the kind's tag block and sets it as the style's content; an existing style keeps
// its other settings.
OdDbObjectId makeLegendLeaderStyle(OdDbDatabase* db, const LegendLayoutData& record, int kind);
OdDbObjectId makeLegendTableStyle(OdDbDatabase* db, const LegendLayoutData& record, int index);
// One row format onto one row type (1 data, 2 title, 4 header) of the style.
void applyLegendRowFormat(OdDbTableStyle& style, const LegendRowFormat& format, int rowType,
                          const OdDbObjectId& textStyle);

// Every legend style of the database; nothing for a null record.
void rebuildLegendLayouts(OdDbDatabase* db, const LegendLayoutData* record);

// The layers of the label kinds, and the tables layer, erased where present.
void removeLegendKindLayers(OdDbDatabase* db);
void removeLegendTablesLayer(OdDbDatabase* db);
