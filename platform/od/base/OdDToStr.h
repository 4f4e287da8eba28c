#pragma once
// odDToStr: a double as ASCII text in the "C" locale, printf-style ('f', 'e', 'g' and their upper
// case forms) with the given precision, for writers of text formats.

#include <string>

// flags: 0 (no other options are defined; other values are treated as 0). A format letter other
// than f, F, e, E, g, G throws OdError(eInvalidInput); a negative precision means 6.
std::string odDToStr(double value, char format, int precision, int flags = 0);
