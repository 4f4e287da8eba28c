#pragma once
// OdDbHandle: the permanent 64-bit number of a database object, unique within its drawing and
// kept across saves. Its text form is upper-case hexadecimal without leading zeros ("2A").

#include <functional>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"

class OdDbHandle {
public:
  constexpr OdDbHandle() noexcept = default;
  constexpr OdDbHandle(OdUInt64 value) noexcept : m_value(value) {}
  // Parses hexadecimal text; anything that is not 1 to 16 hex digits gives the null handle.
  explicit OdDbHandle(const OdString& hex);

  constexpr bool isNull() const noexcept { return m_value == 0; }
  constexpr operator OdUInt64() const noexcept { return m_value; }
  constexpr OdUInt64 value() const noexcept { return m_value; }

  OdString ascii() const;
  // Writes the hex text into a buffer of at least 17 characters.
  void getIntoAsciiBuffer(OdChar* buffer) const;

  OdDbHandle& operator++() noexcept {
    ++m_value;
    return *this;
  }
  OdDbHandle operator+(OdUInt64 n) const noexcept { return OdDbHandle(m_value + n); }
  friend constexpr bool operator==(OdDbHandle a, OdDbHandle b) noexcept { return a.m_value == b.m_value; }
  friend constexpr auto operator<=>(OdDbHandle a, OdDbHandle b) noexcept { return a.m_value <=> b.m_value; }

private:
  OdUInt64 m_value = 0;
};

template <>
struct std::hash<OdDbHandle> {
  std::size_t operator()(OdDbHandle h) const noexcept { return std::hash<OdUInt64>()(h.value()); }
};
