#pragma once
// VhCadSettings: the drafting aids and display settings a drawing keeps with it: ortho, object
// snap and tracking, the snap masks and aperture, the north azimuth and the north arrow's
// visibility, the label text size, the dimension unit, autosave, and per viewport its colours.
// One object per drawing, in the engine dictionary "VRNHLT" under "CADENGINESETTINGS" (see
// cad_settings_placement.h). Getters need the object open for read, setters open for write.

#include <unordered_map>

#include "engine/vh_cad_view_settings.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbObject.h"
#include "od/db/OdDbObjectId.h"

class VhCadSettings : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(VhCadSettings);

  static constexpr OdInt16 kFilingVersion = 1;
  static constexpr OdInt8 kDefaultSnapAperture = 15;   // pixels
  static constexpr double kDefaultLabelTextSize = 0.1;  // drawing units
  static constexpr OdInt32 kDefaultAutoSaveInterval = 10;  // seconds
  // A background whose three colour bytes add up to this or less counts as dark.
  static constexpr int kDarkBackgroundMaxSum = 384;

  VhCadSettings();

  bool isNorthArrowVisible() const;
  void setNorthArrowVisible(bool visible);
  double northAzimuth() const;  // radians
  void setNorthAzimuth(double radians);
  bool isOSnapOn() const;
  void setOSnapOn(bool on);
  OdInt32 oSnapModes() const;
  void setOSnapModes(OdInt32 mask);
  OdInt32 oSnapModes2() const;
  void setOSnapModes2(OdInt32 mask);
  OdInt8 snapAperture() const;  // pixels
  void setSnapAperture(OdInt8 pixels);
  bool isOTrackOn() const;
  void setOTrackOn(bool on);
  bool isOrthoOn() const;
  void setOrthoOn(bool on);
  OdInt8 dimensionUnit() const;
  void setDimensionUnit(OdInt8 unit);
  double labelTextSize() const;
  void setLabelTextSize(double size);
  bool isAutoSaveOn() const;
  void setAutoSaveOn(bool on);
  OdInt32 autoSaveInterval() const;  // seconds
  void setAutoSaveInterval(OdInt32 seconds);

  // The colours kept for a viewport; the defaults when it has no entry.
  VhCadViewSettings viewSettings(const OdDbObjectId& viewportId) const;
  bool hasViewSettings(const OdDbObjectId& viewportId) const;
  std::size_t numViewSettings() const;
  bool isDarkBackground(const OdDbObjectId& viewportId) const;
  // Each inserts an entry with the defaults when the viewport has none, then sets one colour.
  void setBackgroundColor(const OdDbObjectId& viewportId, OdUInt32 color);
  void setGridMajorColor(const OdDbObjectId& viewportId, OdUInt32 color);
  void setGridMinorColor(const OdDbObjectId& viewportId, OdUInt32 color);

  // A filed version above kFilingVersion answers eMakeMeProxy and leaves the defaults.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  // The filed members, read as a whole so that a damaged stream changes nothing.
  struct Fields {
    bool northArrowVisible = true;
    double northAzimuth = 0.0;
    bool oSnapOn = true;
    OdInt32 oSnapModes = -1;  // every snap mode offered
    OdInt32 oSnapModes2 = -1;
    OdInt8 snapAperture = kDefaultSnapAperture;
    bool oTrackOn = false;
    bool orthoOn = false;
    OdInt8 dimensionUnit = 0;
    double labelTextSize = kDefaultLabelTextSize;
    bool autoSaveOn = true;
    OdInt32 autoSaveInterval = kDefaultAutoSaveInterval;
  };
  using ViewSettingsMap = std::unordered_map<OdDbObjectId, VhCadViewSettings>;

  static ViewSettingsMap newViewSettingsMap();
  VhCadViewSettings& entryFor(const OdDbObjectId& viewportId);

  ViewSettingsMap viewSettings_;
  Fields f_;
};

using VhCadSettingsPtr = OdSmartPtr<VhCadSettings>;
