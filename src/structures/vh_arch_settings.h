#pragma once
// VhArchSettings: the building display settings a drawing keeps with it: the display mode of
// each viewport, the thermal colour map scale, the colour and second colour of every thermal
// structure, the AC class colours and default joint values, the two built-in colour schemes new
// structures take their colours from, the layer colour variant and the roof slope width method.
// One object per drawing, in the engine dictionary "VRNHLT" under "ARCHSETTINGS". Getters need
// the object open for read, setters open for write.

#include <array>
#include <unordered_map>
#include <vector>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbObject.h"
#include "od/db/OdDbObjectId.h"
#include "structures/structure_key.h"

struct vhThermStructureData;

inline constexpr char16_t kVhArchSettingsKey[] = u"ARCHSETTINGS";

// The AC default joint values, kept for the host and the legends in the host's order.
struct VhAcDefJoints {
  OdInt32 code1 = 1;
  OdInt32 code2 = 1;
  double value1 = 0.0;
  double value2 = 0.0;
  bool flag = false;
};

// Nine colour lists, one per group of structure kinds, with a cursor byte per list.
struct StructureColorScheme {
  static constexpr std::size_t kListCount = 9;
  std::array<std::vector<OdUInt32>, kListCount> lists;
  std::array<OdUInt8, kListCount> cursors{};
};

class VhArchSettings : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(VhArchSettings);

  static constexpr OdInt16 kFilingVersion = 8;
  static constexpr OdInt32 kDefaultViewMode = 1;
  static constexpr OdInt32 kMaxViewMode = 255;  // filed as one byte
  static constexpr OdInt32 kDefaultStepCount = 32;
  static constexpr float kDefaultLowerBound = 0.25f;
  static constexpr float kDefaultUpperBound = 1.25f;
  static constexpr std::size_t kSchemeCount = 2;
  // Colours of structures numbered -1 and the default second colours.
  static constexpr OdUInt32 kInvalidStructureColor = 0xFF0000FFu;
  static constexpr OdUInt32 kLightGrey = 0xC8C0C0C0u;
  static constexpr OdUInt32 kDarkGrey = 0xC8808080u;
  static constexpr OdUInt32 kTransparentSecondColor = 0xC80000FFu;
  static constexpr OdUInt32 kOpaqueSecondColor = 0xC84747F8u;

  VhArchSettings();

  // 1 for a viewport without entry.
  OdInt32 getViewMode(const OdDbObjectId& viewportId) const;
  // Creates the entry with 1, then sets the mode; eInvalidInput outside 0 to 255.
  void setViewMode(const OdDbObjectId& viewportId, OdInt32 mode);
  std::size_t numViewModes() const;

  OdInt32 thermalStepCount() const;
  float thermalLowerBound() const;
  float thermalUpperBound() const;
  void setThermalLowerBound(float value);
  void setThermalUpperBound(float value);
  void setThermalStepCount(OdInt32 count);

  bool intervOwnColors() const;
  void setIntervOwnColors(bool value);
  // True and the colour when the AC class code has one.
  bool findAcColor(OdInt32 code, OdUInt32& colour) const;
  void setAcColor(OdInt32 code, OdUInt32 colour);
  VhAcDefJoints acDefJoints() const;
  void setAcDefJoints(const VhAcDefJoints& joints);
  OdInt8 colorSchemeIndex() const;
  // eInvalidInput for an index that names neither scheme.
  void setColorSchemeIndex(OdInt8 index);
  OdInt8 layerColorVariant() const;
  void setLayerColorVariant(OdInt8 variant);
  OdUInt8 roofSlopeWidthMethod() const;
  void setRoofSlopeWidthMethod(OdUInt8 method);

  // Structure colours under the catalogue key; second colours under the key and "E_" or "N_".
  bool findStructureColor(std::u16string_view key, OdUInt32& colour) const;
  bool findSecondColor(std::u16string_view key, OdUInt32& colour) const;
  void setStructureColor(const OdString& key, OdUInt32 colour);
  void setStructureColorByCode(int kind, int number, bool flag, OdUInt32 colour);
  // Fills the record's colour, scheme colours and second colour (open for write: the scheme
  // cursors advance). eInvalidIndex when the scheme index names no scheme.
  void assignStructureColors(vhThermStructureData& record);
  OdUInt8 schemeCursor(std::size_t list) const;

  // A filed version above kFilingVersion answers eMakeMeProxy and leaves the object as it was.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  // The two built-in schemes, scheme 0 first.
  static std::vector<StructureColorScheme> buildDefaultTables();

private:
  template <class V>
  using KeyMap = std::unordered_map<OdString, V, StructureKeyHash, StructureKeyEqual>;
  using ViewModeMap = std::unordered_map<OdDbObjectId, OdInt32>;
  using AcColorMap = std::unordered_map<OdInt32, OdUInt32>;

  // The filed members, read as a whole so that a damaged stream changes nothing.
  struct Fields {
    ViewModeMap viewModes;
    OdInt32 stepCount = kDefaultStepCount;
    float lowerBound = kDefaultLowerBound;
    float upperBound = kDefaultUpperBound;
    KeyMap<OdUInt32> structureColors;
    bool intervOwnColors = false;
    KeyMap<OdUInt32> secondColors;
    AcColorMap acColors;
    VhAcDefJoints acDefJoints;
    std::array<OdUInt8, StructureColorScheme::kListCount> schemeCursors{};
    OdInt8 colorSchemeIndex = 1;
    OdInt8 layerColorVariant = 0;
    OdUInt8 roofSlopeWidthMethod = 1;
  };
  static Fields defaultFields();

  Fields f_;
  std::vector<StructureColorScheme> colorSchemes_;
};

using VhArchSettingsPtr = OdSmartPtr<VhArchSettings>;
