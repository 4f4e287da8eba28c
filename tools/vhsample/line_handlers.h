// The handlers of a building description's lines, one per element kind, each in a file of its
// own (level_line.cpp, wall_line.cpp, ...), and the table that dispatches a line by its first
// word. A new kind adds its handler's file and one row to kLineHandlers (line_handlers.cpp).
#pragma once

#include "sample_context.h"
#include "sample_line.h"

namespace vhsample {

using LineHandler = bool (*)(SampleContext& context, const SampleLine& line);

struct LineKind {
  const char* word;
  LineHandler handle;
  const char* usage;
};

// The handler of the kind word; null for a word no row has.
const LineKind* findLineKind(const std::string& word);
// Every row's usage, one a line.
std::string lineKindsUsage();

bool handleLevelLine(SampleContext& context, const SampleLine& line);
bool handleWallLine(SampleContext& context, const SampleLine& line);
bool handleBridgeLine(SampleContext& context, const SampleLine& line);
// The wall-hosted elements (guest_lines.cpp).
bool handleWindowLine(SampleContext& context, const SampleLine& line);
bool handleDoorLine(SampleContext& context, const SampleLine& line);
bool handleSlitLine(SampleContext& context, const SampleLine& line);
bool handleSmallElementLine(SampleContext& context, const SampleLine& line);
bool handleOpaqueModuleLine(SampleContext& context, const SampleLine& line);
inline constexpr const char* kWindowUsage =
    "window NAME X Y WALL [structure N] [width W] [height H] [bottom B] [alignment A] [shadow N]\n"
    "     [own-size 0|1] [niche D] [curtain-wall 0|1] [code N]";
inline constexpr const char* kDoorUsage =
    "door NAME X Y WALL [structure N] [width W] [height H] [bottom B] [alignment A] [shadow N]\n"
    "     [swing 0|2] [hinge 0|2]";
inline constexpr const char* kSlitUsage =
    "slit NAME X Y WALL [structure N] [width W] [height H] [bottom B] [alignment A] [full-height 0|1]";
inline constexpr const char* kSmallElementUsage =
    "smallelement NAME X Y WALL [structure N] [width W] [height H] [bottom B] [alignment A]";
inline constexpr const char* kOpaqueModuleUsage =
    "opaquemodule NAME X Y WALL [structure N] [width W] [height H] [bottom B] [alignment A] [shadow N]";
bool handleRoomLine(SampleContext& context, const SampleLine& line);
bool handleZoneLine(SampleContext& context, const SampleLine& line);
bool handlePlainLine(SampleContext& context, const SampleLine& line);
bool handleGroupLine(SampleContext& context, const SampleLine& line);
// The obstructions (obstruction_lines.cpp).
bool handleObstructionLine(SampleContext& context, const SampleLine& line);
bool handleAdvancedObstructionLine(SampleContext& context, const SampleLine& line);
// The shadow obstacles and the coordinate shift (shadow_obstacle_lines.cpp).
bool handleBalconyLine(SampleContext& context, const SampleLine& line);
bool handleFreeBalconyLine(SampleContext& context, const SampleLine& line);
bool handleNeighbourLine(SampleContext& context, const SampleLine& line);
bool handleTreeLine(SampleContext& context, const SampleLine& line);
bool handleShiftLine(SampleContext& context, const SampleLine& line);
// A standard roof with its edge and division lines (roof_lines.cpp).
bool handleRoofLine(SampleContext& context, const SampleLine& line);
bool handleEdgeLine(SampleContext& context, const SampleLine& line);
bool handleDivideLine(SampleContext& context, const SampleLine& line);
// The legacy roof, with edge lines as for a roof, and the curved roof (roof_lines.cpp).
bool handleLegacyRoofLine(SampleContext& context, const SampleLine& line);
bool handleCurvedRoofLine(SampleContext& context, const SampleLine& line);
// A skylight on a named roof (roof_lines.cpp).
bool handleSkylightLine(SampleContext& context, const SampleLine& line);
// A dormer on a named roof (roof_lines.cpp).
bool handleDormerLine(SampleContext& context, const SampleLine& line);
// A saw-tooth roof on a named roof (roof_lines.cpp).
bool handleSawToothLine(SampleContext& context, const SampleLine& line);

}  // namespace vhsample
