/*
 * Keeps a stored order of entity ids for one block and merges it with the block's present contents
 * whenever a draw order is wanted. The stored list may therefore lag behind the block: ids that
 * have left it are dropped from the result and new ones are added at the end. Moving entities
 * starts from that merged order and stores the whole outcome.
 */
#include "od/db/OdDbSortentsTable.h"

#include <unordered_set>

#include "od/db/OdDbBlockTableRecord.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbSortentsTable, OdDbObject, OdDbSortentsTable::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "SORTENTSTABLE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbSortentsTable);

OdDbObjectId OdDbSortentsTable::blockId() const {
  assertReadEnabled();
  return m_blockId;
}

void OdDbSortentsTable::setBlockId(const OdDbObjectId& id) {
  assertWriteEnabled();
  m_blockId = id;
}

OdDbObjectIdArray OdDbSortentsTable::blockEntities() const {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(m_blockId.openObject());
  // A block that is null or cannot be opened counts as having no entities.
  return block.get() ? block->entityIds(true) : OdDbObjectIdArray();
}

// With m_order C, X, A and a block of A, B, C, D the result is C, A, B, D: X is not in the block,
// and B and D are unlisted. The placed set also drops repeats, so an id comes out once.
OdDbObjectIdArray OdDbSortentsTable::drawOrder(const OdDbObjectIdArray& blockEntities) const {
  assertReadEnabled();
  std::unordered_set<OdDbStub*> inBlock;
  for (const OdDbObjectId& id : blockEntities) inBlock.insert(id.stub());
  OdDbObjectIdArray result;
  std::unordered_set<OdDbStub*> placed;
  for (const OdDbObjectId& id : m_order)
    if (inBlock.count(id.stub()) && placed.insert(id.stub()).second) result.append(id);
  for (const OdDbObjectId& id : blockEntities)
    if (placed.insert(id.stub()).second) result.append(id);
  return result;
}

void OdDbSortentsTable::getFullDrawOrder(OdDbObjectIdArray& ids) const { ids = drawOrder(blockEntities()); }

void OdDbSortentsTable::move(const OdDbObjectIdArray& ids, bool toTop) {
  assertWriteEnabled();
  const OdDbObjectIdArray current = drawOrder(blockEntities());
  std::unordered_set<OdDbStub*> moving;
  for (const OdDbObjectId& id : ids) moving.insert(id.stub());
  OdDbObjectIdArray moved, rest;
  // Walks the current order, not ids, so the order in which the caller lists them has no effect.
  for (const OdDbObjectId& id : current) (moving.count(id.stub()) ? moved : rest).append(id);
  // From C, A, B, D, moving A to the top stores C, B, D, A. Entities unlisted before are listed
  // from now on.
  m_order = toTop ? rest.append(moved) : moved.append(rest);
}

void OdDbSortentsTable::moveToTop(const OdDbObjectIdArray& ids) { move(ids, true); }
void OdDbSortentsTable::moveToBottom(const OdDbObjectIdArray& ids) { move(ids, false); }

OdResult OdDbSortentsTable::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  m_blockId = pFiler->rdSoftPointerId();
  const OdUInt32 n = pFiler->rdUInt32();
  m_order.clear();
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdDbObjectId id = pFiler->rdSoftPointerId();
    // Null ids are dropped, so the list can end up shorter than the filed count.
    if (!id.isNull()) m_order.append(id);
  }
  return eOk;
}

void OdDbSortentsTable::dwgOutFields(OdDbDwgFiler* pFiler) const {
  // The base fields, block id, count and ids must keep the order in which dwgInFields reads them.
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrSoftPointerId(m_blockId);
  pFiler->wrUInt32(m_order.size());
  for (const OdDbObjectId& id : m_order) pFiler->wrSoftPointerId(id);
}
