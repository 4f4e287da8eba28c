/*
 * Keeps the name of a symbol table record: checks it, stores it and files it after the base
 * object's fields. Both ways a name can change, setName() and dwgInFields(), raise one
 * process-wide counter, so a cached name index can tell that it is stale by comparing counts.
 */
#include "od/db/OdDbSymbolTableRecord.h"

#include <atomic>

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject);

namespace {
std::atomic<unsigned long long> g_renames{0};
}  // namespace

unsigned long long OdDbSymbolTableRecord::renameCount() { return g_renames.load(std::memory_order_acquire); }

OdString OdDbSymbolTableRecord::getName() const {
  assertReadEnabled();
  return m_name;
}

bool OdDbSymbolTableRecord::isValidName(const OdString& name) {
  if (name.isEmpty() || name.getLength() > 255) return false;
  // Neither "|" nor "*" is refused, so names such as "Site|Walls" and "*Active" pass.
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
  // Raised after the name is stored, so the count does not move ahead of the change. A record with
  // a null id is in no database yet and is not counted.
  if (!objectId().isNull()) g_renames.fetch_add(1, std::memory_order_acq_rel);
  return eOk;
}

// The bar must have something before it: "Site|Walls" finds it at 4 and is dependent, "|Walls"
// finds it at 0 and is not.
bool OdDbSymbolTableRecord::isDependent() const { return getName().find(u'|') > 0; }

OdResult OdDbSymbolTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  m_name = pFiler->rdString();
  if (!objectId().isNull()) g_renames.fetch_add(1, std::memory_order_acq_rel);
  return eOk;
}

void OdDbSymbolTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrString(m_name);
}
