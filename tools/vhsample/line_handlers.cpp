/*
 * Maps the first word of a description line to the function that handles that kind, and supplies
 * the help text for all the kinds. One constant table holds word, handler and usage together, so a
 * row added there becomes both findable and documented without touching either function. Lookup
 * hands out a pointer to the row itself, while the usage text is assembled afresh on every call.
 * The table is never modified and lives as long as the program, so the two functions can be called
 * in any order.
 */
#include "line_handlers.h"

#include <iterator>

namespace vhsample {
namespace {

// One row per element kind.
const LineKind kLineHandlers[] = {
    {"level", handleLevelLine,
     "level NAME [elevation E] [height H] [ceiling T] [floor T] [bridges B1 B2 B3 B4] [code TEXT]"},
    {"wall", handleWallLine,
     "wall NAME X1 Y1 X2 Y2 [line centre|right|left] [side left|right] [width W] [structure N]\n"
     "     [type ordinary|sloped|curtain] [heights START END] [height H] [second N] [second-thickness T]\n"
     "     [shadow N] [second-shadow N] [side-code N] [value V] [codes A B C] [sides RIGHT LEFT]\n"
     "     [text TEXT] [extra-code N] [extra-value V] [text2 TEXT] [junction 1..4 N]"},
    {"bridge", handleBridgeLine, "bridge NAME X Y WALL [WALL2] [structure N] [second N]"},
    {"window", handleWindowLine, kWindowUsage},
    {"door", handleDoorLine, kDoorUsage},
    {"slit", handleSlitLine, kSlitUsage},
    {"smallelement", handleSmallElementLine, kSmallElementUsage},
    {"opaquemodule", handleOpaqueModuleLine, kOpaqueModuleUsage},
    {"zone", handleZoneLine, "zone NAME [number N] [label TEXT]"},
    {"room", handleRoomLine,
     "room NAME X Y [type conditioned|unconditioned] [number N] [height H] [label TEXT] [zone ZONE]\n"
     "     [floor-split X1 Y1 X2 Y2] [floor-parts on|off]"
     " [ceiling-split X1 Y1 X2 Y2] [ceiling-parts on|off] [floor-structure N] [ceiling-structure N]"},
    {"group", handleGroupLine, "group NAME ROOM ROOM... [number N] [label TEXT]"},
    {"obstruction", handleObstructionLine,
     "obstruction NAME X1 Y1 X2 Y2 X3 Y3 ... [height H] [bounded on|off]"},
    {"advancedobstruction", handleAdvancedObstructionLine,
     "advancedobstruction NAME X1 Y1 X2 Y2 [width W] [placement 0|1|2] [height H] [bounded on|off]\n"
     "     [structure N]"},
    {"roof", handleRoofLine, "roof NAME [elevation E] [mode 0|1] [reference X Y]  (its edge and divide lines follow)"},
    {"edge", handleEdgeLine,
     "edge X Y PITCH [structure N] [thickness T] [name TEXT] [excluded]  (the corner starting the edge; pitch 0 a gable)"},
    {"divide", handleDivideLine, "divide X1 Y1 X2 Y2  (a division line of the roof above)"},
    {"legacyroof", handleLegacyRoofLine,
     "legacyroof NAME [elevation E] [stored N]  (the roof class of older drawings; its edge lines follow, the first N\n"
     "     records stored, all by default)"},
    {"curvedroof", handleCurvedRoofLine,
     "curvedroof NAME X Y DX DY [facet W] [runs M E] [length L] [heights S M E] [elevation E] [structure N]\n"
     "     [thickness T]"},
    {"skylight", handleSkylightLine,
     "skylight NAME X Y ROOF [width W] [length L] [rotation DEG] [structure N] [own-width] [own-length]\n"
     "     (a roof window centred at X Y on the named roof; its length runs up the slope)"},
    {"dormer", handleDormerLine,
     "dormer NAME X Y ROOF [width W] [front-height H] [pitch DEG] [roof-structure N] [roof-thickness T]\n"
     "     [wall-structure N] [wall-thickness T] [window W H SILL] [window-structure N]\n"
     "     (a dormer whose front middle is at X Y on the named roof; it faces down the slope)"},
    {"sawtooth", handleSawToothLine,
     "sawtooth NAME X Y ROOF [direction DX DY] [teeth N] [tooth WIDTH GAP LENGTH] [faces A1 A2]\n"
     "     [thickness T1 T2 E1 E2] [structures F1 F2 E1 E2] [windows1 N W H] [windows2 N W H]\n"
     "     [window-structures S1 S2]\n"
     "     (teeth whose first foot line has its middle at X Y on the named roof's flat slope)"},
    {"balcony", handleBalconyLine,
     "balcony NAME WALL X1 Y1 X2 Y2 [side left|right] [depth D] [thickness T] [elevation E] [months M]"},
    {"freebalcony", handleFreeBalconyLine,
     "freebalcony NAME X1 Y1 X2 Y2 X3 Y3 ... [thickness T] [elevation E] [months M]"},
    {"neighbour", handleNeighbourLine, "neighbour NAME X1 Y1 X2 Y2 X3 Y3 ... [height H] [months M]"},
    {"tree", handleTreeLine, "tree NAME X Y [radius R] [height H] [months M]"},
    {"shift", handleShiftLine, "shift DX DY  (moves every plan coordinate of the lines after it)"},
    {"line", handlePlainLine, "line NAME X1 Y1 X2 Y2 [layer KEY]  (a plain line, on the walls layer unless named)"},
};

}  // namespace

// Scans the rows from the top and compares the whole word, case included: "wall" finds its row,
// while "Wall" or "walls" runs through to null. Were a word entered twice, the upper row would
// win. The result points into the static table, so it stays valid and must not be deleted.
const LineKind* findLineKind(const std::string& word) {
  // The reference matters: with a copy, &k would be the address of a loop variable that is gone
  // after the return.
  for (const LineKind& k : kLineHandlers)
    if (word == k.word) return &k;
  return nullptr;
}

// Keeps the table's order, so the place of a row also decides where it appears in the help.
std::string lineKindsUsage() {
  std::string usage;
  // The std::string is needed because two plain character pointers cannot be added. Only a usage's
  // first line gets these two spaces; continuation lines bring their own indent within the table's
  // text, as in the wall row.
  for (const LineKind& k : kLineHandlers) usage += std::string("  ") + k.usage + "\n";
  return usage;
}

}  // namespace vhsample
