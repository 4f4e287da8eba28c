#include "input/live_dimension.h"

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

void drawLiveDimension(OdGiViewportDraw* vd, OdDbAlignedDimension& dimension) {
  OdGePoint2d density;
  vd->viewport().getNumPixelsInUnitSquare(vd->viewport().getCameraTarget(), density, true);
  if (density.x > 0.0) dimension.setDimtxt(kLiveDimensionTextPixels / density.x);
  dimension.recomputeDimBlock(true);
  odDrawEntity(vd->geometry(), &dimension);
}
