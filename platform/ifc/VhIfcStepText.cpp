// Plain STEP text helpers shared by the header reading and the load hooks.

#include "ifc/VhIfcStepText.h"

namespace VhIfcEngine {

// Splits a STEP argument list in one pass from the first '(' to the last ')', cutting at commas
// outside strings and nested parentheses.
std::vector<std::string> stepTopLevelItems(std::string_view text) {
  std::vector<std::string> out;
  std::size_t open = text.find('(');
  std::size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return out;
  int depth = 0;
  bool quoted = false;
  std::string current;
  for (std::size_t i = open + 1; i < close; ++i) {
    char c = text[i];
    if (quoted) {
      current += c;
      if (c == '\'') {
        // A doubled quote is an escaped one: 'it''s' stays one string.
        if (i + 1 < close && text[i + 1] == '\'') current += text[++i];
        else quoted = false;
      }
      continue;
    }
    if (c == '\'') quoted = true;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 0) {
      out.push_back(current);
      current.clear();
      continue;
    }
    if (c != ' ') current += c;
  }
  // The last item has no comma after it; "()" therefore gives one empty item.
  out.push_back(current);
  return out;
}

}  // namespace VhIfcEngine
