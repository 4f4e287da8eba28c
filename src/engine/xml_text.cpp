/*
 * Builds text for the log: escaping reads the source once, character by character, so an ampersand
 * it writes is not escaped again, and a<b&c becomes a&lt;b&amp;c.
 */
#include "engine/xml_text.h"

OdString xmlEscaped(const OdString& text) {
  OdString out;
  for (const OdChar ch : std::u16string_view(text.c_str(), static_cast<std::size_t>(text.getLength()))) {
    switch (ch) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&apos;"; break;
      default: out += ch;
    }
  }
  return out;
}

OdString xmlIdText(const OdDbObjectId& id) {
  if (id.isNull()) return OdString(u"(null) (0)");
  OdString text;
  // Handle 0x2F gives "2F (47)".
  text.format(u"%s (%llu)", id.getHandle().ascii(), static_cast<unsigned long long>(id.getHandle().value()));
  return text;
}
