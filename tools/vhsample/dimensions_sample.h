#pragma once
// The dimensions sample drawing, written as PATH (the drawing file) and PATH with ".dxf".

#include <string>

namespace vhsample {

// 0 when both files were written; 1 with the reason on the standard error.
int writeDimensionsSample(const std::string& path);

}  // namespace vhsample
