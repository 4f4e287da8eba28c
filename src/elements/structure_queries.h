#pragma once
// The queries through which elements, rooms, levels, roofs, exports and legends read the
// thermal structure an element names by (number, kind): description, type, display colour by
// display mode, counting for a side, width share, the legend's code text and type label. Each
// looks the structure up in the catalogue of the asking database's document every time, so a
// reloaded catalogue takes effect at the next query. None throws for a missing structure.

#include <cstdint>

#include "od/base/OdCmEntityColor.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "structures/vh_arch_settings.h"

class OdDbDatabase;
class VhElementHost;
class VhThermStructure;

// Display modes of a viewport.
enum VhDisplayMode : int {
  kVhModeCallerColour = 0,
  kVhModeStructureColour = 1,
  kVhModeThermalMap = 2,
  kVhModeColourByCode = 3,
  kVhModeSecondColour = 4,
  kVhModeBridgesFirst = 5,
  kVhModeBridgesLast = 8,
};

// The structure kept under (number, kind); null without document or when the catalogue has none.
VhThermStructure* findThermStructure(const OdDbDatabase* db, int number, int kind);
VhThermStructure* findThermStructure(const VhElementHost* host, int number, int kind);

// The kind of glazing a number names: 9 when the catalogue holds a curtain-wall structure of it,
// else 6 (a transparent structure, whether or not there is one).
int glazingKindOf(const OdDbDatabase* db, int number);

// The type answered for a negative number or a structure the catalogue does not hold.
constexpr int kVhNoStructureType = 9;

// "-" when the number is negative or not found.
OdString structureDescription(const OdDbDatabase* db, int number, int kind);
// kVhNoStructureType when the number is negative or not found.
int structureType(const OdDbDatabase* db, int number, int kind);

// The colour word of the structure for a display mode; the default where the mode has nothing
// to say. Modes 3 to 8 read the drawing's architecture settings (another class there throws).
std::uint32_t structureDisplayColor(const VhElementHost* host, int number, int kind, int mode,
                                    std::uint32_t defaultColour);
std::uint32_t structureColorForMode(const OdDbDatabase* db, int number, int kind, int mode,
                                    std::uint32_t defaultColour);
// With the display mode the settings keep for the viewport (1 when none).
std::uint32_t structureColorForView(const OdDbDatabase* db, int number, int kind, const OdDbObjectId& viewportId,
                                    std::uint32_t defaultColour);

// The drawing's architecture settings; null when the document keeps none. Another class under the
// id throws.
OdSmartPtr<VhArchSettings> openArchSettings(const VhElementHost* host);
// The display mode the drawing's architecture settings keep for the viewport; 1 when none.
int viewModeFor(const OdDbDatabase* db, const OdDbObjectId& viewportId);
// The layer of the name in the drawing and its colour word; a null id and the fallback colour
// without one.
OdDbObjectId layerNamed(const OdDbDatabase* db, const char16_t* name, std::uint32_t& colour, std::uint32_t fallback);
// The colour word of an entity colour (true colour or palette index; 0 for the others), and the
// true colour of a word's three colour bytes.
std::uint32_t colourWordOf(const OdCmEntityColor& colour);
OdCmEntityColor trueColourOf(std::uint32_t word);

// Whether the structure counts for the external or the internal side of a boundary; a door
// structure linked to exactly one zone counts inside only for that zone.
bool structureCountsForSide(const OdDbDatabase* db, int number, int kind, bool externalSide, bool doorFlag,
                            const OdDbObjectId& zoneId);
// The part of an element's width that counts for a room.
double structureWidthShare(const OdDbDatabase* db, int number, int kind, double width, bool doorFlag);
// The same for a structure of the type (kVhNoStructureType for none).
double widthShareOfType(int type, double width, bool doorFlag);

// What a door structure linked to zones needs of the rooms: whether an id is a room, and the room
// group that holds it. The rooms fill it; until they do no object is a room.
struct VhRoomFacts {
  bool (*isRoom)(const OdDbObjectId& id) = nullptr;
  OdDbObjectId (*roomGroupOf)(const OdDbDatabase* db, const OdDbObjectId& roomId) = nullptr;
};
VhRoomFacts setRoomFacts(const VhRoomFacts& facts);
// Registers the room (or the room group that holds it) with a door structure of type 5 linked to
// zones; nothing for other structures or an id that is no room.
void linkDoorStructureZone(const OdDbDatabase* db, int number, int kind, const OdDbObjectId& roomId);

// The display code followed by the kind's letter ("12M" for code 12 of a wall); "-" for other kinds.
OdString thermStructTypeCode(const VhThermStructure& record);
// The host's text of the type's resource key; "-" for types outside 1 to 9.
OdString thermStructTypeLabel(const VhThermStructure& record);
