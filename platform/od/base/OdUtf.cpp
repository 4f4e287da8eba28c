/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. odUtf8ToUtf16 validates the
 * bytes itself, while odUtf16ToUtf8 only joins surrogate pairs and relies on odAppendUtf8 to
 * replace a lone one. Both read their input by length, so zero characters pass through like
 * others, and no state is kept between calls.
 */
#include "od/base/OdUtf.h"

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

void odAppendUtf16(std::u16string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kOdReplacementChar;
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // For example, U+1F600 leaves 0xF600, whose upper ten bits 0x3D give 0xD83D and lower ten bits
    // 0x200 give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void odAppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kOdReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // For example, U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string odUtf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough to avoid regrowth: a byte yields at most one code unit, and a four-byte sequence yields
  // two.
  out.reserve(utf8.size());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    // Sequence length and the allowed range of the second byte (this rejects overlong forms,
    // encoded surrogates and values past U+10FFFF, as the UTF-8 definition requires).
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out.push_back(static_cast<char16_t>(kOdReplacementChar));
      ++i;
      continue;
    }
    // Consume the longest valid prefix; a broken sequence gives one U+FFFD for that prefix.
    std::size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      const unsigned char b = static_cast<unsigned char>(utf8[i + k]);
      // The offending byte is not consumed, so it starts the next round: E2 82 41 gives one U+FFFD
      // and then the letter A.
      if (k == 1 ? (b < lo || b > hi) : !isContinuation(b)) break;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Input that ends in the middle of a sequence also leaves k below len.
    if (k == len) {
      odAppendUtf16(out, cp);
    } else {
      out.push_back(static_cast<char16_t>(kOdReplacementChar));
    }
    i += k;
  }
  return out;
}

std::string odUtf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t u = utf16[i];
    if (odIsHighSurrogate(u) && i + 1 < utf16.size() && odIsLowSurrogate(utf16[i + 1])) {
      odAppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      // Steps over the low half, which the pair above has already used.
      ++i;
    } else {
      odAppendUtf8(out, u);  // an unpaired surrogate becomes U+FFFD
    }
  }
  return out;
}
