#pragma once
// Plain STEP text helpers of the reader (not part of its facade).

#include <string>
#include <string_view>
#include <vector>

namespace VhIfcEngine {

// The top-level items of "NAME(a,b,(c,d))" or "(a,b,(c,d))" as written, strings kept whole with
// their quotes, blanks outside strings dropped; empty without parentheses.
std::vector<std::string> stepTopLevelItems(std::string_view text);

}  // namespace VhIfcEngine
