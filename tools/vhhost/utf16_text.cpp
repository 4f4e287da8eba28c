/*
 * Hands UTF-8 and UTF-16 conversion to the vhwin helpers, reads bounded fields and quotes text for
 * JSON.
 */
#include "utf16_text.h"

#include <cstdio>

#include "win/WinTextConversion.h"

namespace vhhost {

std::u16string toUtf16(std::string_view text) { return vhwinUtf8ToUtf16(text); }

std::string toUtf8(std::u16string_view text) { return vhwinUtf16ToUtf8(text); }

std::string boundedUtf8(const char16_t* text, std::size_t units) {
  if (!text) return {};
  // The bound is tested before the unit is read, so a full field without a NUL ends at units.
  std::size_t n = 0;
  while (n < units && text[n]) ++n;
  return toUtf8(std::u16string_view(text, n));
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace vhhost
