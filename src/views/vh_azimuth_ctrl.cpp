/*
 * Draws a north arrow of constant pixel size near a viewport's upper-right corner. On each draw
 * subViewportDraw turns pixel distances into world lengths, takes the corner from eye to world
 * space and reads the azimuth from the settings, then passes centre, direction and size to
 * drawNorthArrow. Nothing is kept between draws, so a changed azimuth shows at the next one.
 */
#include "views/vh_azimuth_ctrl.h"

#include <cmath>

#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbObject.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "views/view_tolerances.h"

namespace {

double northAzimuthOf(const OdDbObjectId& id) {
  if (id.isNull()) return 0.0;
  VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(id);
  return settings.isNull() ? 0.0 : settings->northAzimuth();
}

}  // namespace

void VhAzimuthCtrl::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!isShown()) return;
  double c = overlayPixelDensity(*vd);
  if (c > kVhOverlayMaxPixelDensity) return;
  // Prevents a division by zero where the viewport reports no density. With 5 pixels per unit the
  // offset is 35 / 5 = 7 units and the size 5.
  if (c == 0.0) c = 1.0;
  const OdGiViewport& vp = vd->viewport();
  OdGePoint2d lowerLeft, upperRight;
  vp.getViewportDcCorners(lowerLeft, upperRight);
  const OdGePoint3d corner = vp.getWorldToEyeTransform().inverse() * OdGePoint3d(upperRight.x, upperRight.y, 0.0);
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;
  vp.getFrontAndBackClipValues(clipFront, clipBack, front, back);
  // The offsets are taken along world x and y, so the arrow sits in the screen corner only while
  // those axes run along the screen, as in a plan view.
  const OdGePoint3d centre(corner.x - kCornerOffset / c, corner.y - kCornerOffset / c,
                           vp.getCameraTarget().z + 0.5 * front);
  OdGeVector3d direction = OdGeVector3d::kYAxis;
  // Positive angles turn counterclockwise seen from above: a quarter turn takes +Y to -X.
  direction.rotateBy(northAzimuthOf(settingsId_), OdGeVector3d::kZAxis);
  vd->subEntityTraits().setTrueColor(color());
  drawNorthArrow(*vd, centre, direction.normal(), kSize / c);
}

void drawNorthArrow(OdGiViewportDraw& vd, const OdGePoint3d& p, const OdGeVector3d& d, double s) {
  OdGiSubEntityTraits& traits = vd.subEntityTraits();
  OdGiGeometry& geometry = vd.geometry();
  const OdGeVector3d n = d.perpVector().normal();
  // For s = 24 the step is 4: the shaft is 16 long, the head runs from 16 to 24, and the outer
  // ring has radius 26.
  const double step = s / 6.0, half = s / 25.0;
  traits.setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
  traits.setFillType(kOdGiFillNever);
  geometry.circle(p, s + s / 12.0, OdGeVector3d::kZAxis);
  geometry.circle(p, s, OdGeVector3d::kZAxis);

  traits.setFillType(kOdGiFillAlways);
  if (vd.regenType() == kOdGiStandardDisplay)
    traits.setDrawFlags(traits.drawFlags() | OdGiSubEntityTraits::kDrawSolidFill);
  traits.setTransparency(OdCmTransparency(OdUInt8(255)));
  const OdGeVector3d shaft = (s - 2.0 * step) * d;
  const OdGePoint3d shaftPoints[5] = {p - half * n, p + half * n, p + half * n + shaft, p - half * n + shaft,
                                      p - half * n};
  geometry.polygon(5, shaftPoints);
  const OdGePoint3d tip = p + s * d;
  const OdGePoint3d headPoints[4] = {tip, tip - step * n - 2.0 * step * d, tip + step * n - 2.0 * step * d, tip};
  geometry.polygon(4, headPoints);
  geometry.text(p - (s / 4.0) * n - (s / 8.0) * d, OdGeVector3d::kZAxis, n, s / 2.0, 1.0, 0.0, OdString(u"N"));
}
