/*
 * Holds the shadow settings behind open-mode checks and files them with the drawing. The setters
 * store what they are given without checking it; VhShadowCalculatorPrivate validates and rounds a
 * request before calling them. In the file a version number comes first, then three integers and
 * two doubles, and both filing methods must keep that order.
 */
#include "shadows/vh_shadow_settings.h"

#include "engine/engine_names.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhShadowSettings, OdDbObject, VhShadowSettings::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0, "VhShadowSettings", "VHSHADOWSETTINGS",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhShadowSettings);

OdInt32 VhShadowSettings::azimuthMinValue() const {
  assertReadEnabled();
  return azimuthMinValue_;
}
OdInt32 VhShadowSettings::azimuthMaxValue() const {
  assertReadEnabled();
  return azimuthMaxValue_;
}
OdInt32 VhShadowSettings::azimuthStep() const {
  assertReadEnabled();
  return azimuthStep_;
}
double VhShadowSettings::wallStripWidth() const {
  assertReadEnabled();
  return wallStripWidth_;
}
double VhShadowSettings::guestStripWidth() const {
  assertReadEnabled();
  return guestStripWidth_;
}

// Takes the three values together so that the limits and the step stay matched: a half range of 49
// with step 7 arrives as -49, 49, 7.
void VhShadowSettings::setAzimuthRange(OdInt32 minimum, OdInt32 maximum, OdInt32 step) {
  assertWriteEnabled();
  azimuthMinValue_ = minimum;
  azimuthMaxValue_ = maximum;
  azimuthStep_ = step;
}

void VhShadowSettings::setStripWidths(double wall, double guest) {
  assertWriteEnabled();
  wallStripWidth_ = wall;
  guestStripWidth_ = guest;
}

void VhShadowSettings::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  // Written ahead of the fields so that dwgInFields() can decide whether it knows the layout
  // before reading further. A changed layout needs a higher kFilingVersion.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt32(azimuthMinValue_);
  pFiler->wrInt32(azimuthMaxValue_);
  pFiler->wrInt32(azimuthStep_);
  pFiler->wrDouble(wallStripWidth_);
  pFiler->wrDouble(guestStripWidth_);
}

OdResult VhShadowSettings::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult base = OdDbObject::dwgInFields(pFiler);
  if (base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // With kFilingVersion at 1, a filed 2 ends here before its unknown fields are read.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version <= 0) return eOk;
  // Read whole before taking any: a short stream leaves the object as it was.
  const OdInt32 minimum = pFiler->rdInt32();
  const OdInt32 maximum = pFiler->rdInt32();
  const OdInt32 step = pFiler->rdInt32();
  const double wall = pFiler->rdDouble();
  const double guest = pFiler->rdDouble();
  azimuthMinValue_ = minimum;
  azimuthMaxValue_ = maximum;
  azimuthStep_ = step;
  wallStripWidth_ = wall;
  guestStripWidth_ = guest;
  return eOk;
}
