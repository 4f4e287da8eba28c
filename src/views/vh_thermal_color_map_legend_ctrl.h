#pragma once
// VhThermalColorMapLegendCtrl: the key of the thermal colour map at the right edge of a viewport
// shown in the view mode that colours elements by transmittance: a bar of the map's colour steps
// (step 0 at the bottom), value labels along it, the unit under it and an outline. In any other
// view mode it draws nothing. It reads the document's settings and ramp at every drawing.

#include "views/vh_drawable_base.h"

class VhElementHost;

class VhThermalColorMapLegendCtrl : public VhDrawableBase {
public:
  // The name the document adds the legend under.
  static constexpr const char16_t* kOverlayName = u"VhThermalColorMapLegendCtrl";
  // The view mode the legend belongs to.
  static constexpr int kThermalViewMode = 2;
  // Pixel measures: the bar's distance from the right edge and its width, the margin kept above
  // and below it, the text height, and the most value labels drawn.
  static constexpr double kRightOffset = 60.0;
  static constexpr double kBarWidth = 50.0;
  static constexpr double kBottomMargin = 120.0;
  static constexpr double kTextHeight = 12.0;
  static constexpr int kMaxLabels = 5;

  explicit VhThermalColorMapLegendCtrl(const VhElementHost* host) : host_(host) {}

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  const VhElementHost* host_;
};
