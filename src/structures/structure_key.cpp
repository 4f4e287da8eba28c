/*
 * Composes structure keys in a fixed buffer, prefix first, then number, then suffix, and hashes
 * key texts. The string-making functions build the same buffer and copy it out, so both routes
 * give the same text.
 */
#include "structures/structure_key.h"

#include <charconv>

namespace {
constexpr const char16_t* kPrefixes[] = {
    u"StrWall_", u"StrFloor_", u"StrCeiling_", u"StrRoof_", u"StrDoor_",
    u"StrTrasp_", u"StrPT_", u"StrSE_", u"StrCurtainWall_", u"StrSlit_",
};
constexpr char16_t kInvalidPrefix[] = u"StrInvalid_";
constexpr char16_t kShadowPrefix[] = u"StrShadow_";
constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
}  // namespace

const char16_t* structureKindPrefix(int kind) {
  if (kind < kVhStrWall || kind > kVhStrSlit) return kInvalidPrefix;
  // Kinds start at 1 and the table at 0, so the table must keep the order of the enumeration.
  return kPrefixes[kind - 1];
}

StructureKeyBuffer::StructureKeyBuffer(int number, int kind, std::u16string_view suffix) {
  // Number -5 with the wall kind gives "StrInvalid_-5".
  append(number < 0 ? kInvalidPrefix : structureKindPrefix(kind));
  appendNumber(number);
  append(suffix);
}

StructureKeyBuffer StructureKeyBuffer::shadow(int code) {
  StructureKeyBuffer key;
  key.append(kShadowPrefix);
  key.appendNumber(code);
  return key;
}

void StructureKeyBuffer::append(std::u16string_view text) {
  for (const char16_t c : text)
    if (size_ < kCapacity) units_[size_++] = c;
}

void StructureKeyBuffer::appendNumber(int number) {
  // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room
  // and its error code is not read.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  for (const char* c = digits; c != end; ++c)
    if (size_ < kCapacity) units_[size_++] = static_cast<char16_t>(*c);
}

OdString makeStructureKey(int number, int kind) { return StructureKeyBuffer(number, kind).str(); }
OdString makeShadowStructureKey(int code) { return StructureKeyBuffer::shadow(code).str(); }

std::uint64_t fnv1a64(std::u16string_view key) noexcept {
  std::uint64_t hash = kFnvOffsetBasis;
  for (const char16_t unit : key) {
    // Each unit takes two steps: 'S' (0x0053) feeds 0x53, then 0x00.
    hash = (hash ^ (static_cast<std::uint64_t>(unit) & 0xFF)) * kFnvPrime;
    hash = (hash ^ (static_cast<std::uint64_t>(unit) >> 8)) * kFnvPrime;
  }
  return hash;
}
