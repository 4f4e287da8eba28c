/*
 * Keeps the drawing's colour and display settings, hands out colours to structures and files the
 * settings in a versioned stream. The members in f_ are filed, whereas the colour schemes and
 * their own cursors are rebuilt on every load. Colour assignment looks for a stored colour under
 * the structure's key first and otherwise takes the next one from the chosen scheme, which moves a
 * filed cursor. The writer and the reader must handle the same members in the same order.
 */
#include "structures/vh_arch_settings.h"

#include <cstring>

#include "engine/architecture_classes.h"
#include "engine/engine_names.h"
#include "engine/settings_accessors.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/structure_key.h"
#include "vhcad/vh_building.h"

ODRX_DEFINE_MEMBERS_EX(VhArchSettings, OdDbObject, VhArchSettings::pseudoConstructor,
                       kVhClassDwgVersion, kVhClassMaintVersion, 0, "VhArchSettings",
                       "VHARCHSETTINGS", "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhArchSettings);

namespace {
constexpr std::size_t kInitialBuckets = 8;

// The filing versions from which each group of members is in the stream.
constexpr OdInt16 kSinceSchemeCursors = 2;
constexpr OdInt16 kSinceWidthMethod = 3;
constexpr OdInt16 kSinceAcColors = 4;
constexpr OdInt16 kSinceAcJoints = 5;
constexpr OdInt16 kSinceCursor1 = 6;
constexpr OdInt16 kSinceSecondColors = 7;
constexpr OdInt16 kSinceSchemeIndex = 8;
// The first seven cursor bytes are filed in this order of lists.
constexpr std::size_t kFiledCursorOrder[] = {0, 3, 5, 6, 7, 4, 2};
// These two lists are missing from kFiledCursorOrder; their cursors are filed separately, behind
// the joints.
constexpr std::size_t kLastList = 8;
constexpr std::size_t kCurtainWallList = 1;

constexpr char16_t kFlagSetSuffix[] = u"E_";
constexpr char16_t kFlagClearSuffix[] = u"N_";

using Colors = std::vector<OdUInt32>;

// The list of a structure kind; -1 for kinds without one.
int listOfKind(int kind) {
  // The result indexes the lists of a scheme as well as the filed cursors, so renumbering would
  // attach the cursors of existing drawings to other kinds.
  switch (kind) {
    case kVhStrWall: return 0;
    case kVhStrCurtainWall: return 1;
    case kVhStrTransparent: return 2;
    case kVhStrDoor: return 3;
    // Thermal bridges and slits draw from one list with one cursor, so each of them moves the
    // other's next colour on.
    case kVhStrThermalBridge:
    case kVhStrSlit: return 4;
    case kVhStrFloor: return 5;
    case kVhStrCeiling: return 6;
    case kVhStrRoof: return 7;
    case kVhStrSmallElement: return 8;
    default: return -1;
  }
}

template <class Map>
Map newMap() {
  Map map(kInitialBuckets);
  map.max_load_factor(1.0f);
  return map;
}

OdUInt32 takeColor(const Colors& list, OdUInt8& cursor) {
  // The cursor wraps when it is read, not when it is stored. With 12 colours a cursor of 12 takes
  // entry 0 and becomes 1, and a filed value of 200 takes entry 8. The list must not be empty, as
  // the remainder would divide by zero.
  const std::size_t at = cursor % list.size();
  cursor = static_cast<OdUInt8>(at + 1);
  return list[at];
}

StructureKeyBuffer secondColorKey(int number, int kind, bool flag) {
  // Door 12 gives "StrDoor_12E_" with the flag set and "StrDoor_12N_" without it.
  return StructureKeyBuffer(number, kind, flag ? kFlagSetSuffix : kFlagClearSuffix);
}

// Sets the entry of a key; a new key text is made only for a new entry.
template <class Map>
void setKeyed(Map& map, std::u16string_view key, OdUInt32 colour) {
  if (const auto it = map.find(key); it != map.end())
    it->second = colour;
  else
    map.emplace(OdString(key), colour);
}
}  // namespace

// Fills nine lists per scheme, in the numbering of listOfKind. Every list needs at least one
// colour for takeColor, and colours are handed out from front to back, so their order decides
// which structure gets which.
std::vector<StructureColorScheme> VhArchSettings::buildDefaultTables() {
  std::vector<StructureColorScheme> schemes(kSchemeCount);
  auto& s0 = schemes[0].lists;
  s0[0] = {0xC8FF0000, 0xC802696A, 0xC8FF00FF, 0xC840FF00, 0xC80EE6F1, 0xC8F6BF1B,
           0xC83C38A5, 0xC83393FF, 0xC8A4C16F, 0xC8FA8B1D, 0xC847CF99, 0xC865B1AD};
  s0[1] = {0xC8FFFF80, 0xC8EBDCE7, 0xC86569FE, 0xC87D5F0E, 0xC87B9F26, 0xC8E48ADE,
           0xC8409117, 0xC8E42D67, 0xC8861F72, 0xC867DEF1, 0xC826268C, 0xC85A626B};
  // The colours are copied, but each list has a cursor of its own, so curtain walls and
  // transparent elements advance independently.
  s0[2] = s0[1];
  s0[3] = {0xC823619B, 0xC885D6FC};
  s0[4] = {0xC8FFFF80, 0xC825705A, 0xC86569FE, 0xC87D5F0E, 0xC87B9F26};
  s0[5] = s0[4];
  s0[6] = {0xC8FFFF80, 0xC82D89A1, 0xC86569FE, 0xC87D5F0E, 0xC87B9F26};
  s0[7] = s0[6];
  s0[8] = s0[4];
  auto& s1 = schemes[1].lists;
  s1[0] = {0xC89FA696, 0xC890D4FF, 0xC88EC7A3, 0xC8496B80, 0xC8D1C0EB, 0xC8A0929B, 0xC83EAAED,
           0xC899F5BC, 0xC8986ADB, 0xC85F95B5, 0xC8C8E3D1, 0xC87C929D, 0xC8527A63};
  s1[1] = {0xC8A07B24, 0xC839104A, 0xC826423C, 0xC80E9FAA, 0xC8326AEC, 0xC8543E0A,
           0xC88716B8, 0xC8198089, 0xC82452BC, 0xC8C29836, 0xC8672285, 0xC8F4B115};
  s1[2] = s1[1];
  s1[3] = {0xC82277D3, 0xC8365E11, 0xC8804A64, 0xC81E5085};
  s1[4] = {0xC85E4ACE, 0xC8403880, 0xC8C93F2C, 0xC827532C, 0xC8DE6252, 0xC83EA84B};
  s1[5] = {0xC80000FF, 0xC86A6902, 0xC8FF00FF, 0xC800FF40, 0xC8F1E60E};
  s1[6] = {0xC8E8B2ED, 0xC8B1A30F, 0xC89F5AA6, 0xC8FAEE6E, 0xC827A196};
  s1[7] = s1[6];
  s1[8] = s1[4];
  return schemes;
}

VhArchSettings::Fields VhArchSettings::defaultFields() {
  Fields f;
  f.viewModes = newMap<ViewModeMap>();
  f.structureColors = newMap<KeyMap<OdUInt32>>();
  f.secondColors = newMap<KeyMap<OdUInt32>>();
  f.acColors = newMap<AcColorMap>();
  // The codes entered here also decide which filed colours dwgInFields accepts, since it only
  // overwrites entries that exist.
  f.acColors = {{-1, 0xC80000FF}, {0, 0xC87D7D7D}, {1, 0xC800FF00}, {2, 0xC8FF0000}, {3, 0xC87D7D00}};
  return f;
}

VhArchSettings::VhArchSettings() : f_(defaultFields()), colorSchemes_(buildDefaultTables()) {}

OdInt32 VhArchSettings::getViewMode(const OdDbObjectId& viewportId) const {
  assertReadEnabled();
  const auto it = f_.viewModes.find(viewportId);
  // An unknown viewport gets the default mode and no entry is made for it.
  return it == f_.viewModes.end() ? kDefaultViewMode : it->second;
}

void VhArchSettings::setViewMode(const OdDbObjectId& viewportId, OdInt32 mode) {
  assertWriteEnabled();
  // The mode is filed as one byte: a larger one would come back as another mode.
  if (mode < 0 || mode > kMaxViewMode) throw OdError(eInvalidInput);
  // One lookup serves both cases: a missing entry is created, then the mode is written over
  // whatever is there.
  f_.viewModes.try_emplace(viewportId, kDefaultViewMode).first->second = mode;
}

std::size_t VhArchSettings::numViewModes() const {
  assertReadEnabled();
  return f_.viewModes.size();
}


VH_SETTING_ACCESSORS(VhArchSettings, OdInt32, thermalStepCount, setThermalStepCount, f_.stepCount)
VH_SETTING_ACCESSORS(VhArchSettings, float, thermalLowerBound, setThermalLowerBound, f_.lowerBound)
VH_SETTING_ACCESSORS(VhArchSettings, float, thermalUpperBound, setThermalUpperBound, f_.upperBound)
VH_SETTING_ACCESSORS(VhArchSettings, bool, intervOwnColors, setIntervOwnColors, f_.intervOwnColors)
VH_SETTING_ACCESSORS(VhArchSettings, OdInt8, layerColorVariant, setLayerColorVariant, f_.layerColorVariant)
VH_SETTING_ACCESSORS(VhArchSettings, OdUInt8, roofSlopeWidthMethod, setRoofSlopeWidthMethod, f_.roofSlopeWidthMethod)

bool VhArchSettings::findAcColor(OdInt32 code, OdUInt32& colour) const {
  assertReadEnabled();
  const auto it = f_.acColors.find(code);
  // On a miss colour keeps the caller's value, so the result must be checked or the variable set
  // beforehand.
  if (it == f_.acColors.end()) return false;
  colour = it->second;
  return true;
}

void VhArchSettings::setAcColor(OdInt32 code, OdUInt32 colour) {
  assertWriteEnabled();
  f_.acColors[code] = colour;
}

VhAcDefJoints VhArchSettings::acDefJoints() const {
  assertReadEnabled();
  return f_.acDefJoints;
}

void VhArchSettings::setAcDefJoints(const VhAcDefJoints& joints) {
  assertWriteEnabled();
  f_.acDefJoints = joints;
}

OdInt8 VhArchSettings::colorSchemeIndex() const {
  assertReadEnabled();
  return f_.colorSchemeIndex;
}

void VhArchSettings::setColorSchemeIndex(OdInt8 index) {
  assertWriteEnabled();
  // Stored, an index that names no scheme would fail every later load of the catalogue.
  if (index < 0 || static_cast<std::size_t>(index) >= colorSchemes_.size()) throw OdError(eInvalidInput);
  f_.colorSchemeIndex = index;
}

bool VhArchSettings::findStructureColor(std::u16string_view key, OdUInt32& colour) const {
  assertReadEnabled();
  const auto it = f_.structureColors.find(key);
  if (it == f_.structureColors.end()) return false;
  colour = it->second;
  return true;
}

bool VhArchSettings::findSecondColor(std::u16string_view key, OdUInt32& colour) const {
  assertReadEnabled();
  const auto it = f_.secondColors.find(key);
  if (it == f_.secondColors.end()) return false;
  colour = it->second;
  return true;
}

void VhArchSettings::setStructureColor(const OdString& key, OdUInt32 colour) {
  assertWriteEnabled();
  setKeyed(f_.structureColors, key.view(), colour);
}

// Writes to the second colours, not to the map that setStructureColor fills. Kind comes before
// number here but after it in secondColorKey; both are ints, so a mix-up would still compile.
void VhArchSettings::setStructureColorByCode(int kind, int number, bool flag, OdUInt32 colour) {
  assertWriteEnabled();
  setKeyed(f_.secondColors, secondColorKey(number, kind, flag).view(), colour);
}

OdUInt8 VhArchSettings::schemeCursor(std::size_t list) const {
  assertReadEnabled();
  // This reads the filed cursor, not the one inside a scheme; a list number out of range gives 0.
  return list < f_.schemeCursors.size() ? f_.schemeCursors[list] : 0;
}

// Fills the colours of the record from the stored entries, the schemes and the defaults. The call
// is not repeatable: cursors move on, so a second call for the same wall gives it the next scheme
// colours. A colour taken from a scheme goes into the record only and is not stored under the key
// here.
void VhArchSettings::assignStructureColors(vhThermStructureData& record) {
  assertWriteEnabled();
  const int number = record.number;
  const int kind = record.kind;
  const bool flag = record.secondColorFlag != 0;
  // Only -1 takes this branch, and it moves no cursor. Another negative number goes on below, with
  // a key that starts with "StrInvalid_".
  if (number == -1) {
    record.color = record.scheme0Color = record.scheme1Color = kInvalidStructureColor;
  } else {
    OdUInt32 stored = 0;
    const bool found = findStructureColor(StructureKeyBuffer(number, kind).view(), stored);
    const int list = listOfKind(kind);
    if (list >= 0) {
      const auto l = static_cast<std::size_t>(list);
      // Both schemes advance for every structure, so that a switch of scheme later continues
      // where that scheme's list stands.
      OdUInt32 schemeColors[kSchemeCount] = {};
      // The second bound keeps the index inside colorSchemes_, the first inside the local array.
      for (std::size_t s = 0; s < kSchemeCount && s < colorSchemes_.size(); ++s)
        schemeColors[s] = takeColor(colorSchemes_[s].lists[l], colorSchemes_[s].cursors[l]);
      record.scheme0Color = schemeColors[0];
      record.scheme1Color = schemeColors[1];
      if (found) {
        record.color = stored;
      } else {
        if (f_.colorSchemeIndex < 0 || static_cast<std::size_t>(f_.colorSchemeIndex) >= colorSchemes_.size())
          throw OdError(eInvalidIndex);
        // This cursor is apart from the schemes' own and moves only when no colour was stored.
        // With scheme 0 and the cursor at 0, three new doors get 0xC823619B, 0xC885D6FC and
        // 0xC823619B again.
        record.color = takeColor(colorSchemes_[static_cast<std::size_t>(f_.colorSchemeIndex)].lists[l],
                                 f_.schemeCursors[l]);
      }
    } else {
      // A kind without a list has no scheme colours, so only a stored colour can give it anything
      // but 0.
      record.color = found ? stored : 0;
      record.scheme0Color = record.scheme1Color = 0;
    }
  }
  OdUInt32 second = 0;
  // Runs for number -1 too, under a key such as "StrInvalid_-1N_". A stored entry wins over the
  // defaults below, which depend on the kind and the flag.
  if (!findSecondColor(secondColorKey(number, kind, flag).view(), second)) {
    if (number == -1)
      second = kLightGrey;
    else if (kind == kVhStrDoor || kind == kVhStrTransparent)
      second = flag ? kDarkGrey : kTransparentSecondColor;
    else
      second = flag ? kLightGrey : kOpaqueSecondColor;
  }
  // The bits stay the same, but a colour such as 0xC8FF0000 becomes negative, so it must be cast
  // back before it is compared with an unsigned one.
  record.secondColor = static_cast<std::int32_t>(second);
}

// The order of these calls is the file format. A new member belongs at the end, with a higher
// kFilingVersion and a version test of its own in dwgInFields; anywhere else it would shift all
// that follows.
void VhArchSettings::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt16(static_cast<OdInt16>(f_.stepCount));
  // The bounds are floats filed as doubles; widening is exact, so the cast on reading restores the
  // same value.
  pFiler->wrDouble(f_.lowerBound);
  pFiler->wrDouble(f_.upperBound);
  pFiler->wrInt16(static_cast<OdInt16>(f_.viewModes.size()));
  for (const auto& [viewportId, mode] : f_.viewModes) {
    pFiler->wrSoftPointerId(viewportId);
    pFiler->wrUInt8(static_cast<OdUInt8>(mode));
  }
  pFiler->wrInt16(static_cast<OdInt16>(f_.structureColors.size()));
  for (const auto& [key, colour] : f_.structureColors) {
    pFiler->wrString(key);
    pFiler->wrInt32(static_cast<OdInt32>(colour));
  }
  // The bytes stand for lists 0, 3, 5, 6, 7, 4 and 2, in that order.
  for (const std::size_t list : kFiledCursorOrder) pFiler->wrUInt8(f_.schemeCursors[list]);
  pFiler->wrUInt8(f_.roofSlopeWidthMethod);
  pFiler->wrInt16(static_cast<OdInt16>(f_.acColors.size()));
  for (const auto& [code, colour] : f_.acColors) {
    pFiler->wrInt32(code);
    pFiler->wrInt32(static_cast<OdInt32>(colour));
  }
  pFiler->wrInt32(f_.acDefJoints.code1);
  pFiler->wrInt32(f_.acDefJoints.code2);
  pFiler->wrDouble(f_.acDefJoints.value1);
  pFiler->wrDouble(f_.acDefJoints.value2);
  pFiler->wrBool(f_.acDefJoints.flag);
  // The reader expects this byte from version 5 on and the next from version 6 on, so the two
  // cannot join the seven above.
  pFiler->wrUInt8(f_.schemeCursors[kLastList]);
  pFiler->wrUInt8(f_.schemeCursors[kCurtainWallList]);
  pFiler->wrBool(f_.intervOwnColors);
  pFiler->wrInt16(static_cast<OdInt16>(f_.secondColors.size()));
  for (const auto& [key, colour] : f_.secondColors) {
    pFiler->wrString(key);
    pFiler->wrInt32(static_cast<OdInt32>(colour));
  }
  pFiler->wrInt8(f_.colorSchemeIndex);
  pFiler->wrInt8(f_.layerColorVariant);
}

OdResult VhArchSettings::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult base = OdDbObject::dwgInFields(pFiler);
  if (base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // A later version may hold members whose place is unknown here, so nothing more is read.
  if (version > kFilingVersion) return eMakeMeProxy;
  // Read into a fresh set of members: a short or damaged stream leaves the object as it was.
  Fields read = defaultFields();
  // Each version test reads one group in the order of filing. Members that an older stream lacks
  // keep their values from defaultFields, unless a branch below sets them.
  if (version >= 1) {
    read.stepCount = pFiler->rdInt16();
    read.lowerBound = static_cast<float>(pFiler->rdDouble());
    read.upperBound = static_cast<float>(pFiler->rdDouble());
    const OdInt16 viewCount = pFiler->rdInt16();
    for (OdInt16 i = 0; i < viewCount; ++i) {
      const OdDbObjectId viewportId = pFiler->rdSoftPointerId();
      // If a viewport occurs twice, the later entry wins.
      read.viewModes[viewportId] = pFiler->rdUInt8();
    }
    const OdInt16 colourCount = pFiler->rdInt16();
    for (OdInt16 i = 0; i < colourCount; ++i) {
      const OdString key = pFiler->rdString();
      read.structureColors[key] = static_cast<OdUInt32>(pFiler->rdInt32());
    }
  }
  if (version >= kSinceSchemeCursors)
    for (const std::size_t list : kFiledCursorOrder) read.schemeCursors[list] = pFiler->rdUInt8();
  // Streams before version 3 carry no method and get 1.
  read.roofSlopeWidthMethod = version >= kSinceWidthMethod ? pFiler->rdUInt8() : 1;
  if (version >= kSinceAcColors) {
    const OdInt16 count = pFiler->rdInt16();
    for (OdInt16 i = 0; i < count; ++i) {
      const OdInt32 code = pFiler->rdInt32();
      // Code and colour are both read before the lookup, so an entry that is not taken still uses
      // up its part of the stream.
      const auto colour = static_cast<OdUInt32>(pFiler->rdInt32());
      // Only the five AC classes the engine knows take a filed colour.
      if (const auto it = read.acColors.find(code); it != read.acColors.end()) it->second = colour;
    }
  }
  if (version >= kSinceAcJoints) {
    read.acDefJoints.code1 = pFiler->rdInt32();
    read.acDefJoints.code2 = pFiler->rdInt32();
    read.acDefJoints.value1 = pFiler->rdDouble();
    read.acDefJoints.value2 = pFiler->rdDouble();
    read.acDefJoints.flag = pFiler->rdBool();
    // Filed behind the joints and covered by the same version test.
    read.schemeCursors[kLastList] = pFiler->rdUInt8();
  }
  if (version >= kSinceCursor1) read.schemeCursors[kCurtainWallList] = pFiler->rdUInt8();
  if (version >= kSinceSecondColors) {
    read.intervOwnColors = pFiler->rdBool();
    const OdInt16 count = pFiler->rdInt16();
    for (OdInt16 i = 0; i < count; ++i) {
      const OdString key = pFiler->rdString();
      read.secondColors[key] = static_cast<OdUInt32>(pFiler->rdInt32());
    }
  }
  if (version >= kSinceSchemeIndex) {
    read.colorSchemeIndex = pFiler->rdInt8();
    read.layerColorVariant = pFiler->rdInt8();
    // A filed index that names no scheme would fail every load of the catalogue: read as 0.
    if (read.colorSchemeIndex < 0 || static_cast<std::size_t>(read.colorSchemeIndex) >= kSchemeCount)
      read.colorSchemeIndex = 0;
  } else {
    read.colorSchemeIndex = 0;
    read.layerColorVariant = 0;
  }
  // Filed cursors go on where they stood, while the schemes below restart. With scheme 0 and a
  // filed wall cursor of 5, the next wall without a stored colour gets 0xC8F6BF1B as its colour
  // but 0xC8FF0000 as its scheme 0 colour.
  f_ = std::move(read);
  // The schemes are not filed: every load starts their own cursors again.
  colorSchemes_ = buildDefaultTables();
  return eOk;
}
