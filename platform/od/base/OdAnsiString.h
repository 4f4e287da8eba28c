#pragma once
// OdAnsiString: narrow text for writers of byte-oriented files. It holds bytes (UTF-8 when it
// comes from OdString), converts from and to OdString, and formats like printf with typed
// arguments: integers are read as C reads them (a plain %d takes an int, so a 64-bit value shows
// its low 32 bits; %lld takes all 64), %ls/%s take OdString or UTF-8 text and write it as UTF-8.
// A conversion that is unknown, or whose argument is missing or of another kind, is written as
// it stands in the template: no template can make it read memory it was not given.

#include <cstddef>
#include <string>
#include <string_view>

#include "od/base/OdFormatArg.h"
#include "od/base/OdString.h"

class OdAnsiString {
public:
  OdAnsiString() = default;
  OdAnsiString(const char* text) : m_text(text ? text : "") {}
  OdAnsiString(const char* text, int length);
  OdAnsiString(std::string text) : m_text(std::move(text)) {}
  OdAnsiString(std::string_view text) : m_text(text) {}
  // UTF-8 of the wide text.
  explicit OdAnsiString(const OdString& text) : m_text(text.toUtf8()) {}

  const char* c_str() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  std::string_view view() const { return m_text; }
  // The wide text of these bytes read as UTF-8 (invalid sequences become U+FFFD).
  OdString toOdString() const { return OdString::fromUtf8(m_text); }

  // In bytes.
  int getLength() const { return static_cast<int>(m_text.size()); }
  int length() const { return getLength(); }
  bool isEmpty() const { return m_text.empty(); }
  void clear() { m_text.clear(); }

  // Out-of-range indices throw OdError_InvalidIndex.
  char getAt(int index) const;
  void setAt(int index, char ch);
  char operator[](int index) const { return getAt(index); }

  OdAnsiString& operator+=(const OdAnsiString& other) {
    m_text += other.m_text;
    return *this;
  }
  OdAnsiString& operator+=(const char* text) {
    if (text) m_text += text;
    return *this;
  }
  OdAnsiString& operator+=(char ch) {
    m_text += ch;
    return *this;
  }

  // %d %i %u %x %X %o with flags, widths and the length modifiers hh h l ll I64 (see above),
  // %f %e %g, %c (a code point, written as UTF-8), %s %ls, %p, %%. The template is UTF-8.
  template <class... Args>
  OdAnsiString& format(const char* fmt, const Args&... args) {
    const OdFormatArg list[] = {OdFormatArg(), OdFormatArg(args)...};
    return *this = formatList(fmt, list + 1, sizeof...(Args));
  }

  static OdAnsiString formatList(const char* fmt, const OdFormatArg* args, std::size_t count);

private:
  std::string m_text;
};

inline bool operator==(const OdAnsiString& a, const OdAnsiString& b) { return a.str() == b.str(); }
inline bool operator==(const OdAnsiString& a, const char* b) { return a.str() == (b ? b : ""); }
inline OdAnsiString operator+(const OdAnsiString& a, const OdAnsiString& b) {
  OdAnsiString r(a);
  r += b;
  return r;
}

// The formatter behind OdAnsiString::format, over UTF-16 (in OdStringFormat.cpp).
std::u16string odFormatNarrowList(const OdChar* fmt, const OdFormatArg* args, std::size_t count);
