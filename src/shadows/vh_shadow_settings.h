#pragma once
// VhShadowSettings: the drawing's shadow settings, one object in the named-objects dictionary
// under its DXF name: the relative azimuth range and step of the last request (degrees) and the
// strip widths of walls and of doors, windows and opaque modules in the overhang pass (drawing
// units). Getters need the object open for read, setters open for write.

#include "od/base/OdTypes.h"
#include "od/db/OdDbObject.h"

class VhShadowSettings : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(VhShadowSettings);

  static constexpr OdInt16 kFilingVersion = 1;

  VhShadowSettings() = default;

  OdInt32 azimuthMinValue() const;
  OdInt32 azimuthMaxValue() const;
  OdInt32 azimuthStep() const;
  double wallStripWidth() const;
  double guestStripWidth() const;
  void setAzimuthRange(OdInt32 minimum, OdInt32 maximum, OdInt32 step);
  void setStripWidths(double wall, double guest);

  // A filed version above 1 answers eMakeMeProxy, one of 0 or below keeps the current values;
  // either way the object is unchanged.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdInt32 azimuthMinValue_ = -90;
  OdInt32 azimuthMaxValue_ = 90;
  OdInt32 azimuthStep_ = 1;
  double wallStripWidth_ = 1.0;
  double guestStripWidth_ = 0.25;
};

using VhShadowSettingsPtr = OdSmartPtr<VhShadowSettings>;
