#pragma once
// The undo history of a database. The database files the state an object had before its first
// write open in a record (a snapshot per object per record); the controller keeps the records,
// newest last, and the records that undo produced for redo. The database is the only writer.

#include <vector>

#include "od/base/OdTypes.h"
#include "od/db/OdDbObjectId.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

struct OdDbStub;

// One object's state (or the header's) as it was before a change.
struct OdDbUndoEntry {
  enum Kind : OdUInt8 {
    kState = 0,       // the filed fields, owner and erased flag before the change
    kAppended = 1,    // the object was appended: undoing takes it out of the drawing again
    kUnappended = 2,  // the append was undone: undoing this puts the object back
    kHeader = 3       // the header variables before the change
  };
  Kind kind = kState;
  OdDbStub* stub = nullptr;
  bool erased = false;
  OdDbObjectId ownerId;
  std::vector<OdUInt8> bytes;
};

class OdDbUndoRecord {
public:
  bool isEmpty() const { return m_entries.empty(); }
  std::size_t numBytes() const { return m_bytes; }
  const std::vector<OdDbUndoEntry>& entries() const { return m_entries; }
  void add(OdDbUndoEntry&& e) {
    m_bytes += e.bytes.size() + sizeof(OdDbUndoEntry);
    m_entries.push_back(std::move(e));
  }
  void clear() {
    m_entries.clear();
    m_bytes = 0;
  }

private:
  std::vector<OdDbUndoEntry> m_entries;
  std::size_t m_bytes = 0;
};

class OdDbUndoController : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbUndoController);

  // Oldest records are dropped while either limit is exceeded; the newest record always stays.
  virtual void setLimits(OdUInt32 maxRecords, OdUInt64 maxBytes) = 0;
  virtual void pushUndo(OdDbUndoRecord&& record) = 0;
  virtual bool popUndo(OdDbUndoRecord& record) = 0;
  virtual void pushRedo(OdDbUndoRecord&& record) = 0;
  virtual bool popRedo(OdDbUndoRecord& record) = 0;
  virtual bool hasUndo() const = 0;
  virtual bool hasRedo() const = 0;
  virtual OdUInt32 numUndoRecords() const = 0;
  virtual void clearRedo() = 0;
  virtual void clear() = 0;
};

using OdDbUndoControllerPtr = OdSmartPtr<OdDbUndoController>;
