/*
 * Implements the string's conversions, searches and edits on a std::u16string. Indices, counts and
 * lengths are in UTF-16 units, so a character outside the basic plane counts as two. Null text
 * pointers act as empty text. Searches turn npos into -1, and pieces are cut through mid(), which
 * clamps its range, whereas getAt and setAt throw on a bad index. Editing members change m_text in
 * place and return either the string, for chaining, or a count or length.
 */
#include "od/base/OdString.h"

#include <algorithm>

#include "od/base/OdCharCase.h"
#include "od/base/OdError.h"
#include "od/base/OdUtf.h"

const OdString OdString::kEmpty;

namespace {

// Besides the ASCII blanks this takes the no-break space, the ideographic space and U+FEFF, so
// trimLeft() also drops a leading byte order mark.
bool isSpace(OdChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' ||
         c == 0x00A0 || c == 0x3000 || c == 0xFEFF;
}

// A null set contains nothing: trimming with it removes nothing, and spanExcluding returns the
// whole string.
bool inSet(OdChar c, const OdChar* set) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

std::size_t lengthOf(const OdChar* text) { return text ? std::char_traits<OdChar>::length(text) : 0; }

}  // namespace

OdString::OdString(const char* utf8) {
  if (utf8) m_text = odUtf8ToUtf16(utf8);
}

OdString::OdString(const char* utf8, int length) {
  // The sign is tested before the cast, which would turn -1 into a huge size.
  if (utf8 && length > 0) m_text = odUtf8ToUtf16(std::string_view(utf8, static_cast<std::size_t>(length)));
}

OdString::OdString(const std::string& utf8) : m_text(odUtf8ToUtf16(utf8)) {}

OdString::OdString(const OdChar* text) {
  if (text) m_text = text;
}

OdString::OdString(const OdChar* text, int length) {
  if (text && length > 0) m_text.assign(text, static_cast<std::size_t>(length));
}

OdString::OdString(OdChar ch, int repeat) {
  if (repeat > 0) m_text.assign(static_cast<std::size_t>(repeat), ch);
}

OdString OdString::fromBounded(const OdChar* text, std::size_t maxUnits) {
  if (!text) return OdString();
  // The search never looks past maxUnits, so a completely filled field needs no terminator.
  const OdChar* end = std::find(text, text + maxUnits, OdChar(0));
  return OdString(std::u16string(text, end));
}

OdString OdString::fromUtf8(std::string_view utf8) { return OdString(odUtf8ToUtf16(utf8)); }

std::string OdString::toUtf8() const { return odUtf16ToUtf8(m_text); }

OdChar OdString::getAt(int index) const {
  if (index < 0 || index >= getLength()) throw OdError_InvalidIndex();
  return m_text[static_cast<std::size_t>(index)];
}

void OdString::setAt(int index, OdChar ch) {
  if (index < 0 || index >= getLength()) throw OdError_InvalidIndex();
  m_text[static_cast<std::size_t>(index)] = ch;
}

std::size_t OdString::copyTo(OdChar* buffer, std::size_t capacity) const {
  if (!buffer || capacity == 0) return 0;
  // One unit is kept for the NUL: "abcdef" into a capacity of 4 writes "abc" and returns 3.
  std::size_t n = std::min(m_text.size(), capacity - 1);
  // Never leave the first half of a surrogate pair without its second half.
  if (n > 0 && n < m_text.size() && odIsHighSurrogate(m_text[n - 1]) && odIsLowSurrogate(m_text[n]))
    --n;
  std::copy(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  buffer[n] = 0;
  return n;
}

int OdString::compare(const OdChar* other) const {
  const std::u16string_view a(m_text);
  const std::u16string_view b(other ? other : u"");
  const int r = a.compare(b);
  // The library promises only the sign of its result; callers here get exactly -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int OdString::iCompare(const OdChar* other) const {
  const OdChar* b = other ? other : u"";
  std::size_t i = 0;
  for (;; ++i) {
    // Past its end this string reads as 0, so a prefix sorts first: "ab" against "abc" compares 0
    // with 'c' and gives -1. The loop cannot run beyond other's terminator, because there it
    // either differs or returns.
    const OdChar ca = i < m_text.size() ? odToLower(m_text[i]) : OdChar(0);
    const OdChar cb = odToLower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both units are 0 here. If this string still has units, that 0 is a NUL inside it, and it
    // counts as the greater.
    if (cb == 0) return i < m_text.size() ? 1 : 0;
  }
}

int OdString::find(OdChar ch, int start) const {
  if (start < 0) start = 0;
  // A start past the end needs no test, as the library then returns npos.
  const auto pos = m_text.find(ch, static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int OdString::find(const OdChar* sub, int start) const {
  if (start < 0) start = 0;
  // A start equal to the length passes, and an empty sub is found there.
  if (start > getLength()) return -1;
  const auto pos = m_text.find(std::u16string_view(sub ? sub : u""), static_cast<std::size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int OdString::reverseFind(OdChar ch) const {
  const auto pos = m_text.rfind(ch);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int OdString::findOneOf(const OdChar* chars) const {
  if (!chars || !*chars) return -1;
  const auto pos = m_text.find_first_of(chars);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

OdString OdString::mid(int first) const { return mid(first, getLength()); }

OdString OdString::mid(int first, int count) const {
  // A negative first becomes 0 without shortening count, so mid(-2, 3) of "abcdef" is "abc".
  if (first < 0) first = 0;
  if (first >= getLength() || count <= 0) return OdString();
  // Subtracting avoids the overflow that first + count could cause. For "abcdef", mid(4, 10) cuts
  // count to 2 and returns "ef".
  count = std::min(count, getLength() - first);
  return OdString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

OdString OdString::left(int count) const { return mid(0, count); }

OdString OdString::right(int count) const {
  if (count <= 0) return OdString();
  // Clamped before the subtraction, so the start passed to mid() cannot be negative.
  count = std::min(count, getLength());
  return mid(getLength() - count, count);
}

OdString OdString::spanIncluding(const OdChar* chars) const {
  int n = 0;
  while (n < getLength() && inSet(m_text[static_cast<std::size_t>(n)], chars)) ++n;
  // n is the length of the leading run, so a first unit outside the set gives an empty string.
  return left(n);
}

OdString OdString::spanExcluding(const OdChar* chars) const {
  int n = 0;
  while (n < getLength() && !inSet(m_text[static_cast<std::size_t>(n)], chars)) ++n;
  return left(n);
}

OdString& OdString::trimLeft() {
  // If every unit is a space, the iterator is the end and the erase empties the string.
  auto it = std::find_if_not(m_text.begin(), m_text.end(), isSpace);
  m_text.erase(m_text.begin(), it);
  return *this;
}

OdString& OdString::trimLeft(OdChar ch) {
  auto it = std::find_if_not(m_text.begin(), m_text.end(), [ch](OdChar c) { return c == ch; });
  m_text.erase(m_text.begin(), it);
  return *this;
}

OdString& OdString::trimLeft(const OdChar* chars) {
  auto it = std::find_if_not(m_text.begin(), m_text.end(), [chars](OdChar c) { return inSet(c, chars); });
  m_text.erase(m_text.begin(), it);
  return *this;
}

OdString& OdString::trimRight() {
  while (!m_text.empty() && isSpace(m_text.back())) m_text.pop_back();
  return *this;
}

OdString& OdString::trimRight(OdChar ch) {
  while (!m_text.empty() && m_text.back() == ch) m_text.pop_back();
  return *this;
}

OdString& OdString::trimRight(const OdChar* chars) {
  while (!m_text.empty() && inSet(m_text.back(), chars)) m_text.pop_back();
  return *this;
}

OdString& OdString::makeUpper() {
  // Each unit is replaced by one unit, so the length and all indices stay valid.
  for (OdChar& c : m_text) c = odToUpper(c);
  return *this;
}

OdString& OdString::makeLower() {
  for (OdChar& c : m_text) c = odToLower(c);
  return *this;
}

OdString& OdString::makeReverse() {
  // Reverse by code point so that surrogate pairs stay in order.
  std::reverse(m_text.begin(), m_text.end());
  // The plain reversal leaves each pair as low, high; this pass swaps them back. 'a', high, low,
  // 'b' becomes 'b', low, high, 'a', and the swap at i = 1 restores the pair.
  for (std::size_t i = 0; i + 1 < m_text.size(); ++i) {
    if (odIsLowSurrogate(m_text[i]) && odIsHighSurrogate(m_text[i + 1])) {
      std::swap(m_text[i], m_text[i + 1]);
      // Steps over the repaired pair; otherwise its low half could be swapped again with an
      // unpaired high half behind it.
      ++i;
    }
  }
  return *this;
}

int OdString::replace(OdChar oldCh, OdChar newCh) {
  int n = 0;
  for (OdChar& c : m_text) {
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  }
  return n;
}

int OdString::replace(const OdChar* oldText, const OdChar* newText) {
  const std::u16string_view from(oldText ? oldText : u"");
  const std::u16string_view to(newText ? newText : u"");
  // Empty text would match at every position without moving pos, and the loop would never end.
  if (from.empty()) return 0;
  std::u16string out;
  int n = 0;
  std::size_t pos = 0;
  for (;;) {
    // The search runs over the unchanged m_text, so inserted text is never searched again:
    // replacing "a" by "aa" in "aba" gives "aabaa" and 2. It also lets both arguments point into
    // this string.
    const std::size_t hit = m_text.find(from, pos);
    if (hit == std::u16string::npos) break;
    out.append(m_text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
    ++n;
  }
  if (n == 0) return 0;
  // Adds the tail behind the last match.
  out.append(m_text, pos, std::u16string::npos);
  m_text = std::move(out);
  return n;
}

int OdString::remove(OdChar ch) {
  const auto before = m_text.size();
  std::erase(m_text, ch);
  return static_cast<int>(before - m_text.size());
}

int OdString::insert(int index, OdChar ch) {
  // An index of 99 therefore appends to a short string, and a negative one inserts at the front.
  index = std::clamp(index, 0, getLength());
  m_text.insert(m_text.begin() + index, ch);
  return getLength();
}

int OdString::insert(int index, const OdChar* text) {
  index = std::clamp(index, 0, getLength());
  m_text.insert(static_cast<std::size_t>(index), text ? text : u"", lengthOf(text));
  return getLength();
}

int OdString::deleteChars(int index, int count) {
  // An index outside the string deletes nothing and does not throw. erase stops at the end by
  // itself, so deleteChars(4, 10) on "abcdef" leaves "abcd" and returns 4.
  if (index >= 0 && index < getLength() && count > 0)
    m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return getLength();
}

OdString& OdString::operator+=(const OdChar* text) {
  if (text) m_text += text;
  return *this;
}
