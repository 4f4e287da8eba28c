// OdDbDatabase::purge: which of the given ids nothing refers to.

#include <unordered_set>

#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbMemoryFiler.h"

void OdDbDatabase::purge(OdDbObjectIdArray& ids) const {
  std::unordered_set<OdDbStub*> referenced;
  // The standard records and the current settings are never unused.
  OdDbRoots roots = m_pImpl->m_roots;
  roots.forEach([&](OdDbObjectId& id) { referenced.insert(id.stub()); });
  const OdDbHeaderVars& h = m_pImpl->m_header;
  for (const OdDbObjectId& id : {h.textStyle, h.dimStyle, h.clayer}) referenced.insert(id.stub());

  // A hard pointer from any live object keeps its target; ownership (a table holding its
  // records, a dictionary its entries) does not.
  OdDbMemoryFiler scan(OdDb::kPurgeFiler, const_cast<OdDbDatabase*>(this));
  scan.setIdObserver([&](const OdDbObjectId& id, OdDbDwgFiler::IdKind kind) {
    if (kind == OdDbDwgFiler::kHardPointer) referenced.insert(id.stub());
  });
  for (const OdDbObjectId& id : allObjectIds()) {
    OdDbObjectPtr obj = id.openObject();
    if (obj.isNull()) continue;
    scan.clear();
    obj->dwgOutFields(&scan);
  }
  OdDbObjectIdArray unused;
  for (const OdDbObjectId& id : ids)
    if (!id.isNull() && !id.isErased() && !referenced.count(id.stub())) unused.append(id);
  ids = unused;
}
