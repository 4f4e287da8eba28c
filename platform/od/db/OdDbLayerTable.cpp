/*
 * Collects the layers that entities and the current-layer setting refer to, then flags the layer
 * records by whether they are in that set. The flags are a snapshot and go stale as the drawing
 * changes.
 */
#include "od/db/OdDbLayerTable.h"

#include <unordered_set>

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbLayerTable, OdDbSymbolTable, OdDbLayerTable::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbLayerTable);

OdRxClass* OdDbLayerTable::recordClass() const { return OdDbLayerTableRecord::desc(); }

void OdDbLayerTable::generateUsageData() {
  assertReadEnabled();
  OdDbDatabase* db = database();
  if (!db) return;
  std::unordered_set<OdDbStub*> used;
  used.insert(db->getCLAYER().stub());
  // Layer zero counts as used even with no entity on it.
  used.insert(db->getLayerZeroId().stub());
  for (const OdDbObjectId& id : db->allObjectIds()) {
    OdDbEntityPtr ent = OdDbEntity::cast(id.openObject());
    // Objects that are not entities cast to null and are passed over.
    if (ent.get()) used.insert(ent->layerId().stub());
  }
  for (const OdDbObjectId& id : recordIds(true)) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(id.openObject(OdDb::kForRead, true));
    if (layer.get()) layer->setInUseFlag(used.count(id.stub()) != 0);
  }
}
