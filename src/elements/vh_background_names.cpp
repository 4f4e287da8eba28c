#include "elements/vh_background_names.h"

#include <string>

OdString makeBackgroundFileName(const OdDbObjectId& levelId, const OdDbObjectId& refId, OdString& blockName) {
  blockName = OdString();
  if (levelId.isNull() || refId.isNull()) return OdString();
  // Full decimal handles: the low 32 bits alone would give two storeys' copies one name.
  blockName.format(u"[VHLevel%llu_VHRefObj%llu]", static_cast<unsigned long long>(levelId.getHandle().value()),
                   static_cast<unsigned long long>(refId.getHandle().value()));
  const std::u16string inner = blockName.str().substr(1, blockName.str().size() - 2);
  return OdString(kBackgroundFolder) + OdString(u"\\") + OdString(inner.c_str()) + OdString(u".") +
         OdString(kBackgroundExtension);
}
