#include "views/legends/block_lookups.h"

#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/rx/OdRxClass.h"

OdDbObjectId findFirstEntityOfClass(const OdDbObjectId& blockId, const OdRxClass* cls) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
  if (block.isNull() || !cls) return {};
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject();
    if (!object.isNull() && object->isKindOf(cls)) return it->objectId();
  }
  return {};
}

OdDbObjectId findBlockReferenceByName(const OdDbObjectId& blockId, const OdString& name) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
  if (block.isNull()) return {};
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->objectId().openObject().get());
    if (reference.isNull()) continue;
    OdDbBlockTableRecordPtr referenced = OdDbBlockTableRecord::cast(reference->blockTableRecord().openObject().get());
    if (!referenced.isNull() && referenced->getName() == name) return it->objectId();
  }
  return {};
}
