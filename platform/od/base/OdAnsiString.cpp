#include "od/base/OdAnsiString.h"

#include "od/base/OdError.h"
#include "od/base/OdUtf.h"

OdAnsiString::OdAnsiString(const char* text, int length) {
  if (text && length > 0) m_text.assign(text, static_cast<std::size_t>(length));
}

char OdAnsiString::getAt(int index) const {
  if (index < 0 || index >= getLength()) throw OdError_InvalidIndex();
  return m_text[static_cast<std::size_t>(index)];
}

void OdAnsiString::setAt(int index, char ch) {
  if (index < 0 || index >= getLength()) throw OdError_InvalidIndex();
  m_text[static_cast<std::size_t>(index)] = ch;
}

OdAnsiString OdAnsiString::formatList(const char* fmt, const OdFormatArg* args, std::size_t count) {
  if (!fmt) return OdAnsiString();
  // One formatter serves wide and narrow text: the template goes through it as UTF-16 and the
  // result comes back as UTF-8, so text arguments of either width end up as UTF-8 bytes.
  const std::u16string wideTemplate = odUtf8ToUtf16(fmt);
  return OdAnsiString(odUtf16ToUtf8(odFormatNarrowList(wideTemplate.c_str(), args, count)));
}
