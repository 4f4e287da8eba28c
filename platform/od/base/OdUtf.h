#pragma once
// Conversions between UTF-8 and UTF-16. Malformed input never fails: each invalid UTF-8 sequence
// and each unpaired surrogate becomes U+FFFD.

#include <string>
#include <string_view>

#include "od/base/OdTypes.h"

inline constexpr char32_t kOdReplacementChar = 0xFFFD;

constexpr bool odIsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool odIsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string odUtf8ToUtf16(std::string_view utf8);
std::string odUtf16ToUtf8(std::u16string_view utf16);
// Appends one code point (U+FFFD for a surrogate or a value beyond U+10FFFF).
void odAppendUtf16(std::u16string& out, char32_t cp);
void odAppendUtf8(std::string& out, char32_t cp);
