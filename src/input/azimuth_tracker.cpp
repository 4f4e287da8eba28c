/*
 * Turns picked cursor points into a north arrow: setValue stores the latest usable point and
 * requests a redraw, and subViewportDraw derives the arrow's direction and size from it.
 */
#include "input/azimuth_tracker.h"

#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiViewportDraw.h"
#include "views/vh_azimuth_ctrl.h"

AzimuthTracker::AzimuthTracker(const OdGePoint3d& basePoint, const OdCmEntityColor& colour)
    : basePoint_(basePoint), currentPoint_(basePoint + OdGeVector3d(0.0, 1.0, 0.0)), colour_(colour) {}

void AzimuthTracker::setValue(const OdGePoint3d& point) {
  // On the location the direction is undefined: the last one stays.
  if (point.distanceTo(basePoint_) <= kMinDistance) return;
  currentPoint_ = point;
  invalidate();
}

void AzimuthTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  const OdGeVector3d towards = currentPoint_ - basePoint_;
  const double size = towards.length();
  // Guards the division below; the constructor's one-unit offset and the test in setValue normally
  // keep size above the limit.
  if (size <= kMinDistance) return;
  OdGiSubEntityTraitsSaver saved(&vd->subEntityTraits());
  vd->subEntityTraits().setTrueColor(colour_);
  drawNorthArrow(*vd, basePoint_, towards / size, size);
}
