/*
 * Declares an undo controller that holds its records in two deques, one for undo and one for redo,
 * with a running byte count for the first. Records enter and leave at the back, while trimming
 * removes them from the front. The object counts its own references and deletes itself on the last
 * release.
 */
#pragma once
// ExUndoController: the in-memory undo controller, limited by a number of records and by the
// bytes they hold (10 records and 0x500000 bytes unless set otherwise).

#include <deque>

#include "od/db/OdDbUndoController.h"

inline constexpr OdUInt32 kExUndoDefaultMaxRecords = 10;
inline constexpr OdUInt64 kExUndoDefaultMaxBytes = 0x500000;

class ExUndoController : public OdDbUndoController {
public:
  ODRX_DECLARE_MEMBERS(ExUndoController);

  ExUndoController() = default;

  void setLimits(OdUInt32 maxRecords, OdUInt64 maxBytes) override;
  void pushUndo(OdDbUndoRecord&& record) override;
  bool popUndo(OdDbUndoRecord& record) override;
  void pushRedo(OdDbUndoRecord&& record) override;
  bool popRedo(OdDbUndoRecord& record) override;
  bool hasUndo() const override { return !m_undo.empty(); }
  bool hasRedo() const override { return !m_redo.empty(); }
  OdUInt32 numUndoRecords() const override { return static_cast<OdUInt32>(m_undo.size()); }
  void clearRedo() override;
  void clear() override;
  OdUInt64 numUndoBytes() const { return m_undoBytes; }

  void addRef() override { m_nRefs.fetch_add(1, std::memory_order_relaxed); }
  void release() override {
    // fetch_sub returns the count before the call, so 1 means the last reference. The
    // acquire-release order makes other owners' writes visible before the delete.
    if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long numRefs() const override { return m_nRefs.load(std::memory_order_relaxed); }

private:
  void trim();

  std::deque<OdDbUndoRecord> m_undo;
  std::deque<OdDbUndoRecord> m_redo;
  OdUInt64 m_undoBytes = 0;
  OdUInt32 m_maxRecords = kExUndoDefaultMaxRecords;
  OdUInt64 m_maxBytes = kExUndoDefaultMaxBytes;
  // Starts at 1, so the creator already owns a reference.
  std::atomic<long> m_nRefs{1};
};
