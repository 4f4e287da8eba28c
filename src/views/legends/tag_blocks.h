#pragma once
// The tag of an element label: a block holding an optional frame (a regular polygon or a circle
// centred on the block's origin) and one attribute definition "Value" that receives the label's
// text. One block per label kind and shape; "_None" (no border) is shared by every kind without
// a border and is the multileaders' invisible arrow.

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_legends.h"

class OdDbDatabase;

// "Square" ... "Hexagon", "NoBorder"; empty above 5.
OdString tagShapeName(int shape);
// "_None" for shape 0, else "_Tag<shape name>-<kind>".
OdString tagBlockName(int shape, int kind);
// The kind's tag block, made or refreshed from the record.
OdDbObjectId makeTagBlock(OdDbDatabase* db, const LegendLayoutData& record, int kind);
// The block "_None", made empty when missing.
OdDbObjectId makeEmptyTagBlock(OdDbDatabase* db);
// The block's first closed polyline (made when missing) reset to the n corners of circumradius
// r(size) starting at the angle; the block's first circle (made when missing) of radius size/2;
// the block's first attribute definition (made when missing) in the text style.
OdDbObjectId makeTagPolygon(const OdDbObjectId& blockId, int vertexCount, double size, double startAngle);
OdDbObjectId makeTagCircle(const OdDbObjectId& blockId, double size);
OdDbObjectId makeTagAttributeDefinition(const OdDbObjectId& blockId, const OdDbObjectId& textStyleId);
// The distance from the tag's centre to its border along the label's direction.
double tagHalfExtent(const LegendTagStyle& tag);
