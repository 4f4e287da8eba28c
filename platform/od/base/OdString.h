#pragma once
// OdString: the platform's text value, stored as UTF-16 (OdChar = char16_t), with conversions to
// and from UTF-8, case-insensitive comparison, the editing members engine code uses, and a
// printf-like format whose arguments are typed (a wrong argument cannot crash it).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "od/base/OdFormatArg.h"
#include "od/base/OdTypes.h"

class OdString {
public:
  static const OdString kEmpty;

  OdString() = default;
  OdString(std::nullptr_t) {}
  // UTF-8 text; invalid sequences become U+FFFD. A null pointer gives the empty string.
  OdString(const char* utf8);
  OdString(const char* utf8, int length);
  OdString(const std::string& utf8);
  // UTF-16 text; a null pointer gives the empty string.
  OdString(const OdChar* text);
  OdString(const OdChar* text, int length);
  OdString(const std::u16string& text) : m_text(text) {}
  OdString(std::u16string&& text) : m_text(std::move(text)) {}
  OdString(std::u16string_view text) : m_text(text) {}
  explicit OdString(OdChar ch, int repeat = 1);

  // Reads a fixed-width field: up to the first NUL or maxUnits units, whichever comes first.
  static OdString fromBounded(const OdChar* text, std::size_t maxUnits);
  static OdString fromUtf8(std::string_view utf8);

  // --- access
  const OdChar* c_str() const { return m_text.c_str(); }
  operator const OdChar*() const { return m_text.c_str(); }
  const std::u16string& str() const { return m_text; }
  std::u16string_view view() const { return m_text; }
  std::string toUtf8() const;

  int getLength() const { return static_cast<int>(m_text.size()); }
  int length() const { return getLength(); }
  bool isEmpty() const { return m_text.empty(); }
  // Clears the string (the SDK meaning of empty()).
  OdString& empty() {
    m_text.clear();
    return *this;
  }
  void clear() { m_text.clear(); }

  // Out-of-range indices throw OdError_InvalidIndex.
  OdChar getAt(int index) const;
  void setAt(int index, OdChar ch);
  OdChar operator[](int index) const { return getAt(index); }

  // Copies into a host buffer of `capacity` units, truncating, always NUL-terminated (when
  // capacity > 0) and never splitting a surrogate pair. Returns the units written before the NUL.
  std::size_t copyTo(OdChar* buffer, std::size_t capacity) const;

  // --- comparison (ordinal on UTF-16 units; "i"/NoCase variants fold ASCII and Latin letters)
  int compare(const OdChar* other) const;
  int compare(const OdString& other) const { return compare(other.c_str()); }
  int compare(const char* utf8) const { return compare(OdString(utf8)); }
  int iCompare(const OdChar* other) const;
  int iCompare(const OdString& other) const { return iCompare(other.c_str()); }
  int iCompare(const char* utf8) const { return iCompare(OdString(utf8)); }
  int compareNoCase(const OdString& other) const { return iCompare(other); }

  // --- searching; -1 when not found
  int find(OdChar ch, int start = 0) const;
  int find(const OdChar* sub, int start = 0) const;
  int find(const OdString& sub, int start = 0) const { return find(sub.c_str(), start); }
  int find(const char* utf8, int start = 0) const { return find(OdString(utf8), start); }
  int reverseFind(OdChar ch) const;
  int findOneOf(const OdChar* chars) const;

  // --- pieces (counts are clamped to the string)
  OdString mid(int first) const;
  OdString mid(int first, int count) const;
  OdString left(int count) const;
  OdString right(int count) const;
  OdString spanIncluding(const OdChar* chars) const;
  OdString spanExcluding(const OdChar* chars) const;

  // --- editing
  OdString& trimLeft();
  OdString& trimLeft(OdChar ch);
  OdString& trimLeft(const OdChar* chars);
  OdString& trimRight();
  OdString& trimRight(OdChar ch);
  OdString& trimRight(const OdChar* chars);
  OdString& trim() { return trimLeft().trimRight(); }
  OdString& makeUpper();
  OdString& makeLower();
  OdString& makeReverse();
  // Returns the number of replacements.
  int replace(OdChar oldCh, OdChar newCh);
  int replace(const OdChar* oldText, const OdChar* newText);
  int replace(const OdString& oldText, const OdString& newText) {
    return replace(oldText.c_str(), newText.c_str());
  }
  int replace(const char* oldText, const char* newText) {
    return replace(OdString(oldText), OdString(newText));
  }
  // Removes every `ch`; returns how many.
  int remove(OdChar ch);
  // Inserts before index (clamped to [0, length]); returns the new length.
  int insert(int index, OdChar ch);
  int insert(int index, const OdChar* text);
  // Deletes up to count units from index; returns the new length.
  int deleteChars(int index, int count = 1);

  OdString& operator=(const OdChar* text) { return *this = OdString(text); }
  OdString& operator=(const char* utf8) { return *this = OdString(utf8); }
  OdString& operator=(OdChar ch) { return *this = OdString(ch, 1); }

  OdString& operator+=(const OdString& other) {
    m_text += other.m_text;
    return *this;
  }
  OdString& operator+=(const OdChar* text);
  OdString& operator+=(const char* utf8) { return *this += OdString(utf8); }
  OdString& operator+=(OdChar ch) {
    m_text += ch;
    return *this;
  }

  // printf-like formatting over UTF-16 into this string: %s %ls (OdString, OdChar*, char*
  // UTF-8, std::u16string), %d %i %ld %lld %u %x %X %o (integers), %f %e %g %.Nf (numbers, also
  // given integers), %c, %p, %%, with flags "-+ 0#", widths, precisions and '*'. A conversion whose
  // argument is missing or of another kind, and anything that is no conversion (%n), is written as
  // it stands in the template.
  template <class... Args>
  OdString& format(const OdChar* fmt, const Args&... args) {
    const OdFormatArg list[] = {OdFormatArg(), OdFormatArg(args)...};
    return *this = formatList(fmt, list + 1, sizeof...(Args));
  }
  template <class... Args>
  OdString& format(const char* fmt, const Args&... args) {
    return format(OdString(fmt).c_str(), args...);
  }
  template <class... Args>
  OdString& format(const OdString& fmt, const Args&... args) {
    return format(fmt.c_str(), args...);
  }

  static OdString formatList(const OdChar* fmt, const OdFormatArg* args, std::size_t count);

private:
  std::u16string m_text;
};

// Fills a host-translated template. Only the conversions %s %ls %d %i %u %ld %lld %x %X %f %g %e
// %c (with plain flags and widths up to 255) are placeholders; the k-th placeholder takes the k-th
// argument and is substituted only when that argument is of the placeholder's kind. Everything
// else (an extra placeholder, a mismatched one, %n, %*d, a lone "%") stays in the text as is.
OdString formatHostTextList(const OdString& hostTemplate, const OdFormatArg* args,
                            std::size_t count);

template <class... Args>
OdString formatHostText(const OdString& hostTemplate, const Args&... args) {
  const OdFormatArg list[] = {OdFormatArg(), OdFormatArg(args)...};
  return formatHostTextList(hostTemplate, list + 1, sizeof...(Args));
}

inline bool operator==(const OdString& a, const OdString& b) { return a.str() == b.str(); }
inline bool operator==(const OdString& a, const OdChar* b) { return a.compare(b) == 0; }
inline bool operator==(const OdString& a, const char* b) { return a.compare(b) == 0; }
inline auto operator<=>(const OdString& a, const OdString& b) { return a.str() <=> b.str(); }
inline bool operator<(const OdString& a, const OdChar* b) { return a.compare(b) < 0; }

inline OdString operator+(const OdString& a, const OdString& b) {
  OdString r(a);
  r += b;
  return r;
}
inline OdString operator+(const OdString& a, const OdChar* b) { return a + OdString(b); }
inline OdString operator+(const OdChar* a, const OdString& b) { return OdString(a) + b; }
inline OdString operator+(const OdString& a, const char* b) { return a + OdString(b); }
inline OdString operator+(const char* a, const OdString& b) { return OdString(a) + b; }
inline OdString operator+(const OdString& a, OdChar b) { return a + OdString(b); }
inline OdString operator+(OdChar a, const OdString& b) { return OdString(a) + b; }

template <>
struct std::hash<OdString> {
  std::size_t operator()(const OdString& s) const noexcept {
    return std::hash<std::u16string>()(s.str());
  }
};
