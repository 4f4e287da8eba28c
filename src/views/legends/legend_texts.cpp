/*
 * Turns the properties of thermal structures, rooms and room groups into legend text, picked by a
 * numeric property code. Headers come from one table of host text keys, indexed by the code and by
 * whether a label or a table column asks. Structure values go through structurePropertyText. Room
 * values enter at roomPropertyText, which opens the id and hands the object to groupText or
 * roomText; roomText in turn takes some values from the room's group. Nothing is cached, so each
 * call reads the objects as they are at that moment.
 */
#include "views/legends/legend_texts.h"

#include <cstdio>
#include <string>

#include "elements/structure_queries.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/db/OdDbObjectId.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"

namespace {

// Host text keys of one property code; a null member means the property has no header of that
// kind.
struct HeaderKeys {
  const char* label;
  const char* table;
};

// The position is the meaning: row i belongs to code i + 1, so rows must not be reordered or
// dropped. Code 12, for example, reads kHeaders[11], the typology row. A new code needs its row at
// the end and a higher upper bound in legendPropertyHeader.
constexpr HeaderKeys kHeaders[] = {
    {"strLegendPropertyDbKeyHeader", "strLegendPropertyDbKeyTableHeader"},
    {"strLegendPropertyDescriptionHeader", "strLegendPropertyDescriptionTableHeader"},
    {"strLegendPropertyTransmTypeHeader", "strLegendPropertyTransmTypeTableHeader"},
    {"strLegendPropertyWidthHeader", "strLegendPropertyWidthTableHeader"},
    {"strLegendPropertyDimensionsHeader", "strLegendPropertyDimensionsTableHeader"},
    {"strLegendPropertyUHeader", "strLegendPropertyUTableHeader"},
    {"strLegendPropertyRoomLabelGroupHeader", nullptr},
    {"strLegendPropertyRoomLabelZoneHeader", nullptr},
    {"strLegendPropertyRoomLabelRoomHeader", nullptr},
    {nullptr, "strLegendPropertyRoomDescriptionTableHeader"},
    {nullptr, "strLegendPropertyRoomZoneDescriptionTableHeader"},
    {"strLegendPropertyRoomTypologyHeader", "strLegendPropertyRoomTypologyTableHeader"},
    {"strLegendPropertyRoomCalcoloIEHeader", "strLegendPropertyRoomCalcoloIETableHeader"},
    {"strLegendPropertyRoomNetAreaHeader", "strLegendPropertyRoomNetAreaTableHeader"},
    {"strLegendPropertyRoomNetVolumeHeader", "strLegendPropertyRoomNetVolumeTableHeader"},
    {"strLegendPropertyRoomWinterPowerHeader", "strLegendPropertyRoomWinterPowerTableHeader"},
    {"strLegendPropertyRoomSummerPowerHeader", "strLegendPropertyRoomSummerPowerTableHeader"},
};

// The format must consume exactly one double. Text beyond 63 characters is cut off, because
// snprintf keeps the last byte for the terminator.
OdString number(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return OdString(buffer);
}

// 3 and "Kitchen" give "3 - Kitchen"; with an empty name the number and dash still appear.
OdString numbered(int number, const OdString& name) {
  return OdString(std::to_string(number).c_str()) + OdString(u" - ") + name;
}

// Conditioned wins: the greenhouse flag matters only for an unconditioned room or group.
OdString roomType(bool conditioned, bool greenhouse) {
  if (conditioned) return hostText("strRoomTypeClimatized");
  return hostText(greenhouse ? "strRoomTypeSolarGreeenhouse" : "strRoomTypeNotClimatized");
}

// An id that does not open as a zone gives an empty text, without a number or dash.
OdString zoneText(const OdDbObjectId& zoneId) {
  OdSmartPtr<VhZoneObj> zone = openAsOrNull<VhZoneObj>(zoneId);
  return zone.isNull() ? OdString() : numbered(zone->number(), zone->name());
}

// Codes 8 and 9 have no case here, so a group leaves them empty, while 7 and 10 both give its
// number and name.
OdString groupText(const VhRoomGroupObj& group, int code) {
  switch (code) {
    case 7:
    case 10: return numbered(group.number(), group.name());
    case 11: {
      if (!group.isConditioned()) return OdString(u"-");
      OdString zoneName;
      // The group supplies its zone number itself, but the zone's name is reached through the
      // first member room. If there is no member, or the room or zone cannot be opened, the name
      // stays empty and the text is just the number and dash, such as "2 - ".
      if (!group.members().empty())
        if (OdSmartPtr<VhRoomObj> first = openAsOrNull<VhRoomObj>(group.members().front()); !first.isNull())
          if (OdSmartPtr<VhZoneObj> zone = openAsOrNull<VhZoneObj>(first->zoneId()); !zone.isNull())
            zoneName = zone->name();
      return numbered(group.getZoneNumber(), zoneName);
    }
    case 12: return roomType(group.isConditioned(), group.getOptionFlag1());
    // An unconditioned group passes 0 and so reads "never", whatever calculation code it holds.
    case 13: return calculationModeText(group.isConditioned() ? group.calcCode() : 0);
    case 14: return number("%.2f", group.getNetArea()) + OdString(u" m²");
    case 15: return number("%.2f", group.getNetVolume()) + OdString(u" m³");
    case 16: return number("%.0f", group.firstPower()) + OdString(u" W");
    case 17: return number("%.0f", group.secondPower()) + OdString(u" W");
    default: return OdString();
  }
}

// The group is looked up only for the three codes whose value it can override. A room outside a
// database, or one without a group, falls back to its own values.
OdString roomText(const VhRoomObj& room, int code) {
  OdSmartPtr<VhRoomGroupObj> group;
  if (code == 13 || code == 16 || code == 17)
    if (room.database())
      group = openAsOrNull<VhRoomGroupObj>(findRoomGroupOfRoom(room.database(), room.objectId()));
  switch (code) {
    case 8: return zoneText(room.zoneId());
    case 9:
    case 10: return numbered(room.number(), room.getRoomName());
    case 11: return room.isConditioned() ? zoneText(room.zoneId()) : OdString(u"-");
    case 12: return roomType(room.isConditioned(), room.isSolarGreenhouse());
    case 13:
      // The group decides alone here: a conditioned room in an unconditioned group reads "never".
      if (!group.isNull()) return groupText(*group, 13);
      return calculationModeText(room.isConditioned() ? room.calcCode() : 0);
    case 14: return number("%.2f", room.netArea()) + OdString(u" m²");
    case 15: return number("%.2f", room.netVolume()) + OdString(u" m³");
    // For a grouped room this is the power of the whole group, not a share of it, so adding up the
    // rows of its member rooms would count the group several times.
    case 16: return number("%.0f", group.isNull() ? room.firstPower() : group->firstPower()) + OdString(u" W");
    case 17: return number("%.0f", group.isNull() ? room.secondPower() : group->secondPower()) + OdString(u" W");
    default: return OdString();
  }
}

}  // namespace

OdString calculationModeText(int mode) {
  switch (mode) {
    case 0: return hostText("strRoomCalcIENever");
    case 1: return hostText("strRoomCalcIESummer");
    case 2: return hostText("strRoomCalcIEWinter");
    case 3: return hostText("strRoomCalcIEAlways");
    default: return hostText("strRoomCalcIEUnknown");
  }
}

OdString roomPropertyText(const OdDbObjectId& id, int code) {
  OdDbObjectPtr object = id.openObject();
  if (OdSmartPtr<VhRoomGroupObj> group = VhRoomGroupObj::cast(object.get()); !group.isNull())
    return groupText(*group, code);
  if (OdSmartPtr<VhRoomObj> room = VhRoomObj::cast(object.get()); !room.isNull()) return roomText(*room, code);
  // 255 lies outside the modes 0 to 3, so it lands in the default case and gives the "unknown"
  // text.
  return code == 13 ? calculationModeText(255) : OdString();
}

OdString legendPropertyHeader(int code, int headerKind) {
  // This check keeps code - 1 inside the 17 rows of kHeaders.
  if (code < 1 || code > 17 || (headerKind != kLabelHeader && headerKind != kTableHeader)) return OdString();
  const char* key = headerKind == kLabelHeader ? kHeaders[code - 1].label : kHeaders[code - 1].table;
  return key ? hostText(key) : OdString();
}

// Metres are scaled to millimetres and kept to one decimal: 0.0125 gives "12.5 mm".
OdString thicknessText(double metres) { return number("%.1f", metres * 1000.0) + OdString(u" mm"); }

OdString dimensionsText(double widthMetres, double heightMetres) {
  return number("%.1f", widthMetres * 100.0) + OdString(u" x ") + number("%.1f", heightMetres * 100.0) +
         OdString(u" cm");
}

OdString transmittanceText(double value) { return number("%.3f", value) + OdString(u" W/m²K"); }

// A null pointer is accepted too: the cast then yields null and the result is -1, the marker for
// "no thickness".
double structureThickness(const VhThermStructure* structure) {
  const auto* opaque = dynamic_cast<const VhStrOpaque*>(structure);
  return opaque ? opaque->thickness() : -1.0;
}

OdString structurePropertyText(int code, const VhThermStructure* structure) {
  if (!structure) return OdString();
  switch (code) {
    case 1: return thermStructTypeCode(*structure);
    case 2: return structure->description;
    case 3: return thermStructTypeLabel(*structure);
    case 4: {
      const double t = structureThickness(structure);
      // Only the negative marker empties the cell; a thickness of zero is still printed as "0.0
      // mm".
      return t < 0.0 ? OdString() : thicknessText(t);
    }
    case 5: {
      const auto* transparent = dynamic_cast<const VhStrTrasp*>(structure);
      // These are the reference dimensions stored with the structure, not those of a particular
      // opening.
      return transparent ? dimensionsText(transparent->referenceWidth, transparent->referenceHeight) : OdString();
    }
    case 6: return transmittanceText(structure->transmittance);
    default: return OdString();
  }
}
