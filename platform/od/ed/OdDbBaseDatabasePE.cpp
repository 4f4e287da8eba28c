/*
 * Lets callers holding only an OdRxObject reach the services of a drawing database. Each method
 * first narrows the object with databaseOf. One static instance serves all databases and is
 * attached to and detached from the database class by the two free functions at the end.
 */
#include "od/ed/OdDbBaseDatabasePE.h"

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbVisualStyle.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdStaticRxObject.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseDatabasePE, OdRxObject);

namespace {

// Null for a null pointer as well as for an object of another class.
OdDbDatabase* databaseOf(OdRxObject* pDb) { return dynamic_cast<OdDbDatabase*>(pDb); }

// It holds no database of its own, so sharing it is possible; it must exist as long as it is
// attached.
OdStaticRxObject<OdDbBaseDatabasePE> g_databasePE;

}  // namespace

OdDbUnitsFormatterPtr OdDbBaseDatabasePE::formatter(OdRxObject* pDb) const {
  return OdDbUnitsFormatter::create(databaseOf(pDb));
}

OdRxObject* OdDbBaseDatabasePE::appServices(OdRxObject* pDb) const {
  OdDbDatabase* db = databaseOf(pDb);
  return db != nullptr ? db->appServices() : nullptr;
}

OdDbStub* OdDbBaseDatabasePE::visualStyleId(OdRxObject* pDb, const OdString& name) const {
  OdDbDatabase* db = databaseOf(pDb);
  if (db == nullptr) return nullptr;
  OdDbDictionaryPtr nod = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject());
  if (nod.isNull()) return nullptr;
  OdDbDictionaryPtr styles = OdDbDictionary::cast(nod->getAt(kOdDbVisualStyleDictionary).openObject());
  if (styles.isNull()) return nullptr;
  for (OdSmartPtr<OdDbDictionaryIterator> it = styles->newIterator(); !it->done(); it->next()) {
    OdDbVisualStylePtr style = OdDbVisualStyle::cast(it->getObject());
    // Compares the style's own name, not its dictionary key, and ignores case.
    if (!style.isNull() && style->name().iCompare(name) == 0) return it->objectId();
  }
  return nullptr;
}

OdSmartPtr<OdGiContextForDbDatabase> OdDbBaseDatabasePE::createGiContext(OdRxObject* pDb) const {
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->setDatabase(databaseOf(pDb));
  return context;
}

void odedAttachBaseDatabasePE() {
  // Does nothing while the database class has no descriptor, so it has to run after that class is
  // registered.
  if (OdDbDatabase::desc() != nullptr) OdDbDatabase::desc()->addX(OdDbBaseDatabasePE::desc(), &g_databasePE);
}

void odedDetachBaseDatabasePE() {
  if (OdDbDatabase::desc() != nullptr) OdDbDatabase::desc()->delX(OdDbBaseDatabasePE::desc());
}
