#pragma once
// The elevation marker of a roof's reference point: a cross and a circle, with the fill and text
// two filled quarter discs and (unless left out) a framed leader text of the value in the drawing's
// measure unit.

#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"
#include "od/gi/OdGiGeometry.h"

class OdDbDatabase;

void drawElevationMarker(OdGiWorldGeometry& geometry, OdDbDatabase* db, const OdGePoint3d& point, double value,
                         const OdDbObjectId& layerId, const OdCmEntityColor& colour, double radius, bool withFill,
                         bool withLabel = true);
