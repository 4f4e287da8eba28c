/*
 * Creates the dimension that a tracker keeps outside the drawing, and at each draw fits its text
 * to the zoom and rebuilds its block before drawing it.
 */
#include "input/live_dimension.h"

#include "input/overlay_point_tracker.h"

#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"

LiveDimension createLiveDimension(OdDbDatabase* pDb, const OdDbObjectId& dimStyleId) {
  LiveDimension dimension = OdDbAlignedDimension::createObject();
  dimension->setDatabaseDefaults(pDb);
  const OdDbObjectId style = !dimStyleId.isNull() ? dimStyleId
                             : pDb != nullptr   ? pDb->getDimStyleStandardId()
                                                : OdDbObjectId();
  if (!style.isNull()) {
    dimension->setDimensionStyle(style);
    dimension->setDimstyleData(style);
  }
  return dimension;
}

double pixelsPerUnit(const OdGiViewportDraw* vd) {
  OdGePoint2d density;
  vd->viewport().getNumPixelsInUnitSquare(vd->viewport().getCameraTarget(), density, true);
  return density.x;
}

void drawLiveDimension(OdGiViewportDraw* vd, OdDbAlignedDimension& dimension) {
  const double px = pixelsPerUnit(vd);
  // Pixels divided by pixels per unit give drawing units: at 2 pixels per unit the text becomes 5
  // units high. A density of zero leaves the height as it was.
  if (px > 0.0) dimension.setDimtxt(kLiveDimensionTextPixels / px);
  dimension.recomputeDimBlock(true);
  odDrawEntity(vd->geometry(), &dimension);
}
