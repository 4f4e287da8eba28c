#pragma once
// The structure kinds an element refers to with its structure number, and the key text under
// which the catalogue and the architecture settings keep a structure: the kind's prefix followed
// by the number in decimal. Keys hash with the 64-bit FNV-1a hash over their UTF-16 code units,
// low byte first.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "od/base/OdString.h"

enum VhStructureKind : int {
  kVhStrWall = 1,
  kVhStrFloor = 2,
  kVhStrCeiling = 3,
  kVhStrRoof = 4,
  kVhStrDoor = 5,
  kVhStrTransparent = 6,
  kVhStrThermalBridge = 7,
  kVhStrSmallElement = 8,
  kVhStrCurtainWall = 9,
  kVhStrSlit = 10,
};

// "StrWall_" for kind 1 ... "StrSlit_" for kind 10, "StrInvalid_" for any other kind.
const char16_t* structureKindPrefix(int kind);

// A key composed in place: lookups, which run for every element drawn, need no string of their
// own. A suffix ("E_", "N_") may follow the number.
class StructureKeyBuffer {
public:
  // The prefix of the kind and the number as signed decimal; a negative number always takes
  // "StrInvalid_".
  StructureKeyBuffer(int number, int kind, std::u16string_view suffix = {});
  // "StrShadow_" and the code.
  static StructureKeyBuffer shadow(int code);
  // A copy of a key text (cut at the capacity, which every composed key fits).
  explicit StructureKeyBuffer(std::u16string_view text) { append(text); }
  std::u16string_view view() const { return {units_, size_}; }
  OdString str() const { return OdString(view()); }

private:
  StructureKeyBuffer() = default;
  void append(std::u16string_view text);
  void appendNumber(int number);

  static constexpr std::size_t kCapacity = 30;  // the longest prefix, 11 digits and a suffix
  char16_t units_[kCapacity];
  std::uint16_t size_ = 0;
};

OdString makeStructureKey(int number, int kind);
OdString makeShadowStructureKey(int code);

std::uint64_t fnv1a64(std::u16string_view key) noexcept;

// Hash and equality of key texts, usable with a composed key as with an OdString. The hash is
// not noexcept on purpose: the standard maps then keep each entry's hash, so a bucket walk
// compares hashes instead of hashing every key it passes again.
struct StructureKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view key) const { return static_cast<std::size_t>(fnv1a64(key)); }
  std::size_t operator()(const OdString& key) const { return (*this)(key.view()); }
  std::size_t operator()(const StructureKeyBuffer& key) const { return (*this)(key.view()); }
};
struct StructureKeyEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
  bool operator()(const OdString& a, std::u16string_view b) const { return a.view() == b; }
  bool operator()(std::u16string_view a, const OdString& b) const { return a == b.view(); }
  bool operator()(const OdString& a, const OdString& b) const { return a.view() == b.view(); }
  bool operator()(const StructureKeyBuffer& a, std::u16string_view b) const { return a.view() == b; }
  bool operator()(std::u16string_view a, const StructureKeyBuffer& b) const { return a == b.view(); }
  bool operator()(const StructureKeyBuffer& a, const StructureKeyBuffer& b) const { return a.view() == b.view(); }
};
