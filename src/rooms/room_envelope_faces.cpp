/*
 * Hashes an envelope face tag by spelling it as short UTF-16 text in a stack buffer, so no string
 * is allocated.
 */
#include "rooms/room_envelope_faces.h"

#include <string_view>

std::size_t std::hash<EnvelopeFaceTag>::operator()(const EnvelopeFaceTag& tag) const noexcept {
  // "k[" sign digits "]": 14 units at the most.
  char16_t text[16];
  std::size_t n = 0;
  if (tag.kind != EnvelopeFaceKind::kNone) {
    text[n++] = static_cast<char16_t>(tag.kind);
    text[n++] = u'[';
    // Widened first, because negating INT32_MIN would overflow 32 bits.
    long long value = tag.index;
    if (value < 0) {
      text[n++] = u'-';
      value = -value;
    }
    char16_t digits[10];
    std::size_t count = 0;
    // Digits come out lowest first, and zero still yields one.
    do {
      digits[count++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) text[n++] = digits[--count];
    text[n++] = u']';
  }
  return std::hash<std::u16string_view>()(std::u16string_view(text, n));
}
