#include "utf16_text.h"

#include "win/WinTextConversion.h"

namespace vhhost {

std::u16string toUtf16(std::string_view text) { return vhwinUtf8ToUtf16(text); }

std::string toUtf8(std::u16string_view text) { return vhwinUtf16ToUtf8(text); }

std::string boundedUtf8(const char16_t* text, std::size_t units) {
  if (!text) return {};
  std::size_t n = 0;
  while (n < units && text[n]) ++n;
  return toUtf8(std::u16string_view(text, n));
}

}  // namespace vhhost
