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

}  // namespace vhsample
