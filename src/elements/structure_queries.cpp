/*
 * Answers what a structure number and kind mean for an element: the record behind them, its
 * display colour, the side it counts for, its share of the width and its labels. Records are
 * looked up in the database's element host under a key made of number and kind. A missing host,
 * record or settings object leads to a fallback value. linkDoorStructureZone is the query that
 * changes a record: the zones it adds decide how structureCountsForSide later treats that door.
 */
#include "elements/structure_queries.h"

#include <atomic>
#include <cmath>
#include <string>

#include "elements/thermal_ramp.h"
#include "elements/vh_element_host.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_therm_structure.h"

namespace {

constexpr std::uint32_t kNotFoundGrey = 0x969696;        // 150, 150, 150 without top byte
constexpr std::uint32_t kBridgeModeLightGrey = 0xC8C0C0C0;
constexpr std::uint32_t kBridgeModeDarkGrey = 0xC8808080;
constexpr std::uint8_t kCallerColourTopByte = 5;
constexpr int kDoorType = 5;
constexpr int kZoneLinked = 2;

// Both are bound through setRoomFacts. While g_isRoom is null, linkDoorStructureZone links
// nothing.
std::atomic<bool (*)(const OdDbObjectId&)> g_isRoom{nullptr};
std::atomic<OdDbObjectId (*)(const OdDbDatabase*, const OdDbObjectId&)> g_roomGroupOf{nullptr};

bool hasColourCodeKind(int kind) { return (kind >= 1 && kind <= 5) || kind == 9; }

// Takes the colour the settings hold for the structure's colour code. Kinds other than 1 to 5 and
// 9 keep the caller's colour, as does a number whose record is missing.
std::uint32_t colourByCode(const VhElementHost* host, int number, int kind, std::uint32_t defaultColour) {
  if (!hasColourCodeKind(kind)) return defaultColour;
  const OdSmartPtr<VhArchSettings> settings = openArchSettings(host);
  if (!settings.get()) return defaultColour;
  int code = -1;
  // The number -1 skips the record lookup and asks the settings for code -1 itself, so an element
  // without a structure can still get a colour from them.
  if (number != -1) {
    const VhThermStructure* s = findThermStructure(host, number, kind);
    if (!s) return defaultColour;
    // A curtain-wall record carries no code of its own; it reads as code 0.
    const auto* opaque = dynamic_cast<const VhStrOpaque*>(s);
    code = opaque ? opaque->colourCode : 0;
  }
  OdUInt32 colour = 0;
  return settings->findAcColor(code, colour) ? colour : defaultColour;
}

// Class of a structure for side counting: 0 none, 1 external, 2 internal, 3 both, 4 a door linked
// to exactly one zone (remembered in zone).
int sideClass(const VhThermStructure* s, bool doorFlag, OdDbObjectId& zone) {
  if (!s) return 0;
  switch (s->type) {
    case 1: case 2: case 3: case 4: case 6: return 1;
    case 7: case 8: return 2;
    case 9: return 3;
    case kDoorType:
      // Without the flag a door counts for both sides. With it the zone links decide: a door not
      // in linked mode is external, a linked one without zones is both, with one zone it is class
      // 4, and with two or more it is external again.
      if (!doorFlag) return 3;
      if (s->zoneLinkMode != kZoneLinked) return 1;
      if (s->linkedZones.empty()) return 3;
      if (s->linkedZones.size() == 1) {
        zone = *s->linkedZones.begin();
        return 4;
      }
      return 1;
    default: return 0;
  }
}

}  // namespace

VhThermStructure* findThermStructure(const VhElementHost* host, int number, int kind) {
  return host ? host->findThermStructure(makeStructureKey(number, kind)) : nullptr;
}

VhThermStructure* findThermStructure(const OdDbDatabase* db, int number, int kind) {
  return findThermStructure(elementHostOf(db), number, kind);
}

// A number found among the curtain walls is one; any other is taken as transparent, even when no
// transparent record has that number.
int glazingKindOf(const OdDbDatabase* db, int number) {
  return findThermStructure(db, number, kVhStrCurtainWall) ? kVhStrCurtainWall : kVhStrTransparent;
}

OdString structureDescription(const OdDbDatabase* db, int number, int kind) {
  const VhThermStructure* s = number < 0 ? nullptr : findThermStructure(db, number, kind);
  return s ? s->description : OdString(u"-");
}

int structureType(const OdDbDatabase* db, int number, int kind) {
  const VhThermStructure* s = number < 0 ? nullptr : findThermStructure(db, number, kind);
  return s ? s->type : kVhNoStructureType;
}

// Turns a display mode into a colour word. A missing host or a mode out of range gives the
// caller's colour. When the record is missing, the thermal map alone paints a grey; the other
// modes that look one up return the caller's colour.
std::uint32_t structureDisplayColor(const VhElementHost* host, int number, int kind, int mode,
                                    std::uint32_t defaultColour) {
  if (!host || mode < kVhModeCallerColour || mode > kVhModeBridgesLast) return defaultColour;
  switch (mode) {
    case kVhModeCallerColour:
      // Keeps the caller's three colour bytes and replaces the top one by 5: 0xFF112233 becomes
      // 0x05112233.
      return (defaultColour & 0x00FFFFFFu) | std::uint32_t(kCallerColourTopByte) << 24;
    case kVhModeStructureColour: {
      const VhThermStructure* s = findThermStructure(host, number, kind);
      return s ? static_cast<std::uint32_t>(s->colour) : defaultColour;
    }
    case kVhModeThermalMap: {
      const VhThermalRampSettings& ramp = host->thermalRamp();
      const VhThermStructure* s = findThermStructure(host, number, kind);
      // The grey has no top byte, so the ramp's is put on it: a top byte of 200 gives 0xC8969696.
      if (!s) return kNotFoundGrey | std::uint32_t(ramp.topByte) << 24;
      if (s->kind == kVhStrThermalBridge) return defaultColour;
      return thermalRampColor(ramp, thermalRampIndex(ramp, s->transmittance));
    }
    case kVhModeColourByCode:
      return colourByCode(host, number, kind, defaultColour);
    case kVhModeSecondColour: {
      const VhThermStructure* s = findThermStructure(host, number, kind);
      // The settings are opened only when a record was found, so the null check below also covers
      // a missing record and s may be read after it.
      const OdSmartPtr<VhArchSettings> settings = s ? openArchSettings(host) : OdSmartPtr<VhArchSettings>();
      if (!settings.get()) return defaultColour;
      // The record's own flag wins. Without it the settings choose, and the first colour is used
      // only when intervOwnColors is set.
      if (s->useSecondColour) return static_cast<std::uint32_t>(s->secondColour);
      return static_cast<std::uint32_t>(settings->intervOwnColors() ? s->colour : s->secondColour);
    }
    // The range check at the top keeps unknown modes out of this branch. A new mode inside that
    // range needs its own case, or it is drawn as a thermal-bridge mode.
    default: {  // the thermal-bridge modes
      const VhThermStructure* s = findThermStructure(host, number, kind);
      const OdSmartPtr<VhArchSettings> settings = s ? openArchSettings(host) : OdSmartPtr<VhArchSettings>();
      if (!settings.get()) return defaultColour;
      // This is a range test, so it takes in each kind numbered from wall to roof. Thermal bridges
      // keep their own colour and the remaining kinds turn dark grey.
      if (s->kind >= kVhStrWall && s->kind <= kVhStrRoof) return kBridgeModeLightGrey;
      if (s->kind == kVhStrThermalBridge) return static_cast<std::uint32_t>(s->colour);
      return kBridgeModeDarkGrey;
    }
  }
}

std::uint32_t structureColorForMode(const OdDbDatabase* db, int number, int kind, int mode,
                                    std::uint32_t defaultColour) {
  return structureDisplayColor(elementHostOf(db), number, kind, mode, defaultColour);
}

// The viewport decides the mode, so two viewports of one drawing can show the same structure in
// different colours.
std::uint32_t structureColorForView(const OdDbDatabase* db, int number, int kind, const OdDbObjectId& viewportId,
                                    std::uint32_t defaultColour) {
  const VhElementHost* host = elementHostOf(db);
  if (!host) return defaultColour;
  return structureDisplayColor(host, number, kind, viewModeFor(db, viewportId), defaultColour);
}

OdSmartPtr<VhArchSettings> openArchSettings(const VhElementHost* host) {
  if (!host || host->archSettingsId().isNull()) return {};
  return OdSmartPtr<VhArchSettings>(host->archSettingsId().openObject());
}

// A drawing without settings shows the plain structure colours.
int viewModeFor(const OdDbDatabase* db, const OdDbObjectId& viewportId) {
  const OdSmartPtr<VhArchSettings> settings = openArchSettings(elementHostOf(db));
  return settings.get() ? settings->getViewMode(viewportId) : kVhModeStructureColour;
}

// The word has red in its lowest byte, the reverse of the 0x00RRGGBB form gathered first: red 10,
// green 20, blue 30 are 0x000A141E there and leave as 0x001E140A. An index from 1 to 255 is looked
// up in the platform's palette; other kinds of colour, such as by layer, give 0, which is black.
std::uint32_t colourWordOf(const OdCmEntityColor& colour) {
  OdUInt32 rgb = 0;  // 0x00RRGGBB
  if (colour.isByColor())
    rgb = (OdUInt32(colour.red()) << 16) | (OdUInt32(colour.green()) << 8) | colour.blue();
  else if (colour.isByACI() && colour.colorIndex() >= 1 && colour.colorIndex() <= 255)
    rgb = OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(colour.colorIndex()));
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Reverses colourWordOf for the three colour bytes and drops the top one. The result is a true
// colour, so a palette index that went in does not come back as an index.
OdCmEntityColor trueColourOf(std::uint32_t word) {
  return OdCmEntityColor(static_cast<OdUInt8>(word & 0xFF), static_cast<OdUInt8>((word >> 8) & 0xFF),
                         static_cast<OdUInt8>((word >> 16) & 0xFF));
}

bool structureCountsForSide(const OdDbDatabase* db, int number, int kind, bool externalSide, bool doorFlag,
                            const OdDbObjectId& zoneId) {
  // These kinds count for both sides, whether or not a record exists.
  if (kind == kVhStrThermalBridge || kind == kVhStrSmallElement || kind == kVhStrSlit) return true;
  OdDbObjectId zone;
  const int cls = sideClass(findThermStructure(db, number, kind), doorFlag, zone);
  if (externalSide) return cls == 1 || cls == 3 || cls == 4;
  // A door linked to one zone is internal for that zone only, while the line above counts it as
  // external whatever the zone. A missing record is class 0 and counts for neither side.
  return cls == 2 || cls == 3 || (cls == 4 && zone == zoneId);
}

// A number without a record gets kVhNoStructureType and so half the width.
double structureWidthShare(const OdDbDatabase* db, int number, int kind, double width, bool doorFlag) {
  return widthShareOfType(structureType(db, number, kind), width, doorFlag);
}

// With a width of 0.3, types 3, 4 and 6 and a missing structure give 0.15, types 1, 2, 7 and 8
// give 0.3, and a door gives 0.3 with the flag and 0 without. A type not listed gives 0.
double widthShareOfType(int type, double width, bool doorFlag) {
  switch (type) {
    case 3: case 4: case 6: case kVhNoStructureType: return width / 2.0;
    case kDoorType: return doorFlag ? width : 0.0;
    case 1: case 2: case 7: case 8: return width;
    default: return 0.0;
  }
}

// The returned pair can be passed back to restore the former functions.
VhRoomFacts setRoomFacts(const VhRoomFacts& facts) {
  VhRoomFacts previous;
  previous.isRoom = g_isRoom.exchange(facts.isRoom);
  previous.roomGroupOf = g_roomGroupOf.exchange(facts.roomGroupOf);
  return previous;
}

void linkDoorStructureZone(const OdDbDatabase* db, int number, int kind, const OdDbObjectId& roomId) {
  VhThermStructure* s = findThermStructure(db, number, kind);
  // Only a door record in linked mode collects zones; in its other modes sideClass does not look
  // at them.
  if (!s || s->type != kDoorType || s->zoneLinkMode != kZoneLinked) return;
  const auto isRoom = g_isRoom.load();
  if (!isRoom || !isRoom(roomId)) return;
  const auto groupOf = g_roomGroupOf.load();
  const OdDbObjectId group = groupOf ? groupOf(db, roomId) : OdDbObjectId();
  // A grouped room is stored as its group, so the rooms of one group count as one zone.
  // structureCountsForSide compares with this id, so a grouped room must be given there as its
  // group. A second, different zone turns the door from class 4 into an external one.
  s->linkedZones.insert(group.isNull() ? roomId : group);
}

// Joins the digits of the display code and a letter for the kind: display code 12 with kind 2
// gives 12P. The letter is taken at kind - 1, so the letters must stay in the order of the kind
// numbers and cover the range checked here.
OdString thermStructTypeCode(const VhThermStructure& record) {
  static constexpr char16_t kLetters[] = u"MPSSMWZVWF";
  if (record.kind < kVhStrWall || record.kind > kVhStrSlit) return OdString(u"-");
  std::u16string text;
  for (const char c : std::to_string(static_cast<unsigned>(record.displayCode))) text.push_back(static_cast<char16_t>(c));
  text.push_back(kLetters[record.kind - 1]);
  return OdString(std::move(text));
}

OdString thermStructTypeLabel(const VhThermStructure& record) {
  static constexpr const char16_t* kKeys[] = {
      u"strThermStructTramTypeT", u"strThermStructTramTypeG", u"strThermStructTramTypeN",
      u"strThermStructTramTypeA", u"strThermStructTramTypeU", u"strThermStructTramTypeD",
      u"strThermStructTramTypeE", u"strThermStructTramTypeR", u"strThermStructTramTypeNotDisp"};
  // The nine keys stand in the order of types 1 to 9, so the list and this range must change
  // together.
  if (record.type < 1 || record.type > 9) return OdString(u"-");
  return VhCadEngine::instance().getResourceString(OdString(kKeys[record.type - 1]));
}

OdDbObjectId layerNamed(const OdDbDatabase* db, const char16_t* name, std::uint32_t& colour, std::uint32_t fallback) {
  // Set first, so that the early returns below leave the caller a usable colour along with the
  // null id.
  colour = fallback;
  if (!db) return {};
  const OdSmartPtr<OdDbSymbolTable> table = openAsOrNull<OdDbSymbolTable>(db->getLayerTableId());
  if (table.isNull()) return {};
  const OdDbObjectId id = table->getAt(OdString(name));
  const OdSmartPtr<OdDbLayerTableRecord> layer = openAsOrNull<OdDbLayerTableRecord>(id);
  if (layer.isNull()) return {};
  colour = colourWordOf(layer->color().entityColor());
  return id;
}
