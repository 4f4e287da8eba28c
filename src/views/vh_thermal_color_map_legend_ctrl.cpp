/*
 * Paints the legend in eye coordinates, so it keeps its place and size on screen while the camera
 * moves. A drawing passes the mode, visibility and density checks first, then converts the pixel
 * measures to drawing units with one factor and works upward from the bar's lower-left corner.
 * Bands, labels, unit text and outline share that corner and the bar height.
 */
#include "views/vh_thermal_color_map_legend_ctrl.h"

#include <cstdio>

#include "elements/structure_queries.h"
#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbObject.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "structures/vh_arch_settings.h"
#include "views/view_tolerances.h"

namespace {

const OdCmEntityColor kWhite(255, 255, 255), kBlack(0, 0, 0);

// Contrasts with the viewport's background: white on dark, black on light. White is also the
// answer when the settings have no id or cannot be opened.
OdCmEntityColor unitColorOf(const VhElementHost& host, const OdDbObjectId& viewportId) {
  const OdDbObjectId id = host.cadSettingsId();
  if (id.isNull()) return kWhite;
  VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(id);
  if (settings.isNull()) return kWhite;
  return settings->isDarkBackground(viewportId) ? kWhite : kBlack;
}

void drawLabel(OdGiGeometry& geometry, const OdGePoint3d& at, double height, const OdString& text) {
  geometry.text(at, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, height, 1.0, 0.0, text);
}

}  // namespace

void VhThermalColorMapLegendCtrl::subViewportDraw(OdGiViewportDraw* vd) const {
  if (host_ == nullptr) return;
  const OdDbObjectId viewportId(vd->viewportObjectId());
  const OdSmartPtr<VhArchSettings> arch = openArchSettings(host_);
  // Without settings the mode falls back to 1, which differs from kThermalViewMode, so nothing is
  // drawn.
  const int mode = arch.isNull() ? 1 : int(arch->getViewMode(viewportId));
  if (mode != kThermalViewMode || !isShown()) return;
  double d = overlayPixelDensity(*vd);
  if (d > kVhOverlayMaxPixelDensity) return;
  // A density of zero would make the division below fail, so one pixel then counts as one unit.
  if (d == 0.0) d = 1.0;
  const double p = 1.0 / d;

  const OdGiViewport& vp = vd->viewport();
  OdGiGeometry& geometry = vd->geometry();
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  // From here to the matching pop, coordinates are eye coordinates; leaving between the two would
  // keep the transform on the stack.
  geometry.pushModelTransform(vp.getEyeToModelTransform());
  OdGePoint2d lo, up;
  vp.getViewportDcCorners(lo, up);
  traits.setSelectionFlags(OdGiSubEntityTraits::kSelectionIgnore);
  traits.setFillType(kOdGiFillAlways);
  // With p = 0.1 and up.x = 40, the bar starts at 34 and is 5 wide, ending 10 pixels short of the
  // edge.
  const double x0 = up.x - kRightOffset * p, y0 = lo.y + kBottomMargin * p, w = kBarWidth * p;
  const double h = (up.y - lo.y) - 2.0 * kBottomMargin * p;
  // A view lower than the two margins, 240 pixels, gives a negative height and shows no legend.
  if (h >= 0.0) {
    const VhThermalRampSettings& ramp = host_->thermalRamp();
    const int n = ramp.count;
    for (int i = 0; i < n; ++i) {
      const OdUInt32 word = thermalRampColor(ramp, i);
      // The colour word holds its first component in the low byte, so the bytes are passed from
      // low to high.
      traits.setTrueColor(OdCmEntityColor(OdUInt8(word & 0xFF), OdUInt8((word >> 8) & 0xFF), OdUInt8((word >> 16) & 0xFF)));
      const double b = y0 + i * h / n, t = y0 + (i + 1) * h / n;
      const OdGePoint3d band[5] = {{x0, t, 0}, {x0, b, 0}, {x0 + w, b, 0}, {x0 + w, t, 0}, {x0, t, 0}};
      geometry.polygon(5, band);
    }

    traits.setTrueColor(kWhite);
    const float a = ramp.lower, top = ramp.upper;
    const double labelX = x0 + 7.0 * p, height = kTextHeight * p;
    char text[64];
    // Equal limits are handled apart because the label position divides by their difference.
    if (a == top) {
      // No span to spread labels over: the one value at the bottom.
      std::snprintf(text, sizeof text, "%.2f", double(a));
      drawLabel(geometry, OdGePoint3d(labelX, y0, 0.0), height, OdString(text));
    } else if (a < top) {
      // Each label's value from its index, so that rounding cannot add a sixth or lose the last.
      const float step = (top - a) * 0.25f;
      for (int k = 0; k < kMaxLabels; ++k) {
        const float v = k == kMaxLabels - 1 ? top : a + float(k) * step;
        if (!(v <= top)) break;
        std::snprintf(text, sizeof text, "%.2f", double(v));
        // The text height is taken off the travel so that the top label stays inside the bar. For
        // limits 0 and 2 the third label reads 1.00 and sits at half of h minus the text height.
        const double y = y0 + double(v - a) / double(top - a) * (h - kTextHeight * p);
        drawLabel(geometry, OdGePoint3d(labelX, y, 0.0), height, OdString(text));
      }
    }

    const OdCmEntityColor unit = unitColorOf(*host_, viewportId);
    traits.setTrueColor(unit);
    drawLabel(geometry, OdGePoint3d(x0 - 10.0 * p, y0 - 18.0 * p, 0.0), height, OdString(u"W/m²K"));
    const OdGePoint3d outline[5] = {{x0, y0, 0}, {x0 + w, y0, 0}, {x0 + w, y0 + h, 0}, {x0, y0 + h, 0}, {x0, y0, 0}};
    geometry.polyline(5, outline);
  }
  geometry.popModelTransform();
}
