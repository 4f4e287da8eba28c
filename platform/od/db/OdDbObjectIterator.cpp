/*
 * Moves an index over a copied list of ids and opens an entity only when asked for one. Both ends
 * count as done: position -1 going backward, the list size going forward.
 */
#include "od/db/OdDbObjectIterator.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbObjectIterator, OdRxObject, OdDbObjectIterator::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdDbObjectIterator);

void OdDbObjectIterator::skip(bool forward) {
  while (!done() && m_ids[m_pos].isErased()) m_pos += forward ? 1 : -1;
}

void OdDbObjectIterator::start(bool atBeginning, bool skipErased) {
  // An empty list started from the end gives -1, which is already done.
  m_pos = atBeginning ? 0 : static_cast<int>(m_ids.size()) - 1;
  if (skipErased) skip(atBeginning);
}

void OdDbObjectIterator::step(bool forward, bool skipErased) {
  if (done()) return;
  m_pos += forward ? 1 : -1;
  if (skipErased) skip(forward);
}

OdDbEntityPtr OdDbObjectIterator::entity(OdDb::OpenMode mode, bool openErased) const {
  if (done()) return OdDbEntityPtr();
  return OdDbEntity::cast(m_ids[m_pos].openObject(mode, openErased));
}

OdResult OdDbObjectIterator::seek(const OdDbObjectId& id) {
  OdArray<OdDbObjectId>::size_type at = 0;
  if (!m_ids.find(id, at)) return eKeyNotFound;
  // Reached only on a match, so a failed seek keeps the old position.
  m_pos = static_cast<int>(at);
  return eOk;
}
