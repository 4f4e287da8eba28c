#pragma once
// The words and numbers of the legends: the header of each legend property (a label's or a
// table column's), the value texts of a thermal structure's properties, and number formats.
// Property codes 1 to 6 describe a structure, 7 to 17 a room, its group or its zone.

#include "od/base/OdString.h"

class VhThermStructure;

inline constexpr int kLabelHeader = 0;
inline constexpr int kTableHeader = 1;

// The host's text of the header key; empty for a code without a key of that kind.
OdString legendPropertyHeader(int code, int headerKind);
// Codes 1 to 6 of a structure; empty without one, for other codes, and for a size (4) of a
// structure that is not opaque or a dimension (5) of one that is not transparent.
OdString structurePropertyText(int code, const VhThermStructure* structure);

// "300.0 mm" of metres; "120.0 x 150.0 cm" of metres; "0.280 W/m²K".
OdString thicknessText(double metres);
OdString dimensionsText(double widthMetres, double heightMetres);
OdString transmittanceText(double value);
// The opaque structure's layers summed, or its declared thickness without layers; < 0 for a
// structure that is not opaque.
double structureThickness(const VhThermStructure* structure);

class OdDbObjectId;
// Codes 7 to 17 of a room or a room group; an id of neither gives an empty text (code 13 reads
// the unknown calculation mode).
OdString roomPropertyText(const OdDbObjectId& id, int code);
// The host's text of a calculation mode byte (0 never, 1 summer, 2 winter, 3 always).
OdString calculationModeText(int mode);
