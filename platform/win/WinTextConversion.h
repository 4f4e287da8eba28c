#pragma once
// Conversion between UTF-8 and UTF-16 text, as the system's code-page functions do it: malformed
// UTF-8 bytes and unpaired surrogates become U+FFFD, so a broken text still converts.

#include <string>
#include <string_view>

std::u16string vhwinUtf8ToUtf16(std::string_view text);
std::string vhwinUtf16ToUtf8(std::u16string_view text);
