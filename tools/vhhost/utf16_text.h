// Conversion between the host's UTF-8 text (scenario files, log) and the UTF-16 text of the
// engine's C interface.
#pragma once

#include <string>
#include <string_view>

namespace vhhost {

// Malformed UTF-8 bytes become U+FFFD.
std::u16string toUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Reads a NUL-terminated text of at most `units` units (a fixed field may lack its terminator).
std::string boundedUtf8(const char16_t* text, std::size_t units);
// A JSON string of a UTF-8 text (quotes, backslashes and control characters escaped).
std::string jsonText(const std::string& text);

}  // namespace vhhost
