/*
 * Maps one UTF-16 unit at a time by range tests and fixed offsets. The two functions test matching
 * ranges from opposite sides and share the parity helper for Latin Extended-A; a unit that fits no
 * range comes back unchanged.
 */
#include "od/base/OdCharCase.h"

namespace {

// Latin Extended-A pairs upper/lower as even/odd, except in 0x139..0x148 and 0x179..0x17E,
// where the upper case letter is odd.
bool isOddUpperRange(OdChar c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

}  // namespace

OdChar odToUpper(OdChar c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<OdChar>(c - 32) : c;
  // 0xF7 is the division sign, which sits among the small letters but has no capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<OdChar>(c - 32);
  if (c == 0xFF) return 0x178;
  // The excluded units have no partner beside them, so parity would pair them wrongly. Of the
  // rest, 0x101 gives 0x100, and in the odd-upper range 0x13A gives 0x139.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    if (isOddUpperRange(c)) return (c % 2 == 0) ? static_cast<OdChar>(c - 1) : c;
    return (c % 2 == 1) ? static_cast<OdChar>(c - 1) : c;
  }
  // Final sigma, 0x3C2, stays as it is: subtracting 32 would give 0x3A2, which is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<OdChar>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<OdChar>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<OdChar>(c - 80);
  return c;
}

OdChar odToLower(OdChar c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<OdChar>(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<OdChar>(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    if (isOddUpperRange(c)) return (c % 2 == 1) ? static_cast<OdChar>(c + 1) : c;
    return (c % 2 == 0) ? static_cast<OdChar>(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<OdChar>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<OdChar>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<OdChar>(c + 80);
  return c;
}
