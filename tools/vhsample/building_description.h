// A building description: plain lines, one element a line, its kind word first (`level`, `wall`,
// `bridge`, ...; tools/vhsample/README.md lists them). Blank lines and # comments are skipped.
// Every line is read and checked for a known kind before anything is built.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "sample_context.h"
#include "sample_line.h"

namespace vhsample {

// The lines of the description; false with the first problem ("line N: ...").
bool readDescription(std::istream& in, std::vector<SampleLine>& lines, std::string& error);
// Builds the lines in order into the context's drawing; false with the first problem.
bool buildDescription(const std::vector<SampleLine>& lines, SampleContext& context, std::string& error);

}  // namespace vhsample
