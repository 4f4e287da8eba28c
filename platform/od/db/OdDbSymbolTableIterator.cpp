/*
 * Moves a position through a fixed list of record ids, in either direction, passing over erased
 * records on request. A position outside the list means done, whether it ran off the front or the
 * end, and start() is what brings a finished walk back to one of the ends.
 */
#include "od/db/OdDbSymbolTableIterator.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdDbSymbolTableIterator, OdRxObject, OdDbSymbolTableIterator::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdDbSymbolTableIterator);

void OdDbSymbolTableIterator::skip(bool forward) {
  while (!done() && m_ids[m_pos].isErased()) m_pos += forward ? 1 : -1;
}

void OdDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  // For an empty list the backward start gives 0 - 1 = -1, which done() already treats as
  // finished.
  m_pos = atBeginning ? 0 : static_cast<int>(m_ids.size()) - 1;
  if (skipDeleted) skip(atBeginning);
}

void OdDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
  if (done()) return;
  m_pos += forward ? 1 : -1;
  if (skipDeleted) skip(forward);
}

OdDbSymbolTableRecordPtr OdDbSymbolTableIterator::getRecord(OdDb::OpenMode mode, bool openErased) const {
  if (done()) return OdDbSymbolTableRecordPtr();
  return OdDbSymbolTableRecord::cast(m_ids[m_pos].openObject(mode, openErased));
}

OdResult OdDbSymbolTableIterator::seek(const OdDbObjectId& id) {
  // An erased record is a valid place to land here, and a failed search leaves the position as it
  // was.
  OdArray<OdDbObjectId>::size_type at = 0;
  if (!m_ids.find(id, at)) return eKeyNotFound;
  m_pos = static_cast<int>(at);
  return eOk;
}
