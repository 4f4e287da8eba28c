#pragma once
// The platform sample drawing, written as PATH, with the drawing it references beside it
// ("platform_reference.dwg").

#include <string>

namespace vhsample {

// 0 when both drawings were written; 1 with the reason on the standard error.
int writePlatformSample(const std::string& path);

}  // namespace vhsample
