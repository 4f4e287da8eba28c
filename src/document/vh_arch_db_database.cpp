#include "document/vh_arch_db_database.h"

#include "document/vh_arch_doc.h"
#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhArchDbDatabase, VhBaseDbDatabase, VhArchDbDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhArchDbDatabase);

VhArchDoc* VhArchDbDatabase::archDocument(const OdDbDatabase* pDb) {
  OdSmartPtr<VhArchDbDatabase> db = VhArchDbDatabase::cast(pDb);
  return db.isNull() ? nullptr : dynamic_cast<VhArchDoc*>(db->document());
}

// No smart pointer here: the levels and elements ask while the database may be being torn down.
VhLevelHost* VhArchDbDatabase::levelHost() const { return dynamic_cast<VhArchDoc*>(document()); }
VhElementHost* VhArchDbDatabase::elementHost() const { return dynamic_cast<VhArchDoc*>(document()); }
