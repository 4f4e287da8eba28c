/*
 * Cuts a path at its last separator and joins a folder and a name again, both on UTF-16 copies.
 */
#include "document/document_path.h"

#include <string>

namespace {
bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
}  // namespace

DocumentPath splitDocumentPath(const OdString& path) {
  const std::u16string text(path.c_str());
  DocumentPath parts;
  // The test comes before the decrement, so index 0 is looked at and the unsigned counter ends the
  // loop there. "C:\a/b.dwg" gives "C:\a" and "b.dwg".
  for (std::size_t i = text.size(); i-- > 0;) {
    if (isSeparator(text[i])) {
      parts.folder = OdString(text.substr(0, i));
      parts.fileName = OdString(text.substr(i + 1));
      parts.hasSeparator = true;
      break;
    }
  }
  return parts;
}

OdString joinDocumentPath(const OdString& folder, const OdString& name) {
  std::u16string text(folder.c_str());
  if (text.empty()) return name;
  // A folder that already ends in a separator gets no second one.
  if (!isSeparator(text.back())) text += text.find(u'\\') != std::u16string::npos ? u'\\' : u'/';
  text += std::u16string(name.c_str());
  return OdString(text);
}
