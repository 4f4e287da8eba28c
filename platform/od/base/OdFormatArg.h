#pragma once
// OdFormatArg: one typed argument of OdString::format / formatHostText. Formatting reads the kind
// recorded here instead of trusting the template, so no template can make it read a value as
// something it is not. It only points at text arguments: it lives for one call.

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "od/base/OdTypes.h"

class OdFormatArg {
public:
  enum class Kind { kNone, kSigned, kUnsigned, kDouble, kText16, kText8, kPointer };

  OdFormatArg() = default;

  template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
  OdFormatArg(T value) {
    if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      setInteger(static_cast<U>(value));
    } else {
      setInteger(value);
    }
  }
  template <class T>
    requires std::is_floating_point_v<T>
  OdFormatArg(T value) : m_kind(Kind::kDouble), m_double(static_cast<double>(value)) {}

  OdFormatArg(const OdChar* text) : m_kind(Kind::kText16), m_text16(text) {
    if (text) m_length = std::char_traits<OdChar>::length(text);
  }
  OdFormatArg(const char* utf8) : m_kind(Kind::kText8), m_text8(utf8) {
    if (utf8) m_length = std::char_traits<char>::length(utf8);
  }
  OdFormatArg(std::u16string_view text)
      : m_kind(Kind::kText16), m_text16(text.data()), m_length(text.size()) {}
  OdFormatArg(const std::u16string& text)
      : m_kind(Kind::kText16), m_text16(text.data()), m_length(text.size()) {}
  OdFormatArg(std::string_view utf8)
      : m_kind(Kind::kText8), m_text8(utf8.data()), m_length(utf8.size()) {}
  OdFormatArg(const std::string& utf8)
      : m_kind(Kind::kText8), m_text8(utf8.data()), m_length(utf8.size()) {}
  // OdString and anything else that exposes UTF-16 text the same way.
  template <class S>
    requires requires(const S& s) {
      { s.c_str() } -> std::convertible_to<const OdChar*>;
      { s.getLength() } -> std::convertible_to<int>;
    }
  OdFormatArg(const S& s)
      : m_kind(Kind::kText16), m_text16(s.c_str()), m_length(static_cast<std::size_t>(s.getLength())) {}
  // wchar_t is 32 bits here and never the platform's text; refuse it at compile time.
  OdFormatArg(const wchar_t*) = delete;
  OdFormatArg(std::nullptr_t) : m_kind(Kind::kPointer) {}
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, OdChar>)
  OdFormatArg(T* pointer) : m_kind(Kind::kPointer), m_pointer(reinterpret_cast<const void*>(pointer)) {}

  Kind kind() const { return m_kind; }
  bool isInteger() const { return m_kind == Kind::kSigned || m_kind == Kind::kUnsigned; }
  bool isText() const { return m_kind == Kind::kText16 || m_kind == Kind::kText8; }
  OdInt64 asSigned() const { return m_signed; }
  OdUInt64 asUnsigned() const { return m_unsigned; }
  double asDouble() const { return m_double; }
  // Text arguments: a null pointer is recorded with text16/text8 null.
  const OdChar* text16() const { return m_text16; }
  const char* text8() const { return m_text8; }
  std::size_t length() const { return m_length; }
  const void* pointer() const { return m_pointer; }
  // Size in bytes of an integer argument's own type (%x of a negative int shows 32 bits).
  std::size_t integerBytes() const { return m_bytes; }

private:
  template <class T>
  void setInteger(T value) {
    m_bytes = sizeof(T);
    if constexpr (std::is_signed_v<T>) {
      m_kind = Kind::kSigned;
      m_signed = static_cast<OdInt64>(value);
      m_unsigned = static_cast<OdUInt64>(m_signed);
    } else {
      m_kind = Kind::kUnsigned;
      m_unsigned = static_cast<OdUInt64>(value);
      m_signed = static_cast<OdInt64>(m_unsigned);
    }
  }

  Kind m_kind = Kind::kNone;
  OdInt64 m_signed = 0;
  OdUInt64 m_unsigned = 0;
  double m_double = 0.0;
  const OdChar* m_text16 = nullptr;
  const char* m_text8 = nullptr;
  std::size_t m_length = 0;
  std::size_t m_bytes = 0;
  const void* m_pointer = nullptr;
};
