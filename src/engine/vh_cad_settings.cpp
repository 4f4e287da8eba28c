/*
 * Holds settings as a database object: a block of plain fields and a map of view colours keyed by
 * viewport id. The accessors check read or write access before touching either. The filing methods
 * write and read the same sequence, led by a version number, so a field added to one must be added
 * to the other at the same place. A viewport without an entry reads as the default colours, and
 * asking for it adds no entry.
 */
#include "engine/vh_cad_settings.h"

#include "engine/engine_names.h"
#include "engine/settings_accessors.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhCadSettings, OdDbObject, VhCadSettings::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0, "VhCadSettings",
                       "VHADSETTINGS", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhCadSettings);

namespace {
constexpr std::size_t kInitialBuckets = 8;

// Adds the three low bytes and ignores the top one: 0x00102030 gives 48 + 32 + 16 = 96.
int colorByteSum(OdUInt32 color) {
  return static_cast<int>((color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF));
}
}  // namespace

// The constructor and dwgInFields both take their map from here, so a loaded object starts from
// the same bucket count and load factor as a new one.
VhCadSettings::ViewSettingsMap VhCadSettings::newViewSettingsMap() {
  ViewSettingsMap map(kInitialBuckets);
  map.max_load_factor(1.0f);
  return map;
}

VhCadSettings::VhCadSettings() : viewSettings_(newViewSettingsMap()) {}


VH_SETTING_ACCESSORS(VhCadSettings, bool, isNorthArrowVisible, setNorthArrowVisible, f_.northArrowVisible)
VH_SETTING_ACCESSORS(VhCadSettings, double, northAzimuth, setNorthAzimuth, f_.northAzimuth)
VH_SETTING_ACCESSORS(VhCadSettings, bool, isOSnapOn, setOSnapOn, f_.oSnapOn)
VH_SETTING_ACCESSORS(VhCadSettings, OdInt32, oSnapModes, setOSnapModes, f_.oSnapModes)
VH_SETTING_ACCESSORS(VhCadSettings, OdInt32, oSnapModes2, setOSnapModes2, f_.oSnapModes2)
VH_SETTING_ACCESSORS(VhCadSettings, OdInt8, snapAperture, setSnapAperture, f_.snapAperture)
VH_SETTING_ACCESSORS(VhCadSettings, bool, isOTrackOn, setOTrackOn, f_.oTrackOn)
VH_SETTING_ACCESSORS(VhCadSettings, bool, isOrthoOn, setOrthoOn, f_.orthoOn)
VH_SETTING_ACCESSORS(VhCadSettings, OdInt8, dimensionUnit, setDimensionUnit, f_.dimensionUnit)
VH_SETTING_ACCESSORS(VhCadSettings, double, labelTextSize, setLabelTextSize, f_.labelTextSize)
VH_SETTING_ACCESSORS(VhCadSettings, bool, isAutoSaveOn, setAutoSaveOn, f_.autoSaveOn)
VH_SETTING_ACCESSORS(VhCadSettings, OdInt32, autoSaveInterval, setAutoSaveInterval, f_.autoSaveInterval)

VhCadViewSettings VhCadSettings::viewSettings(const OdDbObjectId& viewportId) const {
  assertReadEnabled();
  const auto it = viewSettings_.find(viewportId);
  // Returned by value, so changing the result does not touch the stored entry.
  return it == viewSettings_.end() ? VhCadViewSettings() : it->second;
}

bool VhCadSettings::hasViewSettings(const OdDbObjectId& viewportId) const {
  assertReadEnabled();
  return viewSettings_.count(viewportId) != 0;
}

std::size_t VhCadSettings::numViewSettings() const {
  assertReadEnabled();
  return viewSettings_.size();
}

bool VhCadSettings::isDarkBackground(const OdDbObjectId& viewportId) const {
  // The bound is inclusive, and a viewport without an entry is judged by the default background
  // colour.
  return colorByteSum(viewSettings(viewportId).backgroundColor) <= kDarkBackgroundMaxSum;
}

VhCadViewSettings& VhCadSettings::entryFor(const OdDbObjectId& viewportId) {
  assertWriteEnabled();
  // The index operator inserts a default entry for an unknown viewport, so setting one colour
  // makes hasViewSettings true and leaves the other two at their defaults.
  return viewSettings_[viewportId];
}

void VhCadSettings::setBackgroundColor(const OdDbObjectId& viewportId, OdUInt32 color) {
  entryFor(viewportId).backgroundColor = color;
}

void VhCadSettings::setGridMajorColor(const OdDbObjectId& viewportId, OdUInt32 color) {
  entryFor(viewportId).gridMajorColor = color;
}

void VhCadSettings::setGridMinorColor(const OdDbObjectId& viewportId, OdUInt32 color) {
  entryFor(viewportId).gridMinorColor = color;
}

void VhCadSettings::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrBool(f_.northArrowVisible);
  pFiler->wrDouble(f_.northAzimuth);
  pFiler->wrInt8(f_.dimensionUnit);
  pFiler->wrBool(f_.oSnapOn);
  pFiler->wrInt32(f_.oSnapModes);
  pFiler->wrInt32(f_.oSnapModes2);
  pFiler->wrInt8(f_.snapAperture);
  pFiler->wrBool(f_.oTrackOn);
  pFiler->wrBool(f_.orthoOn);
  pFiler->wrDouble(f_.labelTextSize);
  pFiler->wrBool(f_.autoSaveOn);
  pFiler->wrInt32(f_.autoSaveInterval);
  // The count goes ahead of the entries because the reader has no other end mark.
  pFiler->wrInt16(static_cast<OdInt16>(viewSettings_.size()));
  for (const auto& [viewportId, colors] : viewSettings_) {
    pFiler->wrSoftPointerId(viewportId);
    // Colours pass through a signed 32-bit field and the reader casts them back: 0xFF000000 is
    // filed as a negative number and returns unchanged.
    pFiler->wrInt32(static_cast<OdInt32>(colors.backgroundColor));
    pFiler->wrInt32(static_cast<OdInt32>(colors.gridMajorColor));
    pFiler->wrInt32(static_cast<OdInt32>(colors.gridMinorColor));
  }
}

OdResult VhCadSettings::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult base = OdDbObject::dwgInFields(pFiler);
  if (base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // A newer version may be laid out differently, so nothing after the number is read; equal or
  // lower versions are read with the one layout below.
  if (version > kFilingVersion) return eMakeMeProxy;
  // Everything is read into locals first, so that a short or damaged stream leaves the object
  // as it was.
  Fields read;
  read.northArrowVisible = pFiler->rdBool();
  read.northAzimuth = pFiler->rdDouble();
  read.dimensionUnit = pFiler->rdInt8();
  read.oSnapOn = pFiler->rdBool();
  read.oSnapModes = pFiler->rdInt32();
  read.oSnapModes2 = pFiler->rdInt32();
  read.snapAperture = pFiler->rdInt8();
  read.oTrackOn = pFiler->rdBool();
  read.orthoOn = pFiler->rdBool();
  read.labelTextSize = pFiler->rdDouble();
  read.autoSaveOn = pFiler->rdBool();
  read.autoSaveInterval = pFiler->rdInt32();
  ViewSettingsMap views = newViewSettingsMap();
  const OdInt16 count = pFiler->rdInt16();
  // A count of zero or below reads no entries.
  for (OdInt16 i = 0; i < count; ++i) {
    const OdDbObjectId viewportId = pFiler->rdSoftPointerId();
    // A viewport id that occurs twice keeps one entry, with the later colours.
    VhCadViewSettings& colors = views[viewportId];
    colors.backgroundColor = static_cast<OdUInt32>(pFiler->rdInt32());
    colors.gridMajorColor = static_cast<OdUInt32>(pFiler->rdInt32());
    colors.gridMinorColor = static_cast<OdUInt32>(pFiler->rdInt32());
  }
  // Reached only after the last read, so fields and colours change together; the old entries are
  // replaced, not merged.
  f_ = read;
  viewSettings_ = std::move(views);
  return eOk;
}
