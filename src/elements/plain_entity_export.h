#pragma once
// The plain entities the per-layer DXF export writes for an element's outline: a closed polyline
// and a hatch on it in the block table record of the target drawing.

#include <cstdint>

#include "od/base/OdCmColor.h"
#include "od/base/OdString.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"

// Appends to the record a closed polyline through the points' x and y at elevation 0, and a hatch
// of the predefined pattern at the scale on that polyline, both on the layer and in the colour.
// Throws OdError when the drawing has no hatch class.
void appendPolylineWithHatch(const OdDbObjectId& blockRecordId, const OdString& layerName, const OdCmColor& colour,
                             const OdString& patternName, const OdGePoint3d* points, int count,
                             double patternScale = 1.0);

// An element's outline into the model space of the target drawing: on the element's layer (by
// name), in the three colour bytes of the colour word, with a solid hatch.
void appendElementOutline(OdDbDatabase* target, const OdDbEntity& element, std::uint32_t colourWord,
                          const OdGePoint3d* points, int count);

// The RGB colour of a colour word's three colour bytes.
OdCmColor plainColourOf(std::uint32_t colourWord);
// The name of the entity's layer; empty when it has none.
OdString layerNameOf(const OdDbEntity& entity);
// Adds a layer of the name, in the default colour, to the drawing's layer table; its id.
OdDbObjectId addLayerRecord(OdDbDatabase* db, const OdString& name);
// Puts an entity of the target drawing on the named layer (an empty name leaves it where it is),
// adding the layer to a drawing without it; throws OdError for an entity in no drawing, so that
// an export never writes a record on another layer than its element's.
void putOnLayer(OdDbEntity& entity, const OdString& layerName);

// The predefined pattern of every element outline.
inline constexpr char16_t kSolidHatchPattern[] = u"SOLID";
