/*
 * Walks a block's entities in iterator order and answers the id of the first match, so among
 * several the earliest wins. Nothing is kept between calls: each search opens the entities again,
 * and its cost grows with the number passed before the match.
 */
#include "views/legends/block_lookups.h"

#include "engine/open_as.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/rx/OdRxClass.h"

OdDbObjectId findFirstEntityOfClass(const OdDbObjectId& blockId, const OdRxClass* cls) {
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(blockId);
  if (block.isNull() || !cls) return {};
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject();
    if (!object.isNull() && object->isKindOf(cls)) return it->objectId();
  }
  return {};
}

OdDbObjectId findBlockReferenceByName(const OdDbObjectId& blockId, const OdString& name) {
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(blockId);
  if (block.isNull()) return {};
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbBlockReferencePtr reference = openAsOrNull<OdDbBlockReference>(it->objectId());
    if (reference.isNull()) continue;
    // The name belongs to the referenced block table record, not to the reference, so every
    // candidate needs this second open.
    OdDbBlockTableRecordPtr referenced = openAsOrNull<OdDbBlockTableRecord>(reference->blockTableRecord());
    if (!referenced.isNull() && referenced->getName() == name) return it->objectId();
  }
  return {};
}
