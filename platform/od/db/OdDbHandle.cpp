/*
 * Converts handles between their 64-bit value and hexadecimal text, four bits to a digit.
 */
#include "od/db/OdDbHandle.h"

OdDbHandle::OdDbHandle(const OdString& hex) {
  const std::u16string& text = hex.str();
  if (text.empty() || text.size() > 16) return;
  OdUInt64 v = 0;
  for (char16_t c : text) {
    unsigned digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return;
    v = (v << 4) | digit;
  }
  // Stored only after the last character has passed, so "2G" gives null, not 2.
  m_value = v;
}

void OdDbHandle::getIntoAsciiBuffer(OdChar* buffer) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  OdChar tmp[16];
  int n = 0;
  OdUInt64 v = m_value;
  // Digits come lowest first, so 0x2A yields 'A' then '2' before the reversal below; zero still
  // yields "0".
  do {
    tmp[n++] = static_cast<OdChar>(kDigits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  for (int i = 0; i < n; ++i) buffer[i] = tmp[n - 1 - i];
  buffer[n] = 0;
}

OdString OdDbHandle::ascii() const {
  OdChar buf[17];
  getIntoAsciiBuffer(buf);
  return OdString(buf);
}
