/*
 * Draws a filled plus sign as one closed polygon around the stored position, with its sizes worked
 * out from the current pixel size at each drawing.
 */
#include "views/vh_mouse_cursor_tracker.h"

#include <algorithm>

#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"

namespace {
constexpr OdUInt16 kCursorColor = 7;
}  // namespace

void VhMouseCursorTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!isShown()) return;
  const OdGeVector2d pixel = pixelSize(*vd);
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setColor(kCursorColor);
  traits.setFillType(kOdGiFillAlways);
  // Standard display needs the solid-fill flag besides the fill type; OR-ing it in keeps the flags
  // already set.
  if (vd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | OdGiSubEntityTraits::kDrawSolidFill);
  // The smaller pixel side gives both strokes one thickness: pixels of 0.5 by 0.4 give e = 0.2,
  // arms 0.4 thick, dx = 10 and dy = 8.
  const double e = std::min(pixel.x, pixel.y) / 2.0;
  const double dx = kArmPixels * pixel.x, dy = kArmPixels * pixel.y;
  const double x = position_.x, y = position_.y, z = position_.z;
  // The twelve corners of a plus sign, closed on the first.
  const OdGePoint3d plus[13] = {{x - e, y + e, z},      {x - e, y + e + dy, z}, {x + e, y + e + dy, z},
                                {x + e, y + e, z},      {x + e + dx, y + e, z}, {x + e + dx, y - e, z},
                                {x + e, y - e, z},      {x + e, y - e - dy, z}, {x - e, y - e - dy, z},
                                {x - e, y - e, z},      {x - e - dx, y - e, z}, {x - e - dx, y + e, z},
                                {x - e, y + e, z}};
  vd->geometry().polygon(13, plus);
}
