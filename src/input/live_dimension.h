#pragma once
// The live dimension: an aligned dimension outside the drawing that a tracker redraws at every
// cursor move, so that the user reads the length of what is being placed. Its text is 10 pixels
// high at every zoom.

#include "od/db/OdDbObjectId.h"
#include "od/ents/OdDbAlignedDimension.h"

class OdDbDatabase;
class OdGiViewportDraw;

using LiveDimension = OdDbAlignedDimensionPtr;

// Screen height of the dimension text.
inline constexpr double kLiveDimensionTextPixels = 10.0;

// A new aligned dimension with the drawing's defaults in the style (the drawing's standard style
// for a null id).
LiveDimension createLiveDimension(OdDbDatabase* pDb, const OdDbObjectId& dimStyleId);
// The text height of 10 pixels at the viewport's camera target, the block rebuilt, and the
// dimension drawn into the viewport (after the caller set its definition points).
void drawLiveDimension(OdGiViewportDraw* vd, OdDbAlignedDimension& dimension);
