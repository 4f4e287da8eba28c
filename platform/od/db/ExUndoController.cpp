/*
 * Keeps undo and redo records on two stacks, newest at the back, and drops the oldest when a limit
 * is passed. m_undoBytes must stay the sum of numBytes() over m_undo, so whatever adds or removes
 * undo records adjusts it. Pushing an undo record leaves the redo stack alone; emptying that takes
 * a call to clearRedo or clear.
 */
#include "od/db/ExUndoController.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUndoController, OdRxObject);
ODRX_DEFINE_MEMBERS(ExUndoController, OdDbUndoController, ExUndoController::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(ExUndoController);

void ExUndoController::setLimits(OdUInt32 maxRecords, OdUInt64 maxBytes) {
  m_maxRecords = maxRecords == 0 ? 1 : maxRecords;
  m_maxBytes = maxBytes;
  // Lowered limits act on the undo stack at once; the redo stack waits for the next pushRedo.
  trim();
}

void ExUndoController::trim() {
  // The newest record is kept even alone above the byte limit: losing the step just made would
  // surprise more than holding one large record.
  while (m_undo.size() > 1 && (m_undo.size() > m_maxRecords || m_undoBytes > m_maxBytes)) {
    m_undoBytes -= m_undo.front().numBytes();
    m_undo.pop_front();
  }
}

void ExUndoController::pushUndo(OdDbUndoRecord&& record) {
  if (record.isEmpty()) return;
  // The size has to be read before the record is moved from.
  m_undoBytes += record.numBytes();
  m_undo.push_back(std::move(record));
  trim();
}

bool ExUndoController::popUndo(OdDbUndoRecord& record) {
  if (m_undo.empty()) return false;
  record = std::move(m_undo.back());
  m_undo.pop_back();
  m_undoBytes -= record.numBytes();
  return true;
}

void ExUndoController::pushRedo(OdDbUndoRecord&& record) {
  if (record.isEmpty()) return;
  // Redo is limited by count alone; its bytes are not tallied.
  m_redo.push_back(std::move(record));
  while (m_redo.size() > m_maxRecords) m_redo.pop_front();
}

bool ExUndoController::popRedo(OdDbUndoRecord& record) {
  if (m_redo.empty()) return false;
  record = std::move(m_redo.back());
  m_redo.pop_back();
  return true;
}

void ExUndoController::clearRedo() { m_redo.clear(); }

void ExUndoController::clear() {
  m_undo.clear();
  m_redo.clear();
  m_undoBytes = 0;
}
