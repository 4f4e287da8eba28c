#pragma once
// VhAzimuthCtrl: the north arrow of the plan view, 35 pixels in from the viewport's upper-right
// corner, 25 pixels in size, pointing to the project north of the drawing's CAD settings.
// drawNorthArrow draws the glyph; the azimuth input tracker draws it too.

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "views/vh_drawable_base.h"

class VhAzimuthCtrl : public VhDrawableBase {
public:
  // Distance of the arrow's centre from the viewport's upper-right corner and its size, in pixels.
  static constexpr double kCornerOffset = 35.0;
  static constexpr double kSize = 25.0;

  VhAzimuthCtrl() { setColor(OdCmEntityColor(0, 255, 0)); }
  // The drawing's CAD settings, whose north azimuth the arrow follows (0 without them).
  void setSettingsId(const OdDbObjectId& id) { settingsId_ = id; }
  const OdDbObjectId& settingsId() const { return settingsId_; }

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  OdDbObjectId settingsId_;
};

// Two rings of radius size + size/12 and size, a filled shaft and head along the unit direction
// and the letter "N" beside the shaft; ignored by selection.
void drawNorthArrow(OdGiViewportDraw& vd, const OdGePoint3d& centre, const OdGeVector3d& direction, double size);
