#include "od/db/OdDbSymbolTableRecord.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject);

OdString OdDbSymbolTableRecord::getName() const {
  assertReadEnabled();
  return m_name;
}

bool OdDbSymbolTableRecord::isValidName(const OdString& name) {
  if (name.isEmpty() || name.getLength() > 255) return false;
  for (OdChar c : name.str()) {
    if (c < 0x20) return false;
    switch (c) {
      case u'<': case u'>': case u'/': case u'\\': case u'"': case u':': case u';': case u'?':
      case u',': case u'=': case u'`':
        return false;
      default: break;
    }
  }
  return true;
}

OdResult OdDbSymbolTableRecord::setName(const OdString& name) {
  if (!isValidName(name)) return eInvalidInput;
  assertWriteEnabled();
  m_name = name;
  return eOk;
}

bool OdDbSymbolTableRecord::isDependent() const { return getName().find(u'|') > 0; }

OdResult OdDbSymbolTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  m_name = pFiler->rdString();
  return eOk;
}

void OdDbSymbolTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrString(m_name);
}
